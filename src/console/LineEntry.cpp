#include "console/LineEntry.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace fonted {

namespace {

struct CellPosition {
    int row = 1;
    int column = 1;
};

// The typed text and the cell each typed character stands in now (rows move
// up when the echo scrolls the screen).
struct Entry {
    LineText text;
    std::array<CellPosition, LineEntryLimit> cells{};
};

bool onScreen(const CellPosition& cell) {
    return cell.row >= 1 && cell.row <= TextRows && cell.column >= 1 && cell.column <= TextColumns;
}

std::uint8_t* cellOrigin(Screen& screen, const CellPosition& cell) {
    return screen.pixels.data() + (cell.row - 1) * CellSize * ScreenWidth +
           (cell.column - 1) * CellSize;
}

// The block cursor: every pixel of the cell c -> 15 - c. Drawing it twice
// restores the cell.
void invertCell(Screen& screen, const CellPosition& cell) {
    if (!onScreen(cell)) return;
    std::uint8_t* line = cellOrigin(screen, cell);
    for (int r = 0; r < CellSize; ++r, line += ScreenWidth) {
        for (int c = 0; c < CellSize; ++c) line[c] = static_cast<std::uint8_t>((15 - line[c]) & 15);
    }
}

void blankCell(Screen& screen, const CellPosition& cell) {
    if (!onScreen(cell)) return;
    std::uint8_t* line = cellOrigin(screen, cell);
    for (int r = 0; r < CellSize; ++r, line += ScreenWidth) {
        for (int c = 0; c < CellSize; ++c) line[c] = 0;
    }
}

CellPosition cursorCell(const Console& console) {
    return {console.cursorRow, console.cursorColumn};
}

// Echoes one typed character by the text rules and remembers its cell.
void typeCharacter(Console& console, Entry& entry, int code) {
    const bool scrolls = console.cursorColumn == TextColumns && console.cursorRow >= TextRows - 1;
    entry.cells[static_cast<std::size_t>(entry.text.length)] = cursorCell(console);
    entry.text.chars[entry.text.length++] = static_cast<char>(code);
    printText(console, charText(code));
    if (scrolls) {
        for (int i = 0; i < entry.text.length; ++i) --entry.cells[static_cast<std::size_t>(i)].row;
    }
}

// Takes back the last typed character: its cell is blanked and typing goes on
// from there.
void removeLast(Console& console, Entry& entry) {
    if (entry.text.length == 0) return;
    const CellPosition cell = entry.cells[static_cast<std::size_t>(--entry.text.length)];
    blankCell(console.screen, cell);
    moveCursor(console, cell.row < 1 ? 1 : cell.row, cell.column);
}

// The entry itself, after the prompt: typing, taking back and Enter.
LineText runEntry(Console& console) {
    Entry entry;
    for (;;) {
        invertCell(console.screen, cursorCell(console));
        waitKey(console);
        invertCell(console.screen, cursorCell(console));
        const KeyText key = console.lastKey;
        if (key.length == 1) {
            const int code = key.bytes[0];
            if (code >= 32 && code <= 126) {
                if (entry.text.length < LineEntryLimit) typeCharacter(console, entry, code);
            } else if (code == KeyCode::Backspace) {
                removeLast(console, entry);
            } else if (code == KeyCode::Esc) {
                while (entry.text.length > 0) removeLast(console, entry);
            } else if (code == KeyCode::Enter) {
                newLine(console);
                return entry.text;
            }
        } else if (key.isExtended(ScanCode::Left)) {
            removeLast(console, entry);
        }
    }
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The digit value of c in the base, or -1.
int digitIn(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    return value < base ? value : -1;
}

// After "&": a base letter (H, B, O or Q) or none (base 8), then digits. Only
// the low 16 bits are kept, read as a signed 16-bit number.
float ampersandNumber(std::string_view text, std::size_t i, bool negative) {
    int base = 8;
    if (i < text.size()) {
        switch (text[i]) {
        case 'H':
        case 'h':
            base = 16;
            ++i;
            break;
        case 'B':
        case 'b':
            base = 2;
            ++i;
            break;
        case 'O':
        case 'o':
        case 'Q':
        case 'q':
            ++i;
            break;
        default:
            break;
        }
    }
    std::uint32_t bits = 0;
    for (; i < text.size(); ++i) {
        const int digit = digitIn(text[i], base);
        if (digit < 0) break;
        bits =
            (bits * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit)) & 0xFFFFu;
    }
    const int value = bits >= 0x8000u ? static_cast<int>(bits) - 0x10000 : static_cast<int>(bits);
    return static_cast<float>(negative ? -value : value);
}

// Significant digits kept for the conversion. Digits beyond these change the
// value only below the float's rounding step; one nonzero digit stands in for
// them so that a value just above a halfway point still rounds up.
constexpr int KeptDigits = 160;
// Exponents are clamped far beyond the float's range.
constexpr std::int64_t ExponentLimit = 100000;

} // namespace

LineText readLine(Console& console, std::string_view prompt) {
    printText(console, prompt);
    return runEntry(console);
}

float readNumber(Console& console, std::string_view prompt) {
    printText(console, prompt);
    printText(console, "? ");
    const LineText text = runEntry(console);
    return parseNumber(text.view());
}

// The decimal form is gathered as its significant digits and a power of ten
// and converted by the standard library's correctly rounded, locale-free
// conversion.
float parseNumber(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i < n && text[i] == '&') return ampersandNumber(text, i + 1, negative);

    char digits[KeptDigits + 32];
    int count = 0;
    bool dropped = false;      // a nonzero digit beyond KeptDigits
    std::int64_t exponent = 0; // value = digits * 10^exponent
    bool anyDigit = false;
    for (; i < n && isDigit(text[i]); ++i) {
        anyDigit = true;
        if (count == 0 && text[i] == '0') continue;
        if (count < KeptDigits) {
            digits[count++] = text[i];
        } else {
            ++exponent;
            dropped = dropped || text[i] != '0';
        }
    }
    if (i < n && text[i] == '.') {
        for (++i; i < n && isDigit(text[i]); ++i) {
            anyDigit = true;
            if (count < KeptDigits) {
                if (count > 0 || text[i] != '0') digits[count++] = text[i];
                --exponent;
            } else {
                dropped = dropped || text[i] != '0';
            }
        }
    }
    if (!anyDigit) return 0.0f;

    // An exponent counts only when digits follow its letter (and sign).
    if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        std::size_t j = i + 1;
        bool exponentNegative = false;
        if (j < n && (text[j] == '+' || text[j] == '-')) exponentNegative = text[j++] == '-';
        if (j < n && isDigit(text[j])) {
            std::int64_t written = 0;
            for (; j < n && isDigit(text[j]); ++j) {
                if (written < ExponentLimit) written = written * 10 + (text[j] - '0');
            }
            exponent += exponentNegative ? -written : written;
        }
    }
    if (count == 0) return 0.0f;
    if (dropped) {
        digits[count++] = '1';
        --exponent;
    }
    if (exponent > ExponentLimit) exponent = ExponentLimit;
    if (exponent < -ExponentLimit) exponent = -ExponentLimit;

    char* end = digits + count;
    *end++ = 'e';
    end = std::to_chars(end, digits + sizeof digits, exponent).ptr;
    *end = '\0';
    // The program never sets a locale, so the "C" conversion applies; it is
    // correctly rounded.
    errno = 0;
    float value = std::strtof(digits, nullptr);
    if (errno == ERANGE) {
        // The value is count + exponent decimal places above or below 1.
        value = count + exponent > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
    }
    return negative ? -value : value;
}

} // namespace fonted
