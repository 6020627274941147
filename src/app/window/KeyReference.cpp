#include "app/window/KeyReference.h"

#include <algorithm>
#include <optional>

#include "base/CodePage437.h"
#include "base/Utf8.h"
#include "console/CharacterSet.h"
#include "console/Palette.h"

namespace fonted {

const KeyTable& keyTableFor(EditorMode mode) {
    switch (mode) {
    case EditorMode::MainScreen:
        return keyTables[0];
    case EditorMode::EditMode:
        return keyTables[1];
    case EditorMode::CodePrompt:
        return keyTables[2];
    case EditorMode::LinePrompt:
    case EditorMode::FileErrorReport:
        break;
    case EditorMode::ExitQuestion:
        return keyTables[4];
    case EditorMode::OverwriteQuestion:
        return keyTables[5];
    }
    return keyTables[3];
}

namespace {

// The grid's margins: one blank column each side.
constexpr int FirstColumn = 1;
constexpr int LastColumn = ReferenceColumns - 2;
// The key column is as wide as the widest key of the table, up to this.
constexpr int KeyColumnLimit = 22;
constexpr std::string_view HideHint = "F12: hide";
constexpr std::uint8_t RuleCode = 196; // a horizontal line
constexpr std::uint32_t PanelAlpha = 0xE8;

// The code page 437 character that shows a code point.
std::uint8_t shownCode(char32_t point) {
    if (const int code = codeForUnicode(point); code > 0) return static_cast<std::uint8_t>(code);
    switch (point) {
    case U'\u2010':
    case U'\u2011':
    case U'\u2012':
    case U'\u2013':
    case U'\u2014':
    case U'\u2212':
        return '-';
    case U'\u00D7':
        return 'x';
    case U'\u2018':
    case U'\u2019':
        return '\'';
    case U'\u201C':
    case U'\u201D':
        return '"';
    default:
        return '?';
    }
}

// Walks the characters of a README cell: code page 437 codes, with the
// backticks taken as switches between text and code.
struct CellReader {
    std::string_view text;
    std::size_t at = 0;
    bool inCode = false;

    // The next character, or none at the end. Spaces come as ' '.
    std::optional<std::uint8_t> next() {
        while (at < text.size() && text[at] == '`') {
            inCode = !inCode;
            ++at;
        }
        if (at >= text.size()) return std::nullopt;
        const std::optional<char32_t> point = decodeUtf8At(text, at);
        return point ? shownCode(*point) : std::uint8_t{'?'};
    }
};

// The characters of a cell, backticks left out.
int shownLength(std::string_view cell) {
    CellReader reader{cell};
    int length = 0;
    while (reader.next()) ++length;
    return length;
}

class Writer {
  public:
    explicit Writer(ReferenceText& text) : text_(text) {}

    void put(int row, int column, std::uint8_t code, std::uint8_t colour) {
        if (row < 0 || row >= ReferenceRows || column < 0 || column >= ReferenceColumns) return;
        text_.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = {code,
                                                                                        colour};
    }

    void putText(int row, int column, std::string_view ascii, std::uint8_t colour) {
        for (const char c : ascii) put(row, column++, static_cast<std::uint8_t>(c), colour);
    }

    // Word-wraps a cell into columns first..last from `row`; returns the rows
    // it took (at least one). A word that does not fit on the row begins the
    // next one; one longer than a whole row is broken where the row ends.
    int wrap(std::string_view cell, int row, int first, int last, std::uint8_t colour) {
        int column = first;
        int rows = 1;
        bool inCode = false;
        std::size_t at = 0;
        while (true) {
            while (at < cell.size() && cell[at] == ' ') ++at;
            if (at >= cell.size()) break;
            std::size_t end = at;
            while (end < cell.size() && cell[end] != ' ') ++end;
            CellReader reader{cell.substr(at, end - at), 0, inCode};
            CellReader measure = reader;
            int length = 0;
            while (measure.next()) ++length;
            if (column > first) {
                if (column + length > last) {
                    ++rows;
                    column = first;
                } else {
                    ++column; // the space between words
                }
            }
            while (const std::optional<std::uint8_t> c = reader.next()) {
                if (column > last) {
                    ++rows;
                    column = first;
                }
                put(row + rows - 1, column++, *c, reader.inCode ? ReferenceCodeColour : colour);
            }
            inCode = reader.inCode;
            at = end;
        }
        return rows;
    }

    ReferenceText& text_;
};

// Writes a table from `row` (title, rule, rows), the title up to column
// `titleLast`; returns the row after it.
int writeTable(Writer& writer, const KeyTable& table, int row, int titleLast) {
    row += writer.wrap(table.title, row, FirstColumn, titleLast, ReferenceTitleColour);
    for (int column = FirstColumn; column <= LastColumn; ++column)
        writer.put(row, column, RuleCode, ReferenceRuleColour);
    ++row;
    int keyWidth = 1;
    for (const KeyRow& keys : table.rows) keyWidth = std::max(keyWidth, shownLength(keys.keys));
    keyWidth = std::min(keyWidth, KeyColumnLimit);
    const int doesColumn = FirstColumn + keyWidth + 2;
    for (const KeyRow& keys : table.rows) {
        const int keyRows = writer.wrap(keys.keys, row, FirstColumn, FirstColumn + keyWidth - 1,
                                        ReferenceKeyColour);
        const int doesRows =
            writer.wrap(keys.does, row, doesColumn, LastColumn, ReferenceTextColour);
        row += std::max(keyRows, doesRows);
    }
    return row;
}

} // namespace

void layOutKeyReference(const KeyTable& keys, ReferenceText& text) {
    for (auto& row : text.cells) row.fill(ReferenceCell{});
    Writer writer(text);
    // The first title leaves room for the hint beside it.
    const int hintColumn = LastColumn + 1 - static_cast<int>(HideHint.size());
    writer.putText(0, hintColumn, HideHint, ReferenceRuleColour);
    int row = writeTable(writer, keys, 0, hintColumn - 2);
    row = writeTable(writer, statusTable, row + 1, LastColumn);
    text.rowsCut = std::max(0, row - ReferenceRows);
}

void drawKeyReference(const ReferenceText& text, ReferencePixels& pixels) {
    const std::uint32_t panel = PanelAlpha << 24 | Palette[ReferencePanelColour];
    pixels.fill(panel);
    for (int row = 0; row < ReferenceRows; ++row) {
        for (int column = 0; column < ReferenceColumns; ++column) {
            const ReferenceCell& cell =
                text.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            const std::uint32_t ink = 0xFF000000u | Palette[cell.colour & 15];
            const auto& glyph = characterSet[cell.code];
            // The characters stand in the middle of their rows.
            const int top = row * ReferenceRowHeight + (ReferenceRowHeight - 8) / 2;
            for (int y = 0; y < 8; ++y) {
                const std::uint8_t bits = glyph[static_cast<std::size_t>(y)];
                std::uint32_t* out =
                    &pixels[static_cast<std::size_t>((top + y) * ReferenceWidth + column * 8)];
                for (int x = 0; x < 8; ++x)
                    if ((bits & (0x80 >> x)) != 0) out[x] = ink;
            }
        }
    }
}

} // namespace fonted
