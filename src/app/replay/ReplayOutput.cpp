// The runner's outputs: the screen as a PNG and as raw palette indices, and
// the editor's state as one JSON object. Every output is a pure function of
// the screen and the state, so the same run always gives the same bytes.
#include <array>
#include <cerrno>
#include <charconv>
#include <concepts>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/common/PngImage.h"
#include "app/replay/Replay.h"
#include "console/Palette.h"
#include "view/GlyphPicture.h"

namespace fonted {

namespace {

// Writes the bytes to the file, replacing it. Throws std::runtime_error with
// the path and the system's reason when the file cannot be written in full.
void writeWholeFile(const std::string& path, const void* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    const bool written = std::fwrite(data, 1, size, file) == size;
    int savedErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (written && !closed) savedErrno = errno;
    if (!written || !closed)
        throw std::runtime_error("cannot write " + path + ": " + std::strerror(savedErrno));
}

// The state's JSON is written straight into one string, field by field in
// the order they are set, in the compact form of the JSON library's dump: no
// spaces, integers in decimal, reals as the library writes a double. Only the
// four reals go through the library; nothing else builds a tree of values.

// A float as the shortest decimal that reads back as the same float, held as
// a double: 0.1f is written 0.1, not 0.10000000149011612.
struct Real {
    double value = 0;
};
Real realValue(float value) {
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text - 1, value);
    if (error != std::errc()) return {static_cast<double>(value)};
    *end = '\0';
    return {std::strtod(text, nullptr)};
}

// The 16-bit integers of an array of the state, as one JSON array.
struct Integers {
    std::span<const std::int16_t> values;
};
template <typename Array> Integers integers(const Array& values) {
    return {std::span<const std::int16_t>(values)};
}

// A JSON array of `map(item)` for each item of a range.
template <typename Range, typename Map> struct EachOf {
    const Range& range;
    Map map;
};
template <typename Range, typename Map> EachOf<Range, Map> eachOf(const Range& range, Map map) {
    return {range, map};
}

using IntegerMember = std::pair<std::string_view, int>;
using IntegersMember = std::pair<std::string_view, Integers>;

void put(std::string& out, bool value) {
    out += value ? "true" : "false";
}
template <typename Integer>
requires(std::integral<Integer> && !std::same_as<Integer, bool>) void put(std::string& out,
                                                                          Integer value) {
    char text[24];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    out.append(text, end);
}
// The names and words of the state are plain ASCII: only the quote, the
// backslash and control codes need escapes.
void put(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            constexpr char Hex[] = "0123456789abcdef";
            out += "\\u00";
            out += Hex[byte >> 4];
            out += Hex[byte & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}
void put(std::string& out, const char* text) {
    put(out, std::string_view(text));
}
void put(std::string& out, Real real) {
    out += nlohmann::json(real.value).dump();
}
void put(std::string& out, Integers list) {
    // At most 6 characters and a comma for each 16-bit value.
    const std::size_t at = out.size();
    out.resize(at + list.values.size() * 7 + 2);
    char* p = out.data() + at;
    *p++ = '[';
    for (std::size_t i = 0; i < list.values.size(); ++i) {
        if (i > 0) *p++ = ',';
        p = std::to_chars(p, p + 6, list.values[i]).ptr;
    }
    *p++ = ']';
    out.resize(static_cast<std::size_t>(p - out.data()));
}
template <typename Member> void putObject(std::string& out, std::span<const Member> members) {
    out += '{';
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i > 0) out += ',';
        put(out, members[i].first);
        out += ':';
        put(out, members[i].second);
    }
    out += '}';
}
void put(std::string& out, std::initializer_list<IntegerMember> members) {
    putObject<IntegerMember>(out, members);
}
void put(std::string& out, std::initializer_list<IntegersMember> members) {
    putObject<IntegersMember>(out, members);
}
template <std::size_t Count>
void put(std::string& out, const std::array<IntegerMember, Count>& members) {
    putObject<IntegerMember>(out, members);
}
template <typename Range, typename Map> void put(std::string& out, const EachOf<Range, Map>& list) {
    out += '[';
    bool first = true;
    for (const auto& item : list.range) {
        if (!first) out += ',';
        first = false;
        put(out, list.map(item));
    }
    out += ']';
}

