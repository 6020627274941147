/*
 * Turns key scripts into the keys and pointer events they stand for. forEachToken cuts a script
 * into tokens and hands each to a callback, which calls parseToken for mixed input or
 * parseKeyToken for keys alone. parseToken tries the pointer forms first and falls back on
 * parseKeyToken, so both routes read keys alike. Results are appended to the caller's vector token
 * by token; when a later token throws KeyScriptError, what earlier tokens gave stays there.
 */
#include "app/replay/KeyScript.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string>

#include "console/Console.h"

namespace fonted {

namespace {

struct NamedKey {
    std::string_view name;
    KeyText key;
};

// Names match whole and with their case, so enter is no key.
constexpr NamedKey namedKeys[] = {
    {"Enter", KeyText::character(13)},
    {"Esc", KeyText::character(27)},
    {"Backspace", KeyText::character(8)},
    {"Tab", KeyText::character(9)},
    {"Space", KeyText::character(32)},
    {"F1", KeyText::extended(ScanCode::F1)},
    {"F2", KeyText::extended(ScanCode::F2)},
    {"F3", KeyText::extended(ScanCode::F3)},
    {"F4", KeyText::extended(ScanCode::F4)},
    {"F5", KeyText::extended(ScanCode::F5)},
    {"F6", KeyText::extended(ScanCode::F6)},
    {"F7", KeyText::extended(ScanCode::F7)},
    {"F8", KeyText::extended(ScanCode::F8)},
    {"F9", KeyText::extended(ScanCode::F9)},
    {"F10", KeyText::extended(ScanCode::F10)},
    {"Home", KeyText::extended(ScanCode::Home)},
    {"End", KeyText::extended(ScanCode::End)},
    {"Up", KeyText::extended(ScanCode::Up)},
    {"Down", KeyText::extended(ScanCode::Down)},
    {"Left", KeyText::extended(ScanCode::Left)},
    {"Right", KeyText::extended(ScanCode::Right)},
    {"PgUp", KeyText::extended(ScanCode::PageUp)},
    {"PgDn", KeyText::extended(ScanCode::PageDown)},
    {"Ins", KeyText::extended(ScanCode::Insert)},
    {"Del", KeyText::extended(ScanCode::Delete)},
    {"Ctrl+Left", KeyText::extended(ScanCode::CtrlLeft)},
    {"Ctrl+Right", KeyText::extended(ScanCode::CtrlRight)},
    {"Ctrl+Y", KeyText::character(KeyCode::CtrlY)},
    {"Ctrl+Z", KeyText::character(KeyCode::CtrlZ)},
    {"Close", KeyText::closeRequest()},
};

[[noreturn]] void badToken(std::string_view token) {
    throw KeyScriptError("unknown key token: " + std::string(token));
}

// Code 0 is no key, typed raw no more than as Code:0.
void refuseNul(std::string_view text, std::string_view where) {
    // The message counts bytes from 1: a NUL at index 0 is reported as byte 1.
    const std::size_t at = text.find('\0');
    if (at != std::string_view::npos)
        throw KeyScriptError("a NUL byte (code 0, which is no key) at byte " +
                             std::to_string(at + 1) + " of " + std::string(where));
}

// Value of N in "Code:N" / "Scan:N", within [low, 255].
int numberAfterPrefix(std::string_view token, std::string_view prefix, int low) {
    // from_chars stops at the first character that does not fit, so the end is compared too:
    // Code:65 gives 65, while Code:6x, Code:+5 and Code:256 are refused. Through low, Code:0 is
    // refused and Scan:0 allowed.
    std::string_view digits = token.substr(prefix.size());
    int value = -1;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        value < low || value > 255)
        badToken(token);
    return value;
}

// Adds one key for each character between the quotes, an escape counting as one: "a\"b" gives a, "
// and b. An empty pair adds none.
void parseQuoted(std::string_view token, std::vector<KeyText>& keys) {
    // token includes both quotes; a bad escape leaves keys as they were
    const std::size_t before = keys.size();
    for (std::size_t i = 1; i + 1 < token.size(); ++i) {
        char c = token[i];
        if (c == '\\') {
            ++i;
            if (i + 1 >= token.size() || (token[i] != '"' && token[i] != '\\')) {
                // Takes back the keys pushed before the bad escape: in "a\qb" the a is already in.
                keys.resize(before);
                badToken(token);
            }
            c = token[i];
        }
        // The cast gives bytes from 128 on the codes 128 to 255.
        keys.push_back(KeyText::character(static_cast<std::uint8_t>(c)));
    }
}

[[noreturn]] void badPointerToken(std::string_view token) {
    throw KeyScriptError("bad pointer token: " + std::string(token));
}

// Pointer coordinates are limited so that a drag's walk stays short.
constexpr int MaxPointerCoordinate = 10000;
constexpr int MaxWheelSteps = 255;

// The comma-separated integers after the prefix of a pointer token, each
// within [-limit, limit]; exactly `count` of them.
template <std::size_t Count>
std::array<int, Count> pointerNumbers(std::string_view token, std::string_view prefix, int limit) {
    std::array<int, Count> values{};
    std::string_view rest = token.substr(prefix.size());
    for (std::size_t i = 0; i < Count; ++i) {
        const std::size_t comma = rest.find(',');
        const bool last = i + 1 == Count;
        // The last number must have no comma after it and each earlier one must: with two wanted,
        // Click:3 fails at the first number and Click:3,4,5 at the second.
        if (last != (comma == std::string_view::npos)) badPointerToken(token);
        const std::string_view digits = last ? rest : rest.substr(0, comma);
        int value = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
            std::abs(value) > limit)
            badPointerToken(token);
        values[i] = value;
        if (!last) rest.remove_prefix(comma + 1);
    }
    return values;
}

