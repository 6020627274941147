#include "fontfile/FontFile.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "console/LineEntry.h"

namespace fonted {

namespace {

// Place numbers of the error report: one for each call of the record file
// service, so that a report tells which step failed.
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
constexpr int FirstHeaderSlot = 1;
constexpr int LeadingBytesEnd = 5; // positions 1..4 and the name length
constexpr int OffsetTableBytes = 2 * OffsetEntries;

// The file name: the typed name with the suffix, always appended.
struct FontFileName {
    char chars[LineEntryLimit + FontSuffix.size()] = {};
    int length = 0;
    std::string_view view() const { return {chars, static_cast<std::size_t>(length)}; }
};

FontFileName fontFileName(const LineText& name) {
    FontFileName file;
    char* end = std::copy(name.chars, name.chars + name.length, file.chars);
    end = std::copy(FontSuffix.begin(), FontSuffix.end(), end);
    file.length = static_cast<int>(end - file.chars);
    return file;
}

// The byte a glyph slot is stored as: a value that does not fit a byte is
// written as 255.
int storedByte(std::int16_t value) {
    return value < 0 || value > 255 ? 255 : value;
}

int storedLength(const GlyphRecord& record) {
    return std::clamp<int>(record[0], 0, MaxGlyphBytes);
}

} // namespace

void readFontFile(Console& console, RecordFiles& files, std::string_view fileName,
                  GlyphTable& table, FontHeader& header) {
    openRecordFile(console, files, fileName, 1, LoadOpenPlace);
    auto& e = header.elements;
    for (int i = FirstHeaderSlot; i <= LeadingBytesEnd; ++i)
        e[i] = static_cast<std::int16_t>(readRecord(console, files, i, LoadLeadingBytesPlace));
    const int length = e[5];
    e[0] = static_cast<std::int16_t>(256 + length);
    for (int i = LeadingBytesEnd + 1; i <= 5 + length + OffsetTableBytes; ++i)
        e[i] = static_cast<std::int16_t>(readRecord(console, files, i, LoadOffsetTablePlace));

    // Each glyph starts where the one before it ended. A decreasing entry
    // gives an empty glyph and leaves the read position where it is; a glyph
    // longer than a record holds keeps its first bytes and the rest is
    // skipped, so that the glyphs after it come from their own places.
    std::int64_t position = 256 + length;
    for (int k = 0; k < FileGlyphCount; ++k) {
        GlyphRecord& record = table[k];
        const int bytes = offsetEntry(header, k + 1) - offsetEntry(header, k);
        if (bytes < 0) {
            record[0] = 0;
            continue;
        }
        const int kept = std::min(bytes, MaxGlyphBytes);
        for (int s = 1; s <= kept; ++s)
            record[s] = static_cast<std::int16_t>(
                readRecord(console, files, position + s - 1, LoadGlyphBytesPlace));
        record[0] = static_cast<std::int16_t>(kept);
        position += bytes;
    }
    // The last record is never stored in a file.
    table[GlyphCount - 1][0] = 0;
    closeRecordFile(console, files, LoadClosePlace);
}

void writeFontFile(Console& console, RecordFiles& files, std::string_view fileName,
                   const GlyphTable& table, const FontHeader& header) {
    openRecordFile(console, files, fileName, 1, SaveOpenPlace);
    const auto& e = header.elements;
    const int headerEnd = 255 + e[5];
    for (int i = FirstHeaderSlot; i <= headerEnd; ++i)
        writeRecord(console, files, i, e[i], SaveHeaderPlace);
    std::int64_t position = headerEnd;
    for (int k = 0; k < FileGlyphCount; ++k) {
        const GlyphRecord& record = table[k];
        const int bytes = storedLength(record);
        for (int s = 1; s <= bytes; ++s)
            writeRecord(console, files, ++position, storedByte(record[s]), SaveGlyphBytesPlace);
    }
    closeRecordFile(console, files, SaveClosePlace);
}

void loadFont(Console& console, RecordFiles& files, GlyphTable& table, FontHeader& header) {
    moveCursor(console, 23, 1);
    const LineText name = readLine(console, "Load font name:");
    if (name.length == 0) return;
    const FontFileName file = fontFileName(name);

    clearScreen(console);
    moveCursor(console, 10, 1);
    printText(console, " Read '");
    printText(console, file.view());
    printText(console, "'. Please wait !..");
    newLine(console);

    readFontFile(console, files, file.view(), table, header);
}

void saveFont(Console& console, RecordFiles& files, const GlyphTable& table, FontHeader& header) {
    // Nothing to save before the first load.
    if (header.elements[0] == 0) return;
    moveCursor(console, 23, 1);
    const LineText name = readLine(console, "Save font name:");
    if (name.length == 0) return;

    clearScreen(console);
    moveCursor(console, 10, 5);
    printText(console, "Pack font...");
    newLine(console);
    buildFontHeader(header, name.view(), table);
    const FontFileName file = fontFileName(name);

    clearScreen(console);
    moveCursor(console, 10, 5);
    printText(console, " WRITE '");
    printText(console, file.view());
    printText(console, "'. Please wait !..");
    newLine(console);

    writeFontFile(console, files, file.view(), table, header);
}

} // namespace fonted
