#pragma once
// A font as strokes in its own units: what the importers read and the glyph
// encoder writes glyph code from once it is placed on the grid, and what a
// font file's glyph code draws, which the exporters write out. Each glyph
// is a list of pieces in drawing order; a piece is one command of the source
// (a pen-up move, a run of straight lines, a run of cubic segments), so that
// a source written command for command can be encoded command for command.
//
// Coordinates grow to the right and downwards; x = `origin` is each glyph's
// origin.
#include <array>
#include <string>
#include <vector>

#include "glyph/GlyphTable.h"

namespace fonted::font {

struct OutlinePoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const OutlinePoint&, const OutlinePoint&) = default;
};

enum class PieceKind {
    Move,  // one point: the pen goes there without drawing
    Lines, // straight segments from the pen through each point
    Curves // cubic segments from the pen, three points each (two controls, the end)
};

struct OutlinePiece {
    PieceKind kind = PieceKind::Move;
    std::vector<OutlinePoint> points;
};

struct OutlineGlyph {
    bool present = false; // the source has a glyph for this code
    double advance = 0;   // distance from this glyph's origin to the next one's
    std::vector<OutlinePiece> pieces;
};

// The glyph of a character no code of a font file stands for.
struct CharacterGlyph {
    char32_t character = 0;
    OutlineGlyph glyph;
};

// What a font says of itself, when its source says it: its name, its
// authors, its licence in a few words and the licence's text, which the
// licences of many fonts ask to travel with the font. Empty when unknown.
struct FontMetadata {
    std::string name;
    std::vector<std::string> authors;
    std::string license;     // may run over several lines
    std::string licenseText; // may run over several lines
    bool empty() const {
        return name.empty() && authors.empty() && license.empty() && licenseText.empty();
    }
};

struct OutlineFont {
    // Index = character code - 32, for the codes a font file holds.
    std::array<OutlineGlyph, FileGlyphCount> glyphs;
    // The glyphs of the characters beyond those codes (CharacterCodes.h), in
    // the order of their characters, one for each: what a reader found
    // besides, which only a font set keeps, and what the export of a set
    // writes after the codes' glyphs.
    std::vector<CharacterGlyph> more;
    // The reader's notes on those glyphs alone, which matter only where they
    // are kept.
    std::vector<std::string> moreNotes;
    // How many more such glyphs a reader of the codes alone counted without
    // drawing them (Format::readCodes).
    std::size_t moreLeftOut = 0;
    FontMetadata metadata;
    // The source's own measures, all in its units: how many make an em, the
    // y of the baseline, and the em box every glyph shares (from its top,
    // the ascent, to its bottom, the descent; across, each glyph's box runs
    // from its origin to its advance). See FontPlacement.h for where they
    // land on the grid.
    double unitsPerEm = 1000;
    double baseline = 0;
    double emTop = -800;
    double emBottom = 200;
    // The x of every glyph's origin: 0 for a source read in, the grid's
    // origin column for a font drawn from glyph code (GlyphDrawing.h).
    double origin = 0;
    // Advances taken from the drawing, for formats that give glyphs no
    // advance of their own: each glyph that draws something gets its
    // rightmost point as drawn on the grid plus the letter spacing (rounded
    // to whole grid units), the others the word spacing; the glyphs'
    // `advance` then only bounds their em box.
    bool advanceFromDrawing = false;
    double letterSpacing = 0;
    double wordSpacing = 0;
    // The source was written command for command from glyph code (an
    // exported font): each piece becomes one command, nothing is merged.
    bool commandForCommand = false;
};

} // namespace fonted::font
