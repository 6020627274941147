/*
 * Turns script text and argument tokens into keys and pointer events, handed out one at a time. A
 * token passes from nextScriptToken to readToken, which checks it and yields a TokenForm;
 * ScriptInput::start then makes that form the pending one, and next() takes items from it until it
 * is used up. The constructor reads the whole input once beforehand, so a bad token throws before
 * the first item is given. settle() keeps a token pending for as long as one that gives items is
 * left, and both next() and the counting methods rely on that. parseKeyToken and parseKeyScript
 * are a separate path that accepts keys but no pointer tokens.
 */
#include "shell/KeyScript.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string>
#include <utility>

#include "console/Console.h"
#include "view/GlyphPicture.h"

namespace fonted {

namespace {

struct NamedKey {
    std::string_view name;
    KeyText key;
};

// Names are matched exactly, letter case included. Space needs a name because blanks separate the
// tokens of a script.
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

// A token as a message shows it: at most its first 80 bytes, each byte
// outside printable ASCII as \xHH, so that no token floods the terminal or
// reaches it as control codes.
std::string shownToken(std::string_view token) {
    constexpr std::size_t MaxShown = 80;
    std::string shown;
    for (const char c : token.substr(0, MaxShown)) {
        // Plain char may be signed; without the cast a byte from 0x80 up would be negative, and
        // its shifted value would index before the start of Hex.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            shown += c;
            continue;
        }
        constexpr char Hex[] = "0123456789abcdef";
        shown += "\\x";
        shown += Hex[byte >> 4];
        shown += Hex[byte & 15];
    }
    // The size given is that of the token as written, not of the text with its escapes.
    if (token.size() > MaxShown) shown += "... (" + std::to_string(token.size()) + " bytes in all)";
    return shown;
}

// Being noreturn, it can end readKeyToken, which has no value to return at that point.
[[noreturn]] void badToken(std::string_view token) {
    throw KeyScriptError("unknown key token: " + shownToken(token));
}

// Code 0 is no key, typed raw no more than as Code:0.
void refuseNul(std::string_view text, std::string_view where) {
    const std::size_t at = text.find('\0');
    if (at != std::string_view::npos)
        throw KeyScriptError("a NUL byte (code 0, which is no key) at byte " +
                             std::to_string(at + 1) + " of " + std::string(where));
}

// Value of N in "Code:N" / "Scan:N", within [low, 255].
int numberAfterPrefix(std::string_view token, std::string_view prefix, int low) {
    // The caller has already matched the prefix. What follows must be a plain decimal number to
    // the last byte: "Code:65" gives 65, while "Code:", "Code:6x" and "Code:256" are refused. The
    // upper bound matters because callers narrow the result to 8 bits, where 256 would become 0.
    std::string_view digits = token.substr(prefix.size());
    int value = -1;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        value < low || value > 255)
        badToken(token);
    return value;
}

// The keys of a quoted token's text (between the quotes, escapes as
// written), one at a time: the key at the front and the bytes it takes.
struct TextKey {
    std::uint8_t code = 0;
    std::size_t length = 1;
};
// The text must not be empty. A backslash with a byte after it stands for that byte and takes two;
// a backslash at the very end stands for itself, so adding the length cannot step past the end.
// The length is at least 1, so loops that advance by it come to an end.
TextKey frontKey(std::string_view text) {
    if (text[0] == '\\' && text.size() > 1) return {static_cast<std::uint8_t>(text[1]), 2};
    return {static_cast<std::uint8_t>(text[0]), 1};
}

// Counts keys, not bytes: the four bytes a\\b are three keys, since the two backslashes make one.
std::size_t textKeyCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); i += frontKey(text.substr(i)).length) ++count;
    return count;
}

[[noreturn]] void badPointerToken(std::string_view token) {
    throw KeyScriptError("bad pointer token: " + shownToken(token));
}

// Pointer coordinates are limited so that a drag's walk stays short.
constexpr int MaxPointerCoordinate = 10000;
constexpr int MaxWheelSteps = 255;

