// Writes the seed corpus of the fuzz targets into <dir>/<target>/: fonts saved
// by the editor itself (and a few damaged copies of them), records for the
// decoding pass, key scripts, and sources for the font tool's importers (small
// fonts and path data of our own, and the SVG font the tool exports).
//   fuzz_seeds <dir>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FuzzKeys.h"
#include "FuzzSupport.h"
#include "GlyphInput.h"
#include "app/font/formats/Format.h"
#include "shell/CommandLoop.h"

using namespace fonted;
using namespace fonted::fuzz;

namespace {

// Every seed goes to disk through here. The directories are made before each write, so a target's
// folder need not exist beforehand.
void writeSeed(const std::string& dir, const std::string& name,
               const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(dir);
    writeFile(dir + "/" + name, bytes.data(), bytes.size());
}

// savedFont works in the scratch directory, and only the bytes it returns are written under out.
// The damaged seeds are edits of one intact font, each made on a fresh copy so that no seed
// carries the damage of another.
void fontSeeds(const std::string& out, const std::string& scratch) {
    const std::string dir = out + "/fontfile";
    writeSeed(dir, "empty-file", {});
    writeSeed(dir, "empty-font", savedFont(scratch, "E", [](GlyphTable&) {}));
    writeSeed(dir, "font-ab", savedFont(scratch, "AB", [](GlyphTable& t) {
                  setGlyph(t, 0, {5, 96, 224});
                  setGlyph(t, 2, {4, 96, 1, 2, 224});
              }));
    const std::vector<std::uint8_t> letters = savedFont(scratch, "LETTERS", sampleGlyphs);
    writeSeed(dir, "font-letters", letters);

    // Damaged copies: a decreasing offset entry, a glyph longer than a record
    // holds, and the file cut short.
    const std::size_t table = 5 + 7 + 1; // first offset entry of a name of 7 characters
    // Entry k takes the two bytes at table - 1 + 2k and table + 2k. With table at 13, entry 35 is
    // bytes 82 and 83, so a longer or shorter font name would move both.
    std::vector<std::uint8_t> decreasing = letters;
    decreasing[table - 1 + 2 * 35] = 0;
    decreasing[table + 2 * 35] = 2;
    writeSeed(dir, "offsets-decreasing", decreasing);
    std::vector<std::uint8_t> tooLong = letters;
    // With the high byte first, 1 and 44 make an offset of 300, more than the 250 bytes a record
    // of 251 slots can hold after its count.
    tooLong[table - 1 + 2 * 10] = 1;
    tooLong[table + 2 * 10] = 44;
    writeSeed(dir, "glyph-too-long", tooLong);
    // The iterator arithmetic needs the saved font to be at least 150 bytes long, so sampleGlyphs
    // must not shrink below that.
    writeSeed(dir, "truncated", std::vector<std::uint8_t>(letters.begin(), letters.begin() + 150));

    writeSeed(dir, "long-name", savedFont(scratch, std::string(45, 'N'), [](GlyphTable& t) {
                  setGlyph(t, 1, {8, 96, 3, 4, 224});
              }));
}

// Puts the listed bytes in slots 1 onwards and the byte count in slot 0. A negative byteCount
// means the count is taken from the list: the eight bytes of segment leave slot at 9 and store 8.
// A count given by the caller may disagree with the list on purpose. The list must fit the record,
// as its length is not checked here.
void glyphSeed(const std::string& dir, const std::string& name, std::initializer_list<int> bytes,
               PendingTransform transform = {}, int byteCount = -1) {
    GlyphInput input;
    input.record = 33;
    input.transform = transform;
    int slot = 1;
    for (int b : bytes) input.slots[slot++] = static_cast<std::int16_t>(b);
    input.slots[0] = static_cast<std::int16_t>(byteCount >= 0 ? byteCount : slot - 1);
    // After the loop slot is one past the last filled slot, which is also the number of slots in
    // use with slot 0 included.
    writeSeed(dir, name, encodeGlyphInput(input, slot));
}

void glyphSeeds(const std::string& out) {
    const std::string dir = out + "/glyph";
    // The array behind this list lives as long as segment itself, so it can be passed again and
    // again within this function but must not be kept beyond it.
    const std::initializer_list<int> segment = {20, 96, 10, 10, 33, 10, 200, 224};
    glyphSeed(dir, "segment", segment);
    // The four transform values are the x offset, the y offset, the x mirror and the y mirror. A
    // mirror value of 0 means no mirroring.
    glyphSeed(dir, "segment-x-offset", segment, {10, 0, 0, 0});
    glyphSeed(dir, "segment-y-offset-fraction", segment, {0, 2.5f, 0, 0});
    glyphSeed(dir, "segment-mirror-x", {20, 96, 25, 10, 33, 10, 200, 224}, {0, 0, 20, 0});
    glyphSeed(dir, "segment-mirror-y", segment, {0, 0, 0, 255});
    glyphSeed(dir, "curve", {40, 96, 10, 10, 65, 10, 30, 30, 30, 30, 10, 224});
    glyphSeed(dir, "curve-steep", {40, 96, 0, 0, 65, 0, 0, 0, 0, 64, 255, 224});
    // The count of 9 stops one short of the closing 224, which lies in slot 10.
    glyphSeed(dir, "curves-past-end", {40, 96, 10, 10, 67, 10, 30, 30, 30, 224}, {}, 9);
    glyphSeed(dir, "polyline-marks", {30, 96, 0, 0, 36, 20, 0, 20, 20, 0, 20, 0, 0, 32, 5, 224});
    glyphSeed(dir, "move-without-end", {20, 96, 10, 10});
    glyphSeed(dir, "not-a-move", {20, 33, 10, 10, 224});
    // The count of 5 ends at the first 224; the five values after it are leftovers beyond the
    // glyph's end.
    glyphSeed(dir, "stale-after-end", {20, 96, 1, 1, 224, 96, 9, 9, 64, 224}, {}, 5);
    // The -1 that normally fills unused slots stands here in slot 5, inside the count of 9.
    glyphSeed(dir, "empty-slot-command", {20, 96, 1, 1, -1, 33, 2, 2, 224});
    glyphSeed(dir, "mirrored-huge-offset", segment, {1e9f, 0, 20, 255});

    // Byte counts the editor never keeps: the pass must still stay in the
    // record.
    for (const auto& [name, count] :
         {std::pair{"byte-count-negative", -7}, std::pair{"byte-count-huge", 30000}}) {
        // glyphSeed cannot make these: it would take -7 as a request to count the list and store
        // 8. Record 124 is the last of the table, so running forward past its slots leaves the
        // table too.
        GlyphInput input;
        input.record = 124;
        input.rawByteCount = true;
        int slot = 1;
        for (int b : segment) input.slots[slot++] = static_cast<std::int16_t>(b);
        input.slots[0] = static_cast<std::int16_t>(count);
        writeSeed(dir, name, encodeGlyphInput(input, slot));
    }
}

// A script is a list of key names parted by spaces, with typed text in quotes. Where a script
// spans several string literals, the space at the end of a piece keeps two keys from running
// together.
void keySeed(const std::string& dir, const std::string& name, const std::string& script) {
    writeSeed(dir, name, encodeKeys(keyScript(script)));
}

void keySeeds(const std::string& out) {
    const std::string dir = out + "/editor";
    keySeed(dir, "step", "+ + + - Esc n +");
    keySeed(dir, "code-and-get",
            "F1 \"65\" Enter F2 \"66\" Enter F1 \"155\" Enter F1 \"156\" Enter");
    keySeed(dir, "edit-bytes",
            "F1 \"65\" Enter F4 1 4 6 0 0 A 0 A 2 1 0 A C 8 E 0 Home Right Left End R Esc");
    keySeed(dir, "insert-delete",
            "+ F4 1 4 6 0 Ctrl+Right Ctrl+Right Ctrl+Left Backspace End Ctrl+Left Esc");
    keySeed(dir, "transforms",
            "F1 \"65\" Enter F4 1 4 6 0 0 A 0 A 2 1 0 A C 8 E 0 Home F7 \"10\" Enter F8 \"-2.5\" "
            "Enter F9 F9 F10 F10 Esc");
    keySeed(dir, "load-save", "F5 \"a\" Enter + F4 1 4 Esc F6 \"b\" Enter F5 \"b\" Enter +");
    keySeed(dir, "exit", "+ Esc y");
    // A.FNT is waiting in the editor target's working directory.
    keySeed(dir, "sample-font",
            "F5 \"a\" Enter + F1 \"65\" Enter + + + + + + + + + F4 End Right 9 Ctrl+Right "
            "Ctrl+Left Home F9 F10 Esc F2 \"66\" Enter F6 \"b\" Enter");
    // Tries several spellings of a number at the offset prompts. 1E3 fits a float, while 1e39 and
    // -1e39 lie beyond its largest value of about 3.4e38.
    keySeed(dir, "numbers",
            "F5 \"a\" Enter F1 \"67\" Enter F4 F7 \"&HFF\" Enter F8 \"1E3\" Enter F7 "
            "\"-1D2\" Enter F8 \"1e39\" Enter F7 \"-1e39\" Enter F8 \".5\" Enter F7 "
            "\"&B101\" Enter F8 \"&O17\" Enter F7 \"& x\" Enter R Esc");
    // With .FNT added, 250 letters make a file name of 254 characters and 255 letters one of 259,
    // on either side of the 255 that common file systems allow.
    keySeed(dir, "long-names",
            "F5 \"a\" Enter F6 \"" + std::string(250, 'b') + "\" Enter F5 \"" +
                std::string(250, 'b') + "\" Enter F6 \"" + std::string(255, 'c') + "\" Enter");
}

// An importer's input: the byte that chooses the importer (see
// fuzz_import.cpp), then the text.
enum class Importer : std::uint8_t { Hershey = 0, SvgFont = 1, PathData = 2 };

// The import target takes its first byte modulo 3, so the values 0 to 2 select their importer
// directly and must stay in step with its switch.
void importSeed(const std::string& dir, const std::string& name, Importer importer,
                const std::string& text) {
    // The braces make a vector of one byte. Parentheses would make a vector of that many zeros,
    // which for Hershey is an empty one.
    std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(importer)};
    bytes.insert(bytes.end(), text.begin(), text.end());
    writeSeed(dir, name, bytes);
}

