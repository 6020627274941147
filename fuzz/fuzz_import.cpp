// The font tool's importers on arbitrary text, in memory. The first byte of
// the input chooses what the rest is read as:
//   0: a Hershey .jhf font, 1: an SVG font, 2: SVG path data.
// A font either is refused with the tool's error (ToolError) or reads; one
// that reads has finite coordinates only, and encoded into a glyph table,
// every glyph with bytes is at most 202 bytes long and passes the decoding
// pass untouched, and glyph 124 stays empty.
// Path data either is refused (PathDataError) or gives pieces of finite
// points (a move one point, a run of lines at least one, a run of curves a
// whole number of three); written out again, it reads back as the same
// pieces, each point within the rounding of the written numbers.
// Whatever the text, at most one format of the table claims it as its own.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "app/font/SvgPathData.h"
#include "app/font/ToolFiles.h"
#include "app/font/formats/Format.h"
#include "app/font/formats/Recognise.h"
#include "app/font/outline/FontPlacement.h"
#include "app/font/outline/GlyphEncoder.h"

using namespace fonted;
using namespace fonted::font;

namespace {

bool finite(const OutlinePoint& point) {
    return std::isfinite(point.x) && std::isfinite(point.y);
}

void checkPieces(const std::vector<OutlinePiece>& pieces) {
    for (const OutlinePiece& piece : pieces) {
        switch (piece.kind) {
        case PieceKind::Move:
            FUZZ_CHECK(piece.points.size() == 1);
            break;
        case PieceKind::Lines:
            FUZZ_CHECK(!piece.points.empty());
            break;
        case PieceKind::Curves:
            FUZZ_CHECK(!piece.points.empty() && piece.points.size() % 3 == 0);
            break;
        }
        for (const OutlinePoint& point : piece.points) FUZZ_CHECK(finite(point));
    }
}

void checkFont(const OutlineFont& font) {
    for (const OutlineGlyph& glyph : font.glyphs) {
        FUZZ_CHECK(std::isfinite(glyph.advance));
        checkPieces(glyph.pieces);
    }
    auto table = std::make_unique<GlyphTable>();
    std::vector<std::string> notes;
    encodeFont(font, *table, notes);
    for (int k = 0; k < FileGlyphCount; ++k) {
        const GlyphRecord& record = (*table)[static_cast<std::size_t>(k)];
        FUZZ_CHECK(record[0] >= 0 && record[0] <= MaxDrawnGlyphBytes);
        if (record[0] == 0) continue;
        const std::vector<std::int16_t> bytes(record.begin() + 1, record.begin() + 1 + record[0]);
        FUZZ_CHECK(decodesUnchanged(bytes));
    }
    FUZZ_CHECK((*table)[GlyphCount - 1][0] == 0);
}

// The largest difference rounding to three decimals can make, with room for
// the error of the arithmetic on large values.
bool close(double written, double read) {
    return std::fabs(written - read) <= 0.0005 + 1e-9 * std::fabs(written);
}

void checkPathData(std::string_view data) {
    std::vector<OutlinePiece> pieces;
    try {
        pieces = parsePathData(data);
    } catch (const PathDataError&) {
        return;
    }
    checkPieces(pieces);
    const std::string written = pathData(pieces, {});
    std::vector<OutlinePiece> again;
    try {
        again = parsePathData(written);
    } catch (const PathDataError& error) {
        std::fprintf(stderr, "%s\n%s\n", error.what(), written.c_str());
        FUZZ_FAIL("path data written by the tool does not read back");
    }
    FUZZ_CHECK(again.size() == pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        FUZZ_CHECK(again[i].kind == pieces[i].kind);
        FUZZ_CHECK(again[i].points.size() == pieces[i].points.size());
        for (std::size_t p = 0; p < pieces[i].points.size(); ++p) {
            FUZZ_CHECK(close(pieces[i].points[p].x, again[i].points[p].x));
            FUZZ_CHECK(close(pieces[i].points[p].y, again[i].points[p].y));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    int claims = 0;
    for (const Format* format : formats())
        if (format->recognises != nullptr && format->recognises(text)) ++claims;
    FUZZ_CHECK(claims <= 1);
    recogniseContent(text); // any bytes, without a fault the sanitizers see
    std::vector<std::string> notes;
    try {
        switch (data[0] % 3) {
        case 0:
            checkFont(findFormat("hershey")->read(text, "in.jhf", notes));
            break;
        case 1:
            checkFont(findFormat("svgfont")->read(text, "in.svg", notes));
            break;
        default:
            checkPathData(text);
            break;
        }
    } catch (const ToolError&) {
        // A source the tool refuses, with its message.
    }
    return 0;
}