// The comma-separated integers after the prefix of a pointer token, each
// within [-limit, limit]; exactly `count` of them. Each is read as a 64-bit
// number, so that the range is checked on the number written, whatever its
// size.
template <std::size_t Count>
std::array<int, 4> pointerNumbers(std::string_view token, std::string_view prefix, int limit) {
    // There are four places whatever Count is, so that the result fits TokenForm::numbers; the
    // places not read stay 0.
    std::array<int, 4> values{};
    std::string_view rest = token.substr(prefix.size());
    for (std::size_t i = 0; i < Count; ++i) {
        const std::size_t comma = rest.find(',');
        const bool last = i + 1 == Count;
        // A comma must follow each number but the last. "Click:5" fails at the first number, which
        // has no comma after it, and "Click:1,2,3" fails at the second, which still has one.
        if (last != (comma == std::string_view::npos)) badPointerToken(token);
        const std::string_view digits = last ? rest : rest.substr(0, comma);
        std::int64_t value = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
            value < -limit || value > limit)
            badPointerToken(token);
        values[i] = static_cast<int>(value);
        if (!last) rest.remove_prefix(comma + 1);
    }
    return values;
}

// What one token stands for, checked but not yet turned into keys or events.
struct TokenForm {
    enum class Kind : std::uint8_t { Key, Text, Click, Drag, Wheel };
    Kind kind = Kind::Key;
    KeyText key;
    // This points into the token's own bytes. ScriptInput::start depends on that when it turns the
    // text into offsets by subtracting pointers.
    std::string_view text; // a quoted token's text, between the quotes
    std::array<int, 4> numbers{};
    Surface surface = Surface::Screen; // a click's or a drag's
    bool alone = false;                // a drag that takes the pressed point alone
};

// The pointer token's form; false when the token is no pointer token. A
// click or a drag on the view has "View" before its name; a drag that takes
// the pressed point alone has "Shift" before "Drag".
bool readPointerToken(std::string_view token, TokenForm& form) {
    std::string_view name = token;
    const bool onView = name.starts_with("View");
    if (onView) name.remove_prefix(4);
    const Surface surface = onView ? Surface::View : Surface::Screen;
    // Either "View" or empty. It is put back in front of the name below because pointerNumbers
    // cuts the full prefix off the whole token, not off the shortened name.
    const std::string_view prefix = token.substr(0, token.size() - name.size());
    if (name.starts_with("Click:")) {
        form = {TokenForm::Kind::Click,
                {},
                {},
                pointerNumbers<2>(token, std::string(prefix) + "Click:", MaxPointerCoordinate),
                surface};
        return true;
    }
    const bool alone = name.starts_with("ShiftDrag:");
    if (name.starts_with("Drag:") || alone) {
        const std::string full = std::string(prefix) + (alone ? "ShiftDrag:" : "Drag:");
        form = {TokenForm::Kind::Drag,
                {},
                {},
                pointerNumbers<4>(token, full, MaxPointerCoordinate),
                surface,
                alone};
        return true;
    }
    // The wheel has no view form: "ViewWheel:1" falls through to readKeyToken and is refused there
    // as an unknown key.
    if (!onView && token.starts_with("Wheel:")) {
        form = {TokenForm::Kind::Wheel, {}, {}, pointerNumbers<1>(token, "Wheel:", MaxWheelSteps)};
        return true;
    }
    return false;
}

// The form of a token of keys; throws when the token is none.
TokenForm readKeyToken(std::string_view token) {
    refuseNul(token, "a key token");
    if (token.size() >= 2 && token.front() == '"' && token.back() == '"') {
        // A closing quote must not be an escaped one.
        std::size_t backslashes = 0;
        // Counts the backslashes just before the closing quote. They pair up from the left, so an
        // odd number leaves one that escapes the quote: "a\" has one and is refused, "a\\" has two
        // and is the text a followed by a backslash.
        for (std::size_t i = token.size() - 2; i >= 1 && token[i] == '\\'; --i) ++backslashes;
        if (backslashes % 2 == 1) badToken(token);
        const std::string_view text = token.substr(1, token.size() - 2);
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A backslash may stand before a quote or another backslash and nothing else. The
            // extra step over the escaped byte keeps the second of two backslashes from being
            // taken as the start of a new escape.
            if (text[i] != '\\') continue;
            ++i;
            if (i >= text.size() || (text[i] != '"' && text[i] != '\\')) badToken(token);
        }
        return {TokenForm::Kind::Text, {}, text, {}};
    }
    // A single byte is the key itself, so an argument that is one lone quote mark is accepted
    // here, having failed the length test above.
    if (token.size() == 1)
        return {
            TokenForm::Kind::Key, KeyText::character(static_cast<std::uint8_t>(token[0])), {}, {}};
    for (const NamedKey& named : namedKeys)
        if (named.name == token) return {TokenForm::Kind::Key, named.key, {}, {}};
    // Codes start at 1 because 0 is no key; scan codes below may be 0.
    if (token.starts_with("Code:"))
        return {TokenForm::Kind::Key,
                KeyText::character(static_cast<std::uint8_t>(numberAfterPrefix(token, "Code:", 1))),
                {},
                {}};
    if (token.starts_with("Scan:"))
        return {TokenForm::Kind::Key,
                KeyText::extended(static_cast<std::uint8_t>(numberAfterPrefix(token, "Scan:", 0))),
                {},
                {}};
    badToken(token);
}