void importSeeds(const std::string& out) {
    const std::string dir = out + "/import";
    // Glyph records: number, vertex count, the margins, then points and
    // pen-ups; the third record goes on over a second line.
    importSeed(dir, "hershey", Importer::Hershey,
               "    1  1JZ\n"
               "    2  9MWRMNV RRMVV RPSTS\n"
               "    3 15KYQKQV RVKVV RQPSPVQ\n"
               "UOTV RNVVV\n\n"
               "    4  5JZRFRT RQR\n");
    // Besides plain outlines this holds a glyph with an advance but no path, one that inherits the
    // font's advance of 500, a character written as an entity, and a two-letter unicode value.
    importSeed(dir, "svg-font", Importer::SvgFont,
               "<?xml version='1.0'?><svg xmlns='http://www.w3.org/2000/svg'><defs>"
               "<font horiz-adv-x='500'><font-face units-per-em='1000' ascent='800' "
               "descent='-200'/><missing-glyph d='M 0 0 L 10 10'/>"
               "<glyph unicode=' ' horiz-adv-x='300'/>"
               "<glyph unicode='A' horiz-adv-x='600' d='M 0 0 L 300 700 L 600 0 M 100 300 H 500'/>"
               "<glyph unicode='o' d='M 100 200 C 100 400 400 400 400 200 S 100 0 100 200 Z'/>"
               "<glyph unicode='s' d='m 10 10 q 50 50 100 0 t 100 0 a 50 30 0 1 0 50 50 v 20 z'/>"
               "<glyph unicode='&#xE9;' d='M0,0 10,10 20,0'/>"
               "<glyph unicode='fi' d='M 0 0 L 1 1'/></font></defs></svg>");
    auto table = std::make_unique<GlyphTable>();
    sampleGlyphs(*table);
    std::vector<std::string> notes;
    // This text comes from the tool's own exporter, so the seed follows changes in it when the
    // corpus is made again. The format name must be a known one, since the result is dereferenced
    // at once; the notes are dropped.
    importSeed(dir, "svg-font-exported", Importer::SvgFont,
               font::exportFont(*table, *font::findFormat("svgfont"), "sample", notes));
    // Each command appears in its absolute form, then in its relative one. Z returns to the start
    // of the subpath at 10 20, so the following m 1 1 moves to 11 21.
    importSeed(dir, "path-every-command", Importer::PathData,
               "M 10 20 L 30 40 H 50 V 60 C 1 2 3 4 5 6 S 7 8 9 10 Q 11 12 13 14 T 15 16 "
               "A 5 5 0 0 1 20 20 Z m 1 1 l 2 2 h 3 v 4 c 1 1 2 2 3 3 s 1 1 2 2 q 1 1 2 2 "
               "t 3 3 a 1 2 30 1 0 4 4 z");
    // Numbers run together wherever the SVG grammar permits: -20.5.5e1 is -20.5 and 5, L.5.5.5.5
    // is two points, and 1110 in the arc is the flags 1 and 1 followed by 10.
    importSeed(dir, "path-numbers", Importer::PathData,
               "M0,0 10,10-20.5.5e1 1E-2,+3 L.5.5.5.5 A10 10 0 1110 10");
}

} // namespace

// The four groups write to separate subdirectories and share no data, so their order is free. The
// scratch directory has to outlive fontSeeds, the one group that uses it.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    const ScratchDir scratch("seeds");
    fontSeeds(out, scratch.path);
    glyphSeeds(out);
    keySeeds(out);
    importSeeds(out);
    return 0;
}