// One JSON object, written as its fields are set: state["name"] = value.
class JsonObject {
  public:
    class Field {
      public:
        explicit Field(std::string& out) : out_(out) {}
        template <typename Value> void operator=(const Value& value) { put(out_, value); }
        void operator=(std::initializer_list<IntegerMember> members) { put(out_, members); }
        void operator=(std::initializer_list<IntegersMember> members) { put(out_, members); }

      private:
        std::string& out_;
    };

    explicit JsonObject(std::size_t sizeHint) {
        out_.reserve(sizeHint);
        out_ += '{';
    }
    Field operator[](std::string_view name) {
        if (out_.size() > 1) out_ += ',';
        put(out_, name);
        out_ += ':';
        return Field(out_);
    }
    // The object, closed, and a newline.
    std::string finish() && {
        out_ += "}\n";
        return std::move(out_);
    }

  private:
    std::string out_;
};

} // namespace

void writeScreenPng(const Screen& screen, const std::string& path) {
    const auto palette = displayedPalette(screen);
    const std::optional<std::string> png = encodePng(
        IndexedImage{ScreenWidth, ScreenHeight, screen.pixels, palette}, PngColours::Palette);
    if (!png) throw std::runtime_error("cannot encode the PNG for " + path);
    writeWholeFile(path, png->data(), png->size());
}

void writeViewPng(const Editor& editor, const std::string& path) {
    // Drawn only when asked for, once, after the run: a run without --view
    // spends nothing on it.
    const auto picture = std::make_unique<GlyphPicture>();
    drawGlyphPicture(editor.view, *picture);
    const auto palette = displayedPalette(editor.console.screen);
    const std::optional<std::string> png = encodePng(
        IndexedImage{PictureSize, PictureSize, picture->pixels, palette}, PngColours::Palette);
    if (!png) throw std::runtime_error("cannot encode the PNG for " + path);
    writeWholeFile(path, png->data(), png->size());
}

void writeScreenIndices(const Screen& screen, const std::string& path) {
    writeWholeFile(path, screen.pixels.data(), screen.pixels.size());
}

std::string stateJson(const Editor& editor, Ending ended) {
    const Session& session = editor.session;
    const GlyphDecoding& decoding = editor.view.decoding;
    // The glyph table's numbers are most of it: up to 7 characters each.
    JsonObject state(sizeof(GlyphTable) / sizeof(std::int16_t) * 7 + 16384);
    state["currentGlyph"] = session.currentGlyph;
    state["otherGlyph"] = session.otherGlyph;
    state["renderSuppressed"] = editor.view.renderSuppressed;
    state["xOffset"] = realValue(session.pendingTransform.xOffset);
    state["yOffset"] = realValue(session.pendingTransform.yOffset);
    state["mirrorX"] = realValue(session.pendingTransform.mirrorX);
    state["mirrorY"] = realValue(session.pendingTransform.mirrorY);

    state["GlyphTable"] = eachOf(editor.document.glyphTable,
                                 [](const GlyphRecord& record) { return integers(record); });
    state["PointList"] = {{"X", integers(decoding.pointList.X)},
                          {"Y", integers(decoding.pointList.Y)}};
    state["CommandList"] = integers(decoding.commandList);
    state["FontHeader"] = integers(editor.document.fontHeader.elements);
    state["textCursor"] = {{"row", editor.console.cursorRow},
                           {"column", editor.console.cursorColumn}};
    state["textColour"] = editor.console.textColour;
    state["ended"] = endingName(ended);
    state["fileErrors"] = eachOf(editor.fileErrors, [](const FileFailure& failure) {
        return std::array<IntegerMember, 2>{
            {{"error", failure.errorNumber}, {"place", failure.place}}};
    });
    if (editor.edit.active) {
        state["editCursor"] = editor.edit.editCursor;
        state["nibblePhase"] = editor.edit.nibblePhase == NibblePhase::High ? "high" : "low";
    }
    state["undoSteps"] = undoCount(editor.history);
    state["redoSteps"] = redoCount(editor.history);
    state["unsavedChanges"] = hasUnsavedChanges(editor);
    state["overwriteQuestion"] = editor.mode == EditorMode::OverwriteQuestion;
    return std::move(state).finish();
}

} // namespace fonted
