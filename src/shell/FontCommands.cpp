#include "shell/FontCommands.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/LineEntry.h"
#include "document/UndoHistory.h"
#include "files/RecordFile.h"
#include "fontfile/FontFile.h"
#include "shell/FileErrors.h"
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

char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The name of the file: the typed name with the suffix, always appended.
std::string fileNameWithSuffix(const LineText& name) {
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
std::vector<std::uint8_t> readFontBytes(Editor& editor) {
    RecordFiles& files = editor.files;
    std::vector<std::uint8_t> bytes(NameLengthPosition);
    reportFileError(editor, readRecords(files, 1, bytes, LoadLeadingBytesPlace));
    const std::size_t headerLength = fontHeaderLength(bytes[NameLengthPosition - 1]);
    bytes.resize(headerLength);
    reportFileError(editor, readRecords(files, NameLengthPosition + 1,
                                        std::span(bytes).subspan(NameLengthPosition),
                                        LoadOffsetTablePlace));
    const std::int64_t end = std::min(fontFileExtent(bytes), recordCount(files));
    if (end > static_cast<std::int64_t>(headerLength)) {
        bytes.resize(static_cast<std::size_t>(end));
        reportFileError(editor,
                        readRecords(files, static_cast<std::int64_t>(headerLength) + 1,
                                    std::span(bytes).subspan(headerLength), LoadGlyphBytesPlace));
    }
    return bytes;
}

// F6's question when the file at `path` exists and is not the version this
// editor last loaded from or saved to it: true to go on with the save. A
// path the editor has not loaded nor saved in this run asks nothing. The
// question stands where the exit question does; Y (or y) answers yes, any
// other key no.
bool mayReplace(Editor& editor, const PathText& path) {
    const auto known = editor.knownFiles.find(path.view());
    if (known == editor.knownFiles.end()) return true;
    const FileIdentity now = fileIdentity(path);
    if (!now.exists || now == known->second) return true;

    Console& console = editor.console;
    clearScreen(console);
    moveCursor(console, MessageRow, OverwriteQuestionColumn);
    printText(console, "Changed on disk; overwrite (Y/N)?");
    newLine(console);
    editor.mode = EditorMode::OverwriteQuestion;
    waitKey(console);
    return console.lastKey.isCharacter('y') || console.lastKey.isCharacter('Y');
}

// A load or a save has completed: the font in memory is the file's.
void noteFontFile(Editor& editor, const PathText& path) {
    const std::string_view whole = path.view();
    const std::size_t slash = whole.rfind('/');
    editor.fontFile = {};
    editor.fontFile.append(slash == std::string_view::npos ? whole : whole.substr(slash + 1));
    editor.fontFileRevision = currentRevision(editor.history);
}

} // namespace

void loadFont(Editor& editor) {
    Console& console = editor.console;
    moveCursor(console, PromptRow, 1);
    editor.mode = EditorMode::LinePrompt;
    const LineText name = readLine(console, "Load font name:");
    if (name.length == 0) return;
    loadFontNamed(editor, name);
}

void loadFontNamed(Editor& editor, const LineText& name) {
    Console& console = editor.console;
    const std::string file = fileNameWithSuffix(name);
    showProgress(console, 1, " Read '", file);

    RecordFiles& files = editor.files;
    reportFileError(editor, openRecordFile(files, file, 1, LoadOpenPlace, RecordAccess::Read));
    // The version read is the one open now: a change made while it is read
    // makes F6 ask.
    const FileIdentity loaded = openFileIdentity(files);
    const std::vector<std::uint8_t> bytes = readFontBytes(editor);
    reportFileError(editor, closeRecordFile(files, LoadClosePlace));
    // Only a font read in full changes the editor: a failed step above has
    // left the glyph table and the header as they were, and made no step of
    // the history. The load is one step.
    const ParsedFont font = parseFontFile(bytes);
    auto replacement = std::make_unique<FontDocument>(editor.document);
    applyFont(font, replacement->glyphTable, replacement->fontHeader);
    replaceDocument(editor.history, editor.document, std::move(replacement));
    const PathText path = resolveRecordFileName(files, file);
    editor.knownFiles.insert_or_assign(std::string(path.view()), loaded);
    noteFontFile(editor, path);
}

void saveFont(Editor& editor) {
    Console& console = editor.console;
    FontHeader& header = editor.document.fontHeader;
    const GlyphTable& table = editor.document.glyphTable;
    moveCursor(console, PromptRow, 1);
    editor.mode = EditorMode::LinePrompt;
    const LineText name = readLine(console, "Save font name:");
    if (name.length == 0) return;
    const std::string file = fileNameWithSuffix(name);
    RecordFiles& files = editor.files;
    const PathText path = resolveRecordFileName(files, file);
    // Abandoned: nothing is written and the header stays as it is.
    if (!mayReplace(editor, path)) return;

    // A failed save leaves the header as it was before the command.
    const FontHeader before = header;
    try {
        clearScreen(console);
        moveCursor(console, MessageRow, 5);
        printText(console, "Pack font...");
        newLine(console);
        // A font never loaded nor saved is a new one: its leading bytes are 0.
        if (!header.loaded())
            for (int i = 0; i < LeadingByteCount; ++i) header.setLeadingByte(i, 0);
        buildFontHeader(header, name.view(), table);
        showProgress(console, 5, " WRITE '", file);

        // The header, then the glyph bytes; the record file service keeps any
        // bytes of a longer file after them.
        const std::vector<std::uint8_t> bytes = serialiseFontFile(table, header);
        const std::span<const std::uint8_t> all(bytes);
        const std::size_t headerLength = static_cast<std::size_t>(header.length());
        reportFileError(editor,
                        openRecordFile(files, file, 1, SaveOpenPlace, RecordAccess::Replace));
        noteAttributesNotKept(files);
        reportFileError(editor, writeRecords(files, 1, all.first(headerLength), SaveHeaderPlace));
        reportFileError(editor, writeRecords(files, static_cast<std::int64_t>(headerLength) + 1,
                                             all.subspan(headerLength), SaveGlyphBytesPlace));
        reportFileError(editor, closeRecordFile(files, SaveClosePlace));
        // Only a completed save is the point the unsaved changes count from,
        // and the version of the file F6 next compares with.
        markSaved(editor.history);
        noteFontFile(editor, path);
        if (path.length > 0)
            editor.knownFiles.insert_or_assign(std::string(path.view()), fileIdentity(path));
    } catch (const FileFailure&) {
        header = before;
        throw;
    }
}

std::optional<NamedFont> namedFont(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    NamedFont font;
    std::string_view name = path;
    if (slash != std::string_view::npos) {
        // The root's files are named from "/" itself.
        font.folder = std::string(path.substr(0, slash == 0 ? 1 : slash));
        name = path.substr(slash + 1);
    }
    if (name.size() >= FontSuffix.size()) {
        const std::string_view ending = name.substr(name.size() - FontSuffix.size());
        const bool isSuffix = std::equal(ending.begin(), ending.end(), FontSuffix.begin(),
                                         [](char a, char b) { return asciiUpper(a) == b; });
        if (isSuffix) name.remove_suffix(FontSuffix.size());
    }
    if (name.empty() || name.size() > LineEntryLimit) return std::nullopt;
    // The line entry takes the printable characters only.
    if (!std::all_of(name.begin(), name.end(), [](char c) { return c >= ' ' && c <= '~'; }))
        return std::nullopt;
    font.name.append(name);
    return font;
}

} // namespace fonted