TokenForm readToken(std::string_view token) {
    TokenForm form;
    // Trying pointer tokens first takes nothing from quoted text: "Click:1,2" in quotes begins
    // with a quote mark and so stays text.
    if (readPointerToken(token, form)) return form;
    return readKeyToken(token);
}

// The next token of a script from `position` on, which it moves past the
// token; nothing at the end.
std::optional<std::string_view> nextScriptToken(std::string_view script, std::size_t& position) {
    std::size_t i = position;
    while (i < script.size()) {
        const char c = script[i];
        // The cast is required: isspace is undefined for negative values other than EOF, which a
        // signed char can hold.
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        // A comment starts just where a token could start. Inside a token, as in a#b, the sign is
        // an ordinary byte, and the # key itself has to be written quoted or as Code:35.
        if (c == '#') {
            while (i < script.size() && script[i] != '\n') ++i;
            continue;
        }
        const std::size_t start = i;
        if (c == '"') {
            // A quoted token runs to its closing quote, spaces included.
            ++i;
            // Stepping over the byte after a backslash keeps an escaped quote from ending the
            // token.
            while (i < script.size() && script[i] != '"') {
                if (script[i] == '\\' && i + 1 < script.size()) ++i;
                ++i;
            }
            if (i >= script.size()) badToken(script.substr(start));
            ++i;
            // A blank or the end must follow the closing quote. For "ab"c the message shows the
            // token up to and including the c.
            if (i < script.size() && !std::isspace(static_cast<unsigned char>(script[i])))
                badToken(script.substr(start, i - start + 1));
        } else {
            while (i < script.size() && !std::isspace(static_cast<unsigned char>(script[i]))) ++i;
        }
        position = i;
        return script.substr(start, i - start);
    }
    position = i;
    return std::nullopt;
}

// Calls onToken for each token of a script, in order.
template <typename OnToken> void forEachToken(std::string_view script, OnToken&& onToken) {
    refuseNul(script, "the key file");
    std::size_t position = 0;
    while (const std::optional<std::string_view> token = nextScriptToken(script, position))
        onToken(*token);
}

// Calls onForm for the form of each token of the input: the script's, then
// the arguments', from the given places on.
template <typename OnForm>
void forEachForm(std::string_view script, std::size_t position,
                 const std::vector<std::string>& tokens, std::size_t tokenIndex, OnForm&& onForm) {
    // The position is a copy, so the caller's place in the script does not move. This lets the
    // counting methods look ahead without using anything up.
    while (const std::optional<std::string_view> token = nextScriptToken(script, position))
        onForm(readToken(*token));
    // An argument is one whole token: it is not split at blanks, and a # at its front starts no
    // comment.
    for (std::size_t i = tokenIndex; i < tokens.size(); ++i) onForm(readToken(tokens[i]));
}

bool onSurface(Surface surface, int x, int y) {
    if (surface == Surface::View) return x >= 0 && x < PictureSize && y >= 0 && y < PictureSize;
    return x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight;
}

} // namespace

// The token is checked in full before the first key is added, so a bad one leaves keys as it was.
// Text adds one key for each character after escapes are resolved, and an empty quoted token adds
// none.
void parseKeyToken(std::string_view token, std::vector<KeyText>& keys) {
    const TokenForm form = readKeyToken(token);
    if (form.kind == TokenForm::Kind::Key) {
        keys.push_back(form.key);
        return;
    }
    for (std::size_t i = 0; i < form.text.size();) {
        const TextKey key = frontKey(form.text.substr(i));
        keys.push_back(KeyText::character(key.code));
        i += key.length;
    }
}

