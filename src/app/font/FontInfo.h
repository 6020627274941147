#pragma once
// What a font file holds and what the editor would make of it: the name, the
// leading bytes and, for every glyph with bytes, its byte count and each
// problem the decoding pass would repair or the renderer could not draw.
#include <string>
#include <vector>

#include "fontfile/FontHeader.h"
#include "glyph/GlyphTable.h"

namespace fonted::font {

enum class GlyphProblem {
    BrokenStart,       // byte 2 is not the move: shown as empty
    MoveLengthRule,    // a move without its point and one more byte, or past byte 196: emptied
    MissingEnd,        // no end byte within the glyph's bytes
    StopByte,          // a 0 in command position ends the glyph early
    InertByte,         // a byte 1 to 31 in command position ends the drawing
    UnreadPoints,      // a command needs more points than the glyph holds
    PointsPastSlot200, // points whose x byte lies beyond slot 200 are not read
    BytesAfterEnd,     // bytes after the end byte are not part of the drawing
    LongerThanRecord,  // the file holds more bytes than a record keeps
    DecreasingOffset,  // the offset table goes down: read as empty
};

struct ProblemNote {
    GlyphProblem kind;
    int byte = 0; // where it shows (glyph byte number), 0 when nowhere in particular
    std::string text;
};

struct GlyphReport {
    int code = 0;
    int byteCount = 0;     // as loaded
    bool repaired = false; // the decoding pass changes the glyph's bytes
    std::vector<ProblemNote> problems;
};

struct FontReport {
    std::string name;
    int leadingBytes[4] = {};
    std::vector<GlyphReport> glyphs; // every glyph with bytes or with a problem, by code
};

FontReport inspectFont(const GlyphTable& table, const FontHeader& header);
std::string formatFontReport(const FontReport& report);

} // namespace fonted::font
