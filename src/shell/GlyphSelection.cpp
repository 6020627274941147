#include "shell/GlyphSelection.h"

#include <array>
#include <cstddef>

#include "view/ScreenLayout.h"

namespace fonted {

namespace {

constexpr int FieldRow = PromptRow;
constexpr int LastFieldColumn = TextColumns;
constexpr int LowestCode = FirstCode;        // 32: below it the entry is abandoned
constexpr int HighestCode = FirstCode + 123; // 155: above it the entry is asked again
// The field's value never goes above this: every longer number is refused
// alike, and a whole row of digits cannot overflow.
constexpr int ValueCeiling = 9999;

// The digits shown in the field, most significant first.
struct NumberField {
    std::array<int, LastFieldColumn> digits{};
    int count = 0;

    // The number the digits spell, saturated at ValueCeiling.
    int value() const {
        int v = 0;
        for (int i = 0; i < count; ++i) {
            v = 10 * v + digits[i];
            if (v > ValueCeiling) v = ValueCeiling;
        }
        return v;
    }
};

} // namespace

int enterNumber(Console& console, std::string_view prompt) {
    NumberField field;
    const int firstColumn = static_cast<int>(prompt.size()) + 1;
    moveCursor(console, FieldRow, 1);
    printText(console, prompt);
    printText(console, "                        "); // 24 spaces
    for (;;) {
        waitKey(console);
        const int code = console.lastKeyCode;
        if (code == KeyCode::Backspace) {
            if (field.count > 0) {
                --field.count;
                moveCursor(console, FieldRow, firstColumn + field.count);
                printText(console, " ");
            }
        } else if (code == KeyCode::Enter) {
            return field.value();
        } else if (code >= '0' && code <= '9') {
            const int column = firstColumn + field.count;
            // A digit typed past the end of the row is dropped.
            if (column <= LastFieldColumn) {
                field.digits[field.count++] = code - '0';
                moveCursor(console, FieldRow, column);
                printText(console, charText(code));
            }
        }
    }
}

bool askGlyphCode(Console& console, Session& session, const GridMapping& grid) {
    int code = 0;
    do {
        code = enterNumber(console, "ASCII code = ?");
        if (code < LowestCode) return false;
    } while (code > HighestCode);
    session.currentGlyph = code - FirstCode;
    if (session.otherGlyph == -1) session.otherGlyph = session.currentGlyph;
    drawCodeBanner(console, grid, session.otherGlyph);
    return true;
}

void getGlyph(GlyphTable& table, const Session& session) {
    if (session.otherGlyph < 0 || session.currentGlyph < 0) return;
    const GlyphRecord& source = table[static_cast<std::size_t>(session.currentGlyph)];
    GlyphRecord& target = table[static_cast<std::size_t>(session.otherGlyph)];
    // The byte count, the bytes and the slot after the last byte (normally
    // its end mark); the target's later slots keep what they held.
    const int last = source[0] + 1;
    for (int k = 0; k <= last && k < SlotCount; ++k) target[k] = source[k];
}

} // namespace fonted