// Tokens are turned into keys as they are met, so when a later one throws, the keys of those
// before it are already in the vector. parseScript differs: it checks the whole script before
// adding an item.
void parseKeyScript(std::string_view script, std::vector<KeyText>& keys) {
    forEachToken(script, [&](std::string_view token) { parseKeyToken(token, keys); });
}

namespace {

void drainInto(ScriptInput& input, std::vector<InputItem>& items) {
    while (const std::optional<InputItem> item = input.next()) items.push_back(*item);
}

} // namespace

// Passed as an argument rather than as script text, so that the string is taken as exactly one
// token.
void parseToken(std::string_view token, std::vector<InputItem>& items) {
    ScriptInput input({}, {std::string(token)});
    drainInto(input, items);
}

void parseScript(std::string_view script, std::vector<InputItem>& items) {
    ScriptInput input{std::string(script)};
    drainInto(input, items);
}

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

ScriptInput::ScriptInput(std::string file, std::vector<std::string> tokens)
    : file_(std::move(file)), tokens_(std::move(tokens)) {
    refuseNul(file_, "the key file");
    // The callback does nothing; the pass is made for the exceptions readToken throws.
    forEachForm(file_, 0, tokens_, 0, [](const TokenForm&) {});
    settle();
}

// A negative textToken means the script, any other value an index into tokens_. Building the view
// from offsets on each call keeps it right even if the strings have moved to other buffers.
std::string_view ScriptInput::textOf(const Pending& pending) const {
    const std::string_view source =
        pending.textToken < 0
            ? std::string_view(file_)
            : std::string_view(tokens_[static_cast<std::size_t>(pending.textToken)]);
    return source.substr(pending.textAt, pending.textEnd - pending.textAt);
}

// Makes the token pending. Returns false, leaving pending_ untouched, for the tokens that give no
// item: an empty quoted text and a wheel turn of 0.
bool ScriptInput::start(std::string_view token, std::ptrdiff_t tokenIndex) {
    const TokenForm form = readToken(token);
    const auto [x1, y1, x2, y2] = form.numbers;
    Pending next;
    switch (form.kind) {
    case TokenForm::Kind::Key:
        next.kind = Pending::Kind::Key;
        next.key = form.key;
        break;
    case TokenForm::Kind::Text: {
        if (form.text.empty()) return false;
        // A script token is a view into file_, so its offsets count from the start of the file; an
        // argument's count from its own start. In a script that reads F1 "ab", textAt is 4 and
        // textEnd 6; for the argument "ab" they are 1 and 3.
        const std::string_view source = tokenIndex < 0 ? std::string_view(file_) : token;
        next.kind = Pending::Kind::Text;
        next.textToken = tokenIndex;
        next.textAt = static_cast<std::size_t>(form.text.data() - source.data());
        next.textEnd = next.textAt + form.text.size();
        break;
    }
    case TokenForm::Kind::Click:
        next.kind = Pending::Kind::Press;
        next.surface = form.surface;
        // The end is set to the same point because the release is sent at x2, y2.
        next.x = next.x2 = x1;
        next.y = next.y2 = y1;
        break;
    case TokenForm::Kind::Drag:
        // The walk drawLine takes from the first end to the second.
        next.kind = Pending::Kind::Press;
        next.drag = true;
        next.surface = form.surface;
        next.alone = form.alone;
        next.x = x1;
        next.y = y1;
        next.x2 = x2;
        next.y2 = y2;
        // dx is kept positive or 0 and dy negative or 0, with the directions held apart in stepX
        // and stepY. Drag:2,3,5,1 gives dx 3, dy -2, steps 1 and -1, and err 1.
        next.dx = std::llabs(std::int64_t{x2} - x1);
        next.dy = -std::llabs(std::int64_t{y2} - y1);
        next.stepX = x1 < x2 ? 1 : -1;
        next.stepY = y1 < y2 ? 1 : -1;
        next.err = next.dx + next.dy;
        break;
    case TokenForm::Kind::Wheel:
        // A wheel token's single number is in the first place, so x1 is the step count here.
        if (x1 == 0) return false;
        next.kind = Pending::Kind::Wheel;
        next.steps = x1;
        break;
    }
    pending_ = next;
    return true;
}

