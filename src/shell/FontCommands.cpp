#include "shell/FontCommands.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/LineEntry.h"
#include "console/RecordFile.h"
#include "editor/UndoHistory.h"
#include "fontfile/FontFile.h"
#include "view/ScreenLayout.h"

namespace fonted {

namespace {

// Place numbers of the error report: one for each step that calls the record
// file service, so that a report tells which step failed.
constexpr int LoadOpenPlace = 10;
constexpr int LoadLeadingBytesPlace = 11;
constexpr int LoadOffsetTablePlace = 12;
constexpr int LoadGlyphBytesPlace = 13;
constexpr int LoadClosePlace = 14;
constexpr int SaveOpenPlace = 20;
constexpr int SaveHeaderPlace = 21;
constexpr int SaveGlyphBytesPlace = 22;
constexpr int SaveClosePlace = 23;

constexpr std::string_view FontSuffix = ".FNT";

// The file name: the typed name with the suffix, always appended.
std::string fontFileName(const LineText& name) {
    return std::string(name.view()) + std::string(FontSuffix);
}

void showProgress(Console& console, int column, std::string_view before, std::string_view file) {
    clearScreen(console);
    moveCursor(console, MessageRow, column);
    printText(console, before);
    printText(console, file);
    printText(console, "'. Please wait !..");
    newLine(console);
}

// The bytes of the open file that its font takes up: the leading bytes and
// the name length, the rest of the header, then up to the last glyph byte a
// parse keeps (bytes past the end of the file are not there to read).
std::vector<std::uint8_t> readFontBytes(Console& console, RecordFiles& files) {
    std::vector<std::uint8_t> bytes(NameLengthPosition);
    readRecords(console, files, 1, bytes, LoadLeadingBytesPlace);
    const std::size_t headerLength = fontHeaderLength(bytes[NameLengthPosition - 1]);
    bytes.resize(headerLength);
    readRecords(console, files, NameLengthPosition + 1,
                std::span(bytes).subspan(NameLengthPosition), LoadOffsetTablePlace);
    const std::int64_t end = std::min(fontFileExtent(bytes), recordCount(files));
    if (end > static_cast<std::int64_t>(headerLength)) {
        bytes.resize(static_cast<std::size_t>(end));
        readRecords(console, files, static_cast<std::int64_t>(headerLength) + 1,
                    std::span(bytes).subspan(headerLength), LoadGlyphBytesPlace);
    }
    return bytes;
}

} // namespace

void loadFont(Editor& editor) {
    Console& console = editor.console;
    moveCursor(console, PromptRow, 1);
    const LineText name = readLine(console, "Load font name:");
    if (name.length == 0) return;
    const std::string file = fontFileName(name);
    showProgress(console, 1, " Read '", file);

    RecordFiles& files = editor.files;
    openRecordFile(console, files, file, 1, LoadOpenPlace);
    const ParsedFont font = parseFontFile(readFontBytes(console, files));
    // In place before the close: a close that fails ends the program with the
    // font loaded. The load is one step of the history.
    GlyphTable& table = editor.glyphs.glyphTable;
    auto before = snapshotFont(table, editor.fontHeader.elements);
    applyFont(font, table, editor.fontHeader);
    closeFontStep(editor.history, std::move(before), table, editor.fontHeader.elements);
    closeRecordFile(console, files, LoadClosePlace);
}

void saveFont(Editor& editor) {
    Console& console = editor.console;
    FontHeader& header = editor.fontHeader;
    const GlyphTable& table = editor.glyphs.glyphTable;
    // Nothing to save before the first load.
    if (!header.loaded()) return;
    moveCursor(console, PromptRow, 1);
    const LineText name = readLine(console, "Save font name:");
    if (name.length == 0) return;

    clearScreen(console);
    moveCursor(console, MessageRow, 5);
    printText(console, "Pack font...");
    newLine(console);
    buildFontHeader(header, name.view(), table);
    const std::string file = fontFileName(name);
    showProgress(console, 5, " WRITE '", file);

    // The header, then the glyph bytes; the record file service keeps any
    // bytes of a longer file after them.
    const std::vector<std::uint8_t> bytes = serialiseFontFile(table, header);
    const std::span<const std::uint8_t> all(bytes);
    const std::size_t headerLength = static_cast<std::size_t>(header.length());
    RecordFiles& files = editor.files;
    openRecordFile(console, files, file, 1, SaveOpenPlace);
    writeRecords(console, files, 1, all.first(headerLength), SaveHeaderPlace);
    writeRecords(console, files, static_cast<std::int64_t>(headerLength) + 1,
                 all.subspan(headerLength), SaveGlyphBytesPlace);
    closeRecordFile(console, files, SaveClosePlace);
    markSaved(editor.history);
}

} // namespace fonted