// The pointer events of a pointer token; false when the token is none.
bool parsePointerToken(std::string_view token, std::vector<InputItem>& items) {
    if (token.starts_with("Click:")) {
        // The numbers are read before anything is appended, so a refused token adds no events. The
        // prefix settles the kind: bad numbers throw and are not tried as a key.
        const auto [x, y] = pointerNumbers<2>(token, "Click:", MaxPointerCoordinate);
        items.emplace_back(PointerEvent::press(x, y));
        items.emplace_back(PointerEvent::release(x, y));
        return true;
    }
    if (token.starts_with("Drag:")) {
        const auto [x1, y1, x2, y2] = pointerNumbers<4>(token, "Drag:", MaxPointerCoordinate);
        items.emplace_back(PointerEvent::press(x1, y1));
        walkLine(x1, y1, x2, y2,
                 [&](int x, int y) { items.emplace_back(PointerEvent::move(x, y)); });
        items.emplace_back(PointerEvent::release(x2, y2));
        return true;
    }
    if (token.starts_with("Wheel:")) {
        const auto [steps] = pointerNumbers<1>(token, "Wheel:", MaxWheelSteps);
        // Wheel:0 adds no event but still counts as a pointer token; otherwise parseKeyToken would
        // refuse it.
        if (steps != 0) items.emplace_back(PointerEvent::wheel(steps));
        return true;
    }
    return false;
}

// Calls onToken for each token of a script, in order.
template <typename OnToken> void forEachToken(std::string_view script, OnToken&& onToken) {
    // Checked for the whole script first, so a NUL anywhere stops it before any token is handed
    // on.
    refuseNul(script, "the key file");
    std::size_t i = 0;
    while (i < script.size()) {
        char c = script[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        // Starts a comment only where a token could begin: in A#b it belongs to the token, and the
        // key # needs quotes in a script.
        if (c == '#') {
            while (i < script.size() && script[i] != '\n') ++i;
            continue;
        }
        std::size_t start = i;
        if (c == '"') {
            // A quoted token runs to its closing quote, spaces included.
            ++i;
            while (i < script.size() && script[i] != '"') {
                // A backslash takes the next character along, so an escaped quote does not end the
                // token.
                if (script[i] == '\\' && i + 1 < script.size()) ++i;
                ++i;
            }
            if (i >= script.size()) badToken(script.substr(start));
            ++i;
            // White space or the end must follow the closing quote; "ab"c is refused, and the
            // message shows the c as well.
            if (i < script.size() && !std::isspace(static_cast<unsigned char>(script[i])))
                badToken(script.substr(start, i - start + 1));
        } else {
            while (i < script.size() && !std::isspace(static_cast<unsigned char>(script[i]))) ++i;
        }
        onToken(script.substr(start, i - start));
    }
}

} // namespace

void parseKeyToken(std::string_view token, std::vector<KeyText>& keys) {
    refuseNul(token, "a key token");
    if (token.size() >= 2 && token.front() == '"' && token.back() == '"') {
        // A closing quote must not be an escaped one.
        std::size_t backslashes = 0;
        // An odd run of backslashes means the last quote is escaped: "a\" has one and is refused,
        // "a\\" has two and gives a and a backslash.
        for (std::size_t i = token.size() - 2; i >= 1 && token[i] == '\\'; --i) ++backslashes;
        if (backslashes % 2 == 1) badToken(token);
        parseQuoted(token, keys);
        return;
    }
    // The quoted form needs two characters, so a lone " passed as a token is the quote key itself.
    if (token.size() == 1) {
        keys.push_back(KeyText::character(static_cast<std::uint8_t>(token[0])));
        return;
    }
    for (const NamedKey& named : namedKeys) {
        if (named.name == token) {
            keys.push_back(named.key);
            return;
        }
    }
    if (token.starts_with("Code:")) {
        keys.push_back(
            KeyText::character(static_cast<std::uint8_t>(numberAfterPrefix(token, "Code:", 1))));
        return;
    }
    if (token.starts_with("Scan:")) {
        keys.push_back(
            KeyText::extended(static_cast<std::uint8_t>(numberAfterPrefix(token, "Scan:", 0))));
        return;
    }
    // Empty tokens, unknown names and pointer tokens all end here.
    badToken(token);
}

void parseKeyScript(std::string_view script, std::vector<KeyText>& keys) {
    forEachToken(script, [&](std::string_view token) { parseKeyToken(token, keys); });
}

void parseToken(std::string_view token, std::vector<InputItem>& items) {
    if (parsePointerToken(token, items)) return;
    // Collected apart, since parseKeyToken fills a vector of keys; if it throws, items is
    // unchanged.
    std::vector<KeyText> keys;
    parseKeyToken(token, keys);
    for (const KeyText key : keys) items.emplace_back(key);
}

void parseScript(std::string_view script, std::vector<InputItem>& items) {
    forEachToken(script, [&](std::string_view token) { parseToken(token, items); });
}

// Fills a vector of its own, so a bad token throws and no partial result gets out.
std::vector<InputItem> scriptItems(std::string_view script) {
    std::vector<InputItem> items;
    parseScript(script, items);
    return items;
}

std::vector<KeyText> keyScript(std::string_view script) {
    std::vector<KeyText> keys;
    parseKeyScript(script, keys);
    return keys;
}

} // namespace fonted