// Loops because start may leave nothing pending. The script is used up before the first argument
// is taken. Once both have run out the kind stays None, which is how next() knows to return
// nothing.
void ScriptInput::settle() {
    while (pending_.kind == Pending::Kind::None) {
        if (const std::optional<std::string_view> token = nextScriptToken(file_, filePosition_)) {
            start(*token, -1);
            continue;
        }
        if (tokenIndex_ >= tokens_.size()) return;
        // The index moves on before the token is started, so the counting methods, which scan from
        // tokenIndex_, do not count the pending token twice.
        const std::size_t index = tokenIndex_++;
        start(tokens_[index], static_cast<std::ptrdiff_t>(index));
    }
}

std::optional<InputItem> ScriptInput::next() {
    Pending& p = pending_;
    std::optional<InputItem> item;
    // One pass may give no item, namely when a drag walks over a point off the surface; the loop
    // then goes on to the next point or to the release.
    while (!item && p.kind != Pending::Kind::None) {
        switch (p.kind) {
        case Pending::Kind::None:
            break;
        case Pending::Kind::Key:
            item = p.key;
            p.kind = Pending::Kind::None;
            break;
        case Pending::Kind::Text: {
            const TextKey key = frontKey(textOf(p));
            item = KeyText::character(key.code);
            p.textAt += key.length;
            if (p.textAt >= p.textEnd) p.kind = Pending::Kind::None;
            break;
        }
        case Pending::Kind::Press:
            item = PointerEvent::press(p.x, p.y, p.surface, p.alone);
            p.kind = p.drag ? Pending::Kind::Walk : Pending::Kind::Release;
            break;
        case Pending::Kind::Walk:
            // Pixels off the surface are walked through without a move.
            if (onSurface(p.surface, p.x, p.y)) item = PointerEvent::move(p.x, p.y, p.surface);
            // The end is tested after the move is made, so both ends of the drag get one if they
            // are on the surface. Drag:2,3,2,3 gives a press, one move and a release, all at the
            // same point.
            if (p.x == p.x2 && p.y == p.y2)
                p.kind = Pending::Kind::Release;
            else
                lineStep(p.err, p.dx, p.dy, p.x, p.stepX, p.y, p.stepY);
            break;
        case Pending::Kind::Release:
            // Unlike a move, the press and the release are sent even when their point lies off the
            // surface, so a drag keeps both.
            item = PointerEvent::release(p.x2, p.y2, p.surface);
            p.kind = Pending::Kind::None;
            break;
        case Pending::Kind::Wheel:
            item = PointerEvent::wheel(p.steps);
            p.kind = Pending::Kind::None;
            break;
        }
    }
    // Done before returning so that the counts are right between calls. The item is already a copy
    // and is not affected when pending_ is replaced.
    settle();
    return item;
}

// Adds what is left of the pending token to what the unread ones will give. With "abc" F1 and the
// a already taken, that is 2 + 1 = 3. The rest of the input is parsed anew on each call, so the
// cost grows with its length.
std::size_t ScriptInput::keysLeft() const {
    std::size_t count = 0;
    if (pending_.kind == Pending::Kind::Key) count = 1;
    if (pending_.kind == Pending::Kind::Text) count = textKeyCount(textOf(pending_));
    forEachForm(file_, filePosition_, tokens_, tokenIndex_, [&](const TokenForm& form) {
        if (form.kind == TokenForm::Kind::Key) ++count;
        if (form.kind == TokenForm::Kind::Text) count += textKeyCount(form.text);
    });
    return count;
}

std::size_t ScriptInput::pointerActionsLeft() const {
    std::size_t count = 0;
    // A click or drag counts until its press has been handed out; one that is at its walk or
    // release is no longer counted.
    if (pending_.kind == Pending::Kind::Press || pending_.kind == Pending::Kind::Wheel) count = 1;
    forEachForm(file_, filePosition_, tokens_, tokenIndex_, [&](const TokenForm& form) {
        // A turn of 0 is left out because start makes no event of it.
        const bool wheelTurn = form.kind == TokenForm::Kind::Wheel && form.numbers[0] != 0;
        if (form.kind == TokenForm::Kind::Click || form.kind == TokenForm::Kind::Drag || wheelTurn)
            ++count;
    });
    return count;
}

} // namespace fonted
