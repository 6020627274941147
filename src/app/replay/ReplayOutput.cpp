// The runner's outputs: the screen as a PNG and as raw palette indices, and
// the editor's state as one JSON object. Every output is a pure function of
// the screen and the state, so the same run always gives the same bytes.
#include <png.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/replay/Replay.h"
#include "console/Palette.h"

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

struct PngBuffer {
    std::vector<unsigned char> bytes;
};

void appendPngBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* buffer = static_cast<PngBuffer*>(png_get_io_ptr(png));
    buffer->bytes.insert(buffer->bytes.end(), data, data + length);
}

void flushNothing(png_structp) {}

using RgbRows = std::array<std::array<png_byte, ScreenWidth * 3>, ScreenHeight>;

// Encodes the rows into the buffer. Only plain locals live here, because
// libpng reports its errors by longjmp. Returns false on an encoder error.
bool encodePng(RgbRows& rows, PngBuffer& buffer) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::array<png_bytep, ScreenHeight> rowPointers{};
    for (int y = 0; y < ScreenHeight; ++y) rowPointers[y] = rows[y].data();
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &buffer, appendPngBytes, flushNothing);
    // Fixed settings, and no time or text chunks: the bytes depend only on
    // the pixels.
    png_set_compression_level(png, 9);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_IHDR(png, info, ScreenWidth, ScreenHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_rows(png, info, rowPointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// A float as the shortest decimal that reads back as the same float, held as
// a double: 0.1f is written 0.1, not 0.10000000149011612.
nlohmann::ordered_json realValue(float value) {
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text - 1, value);
    if (error != std::errc()) return static_cast<double>(value);
    *end = '\0';
    return std::strtod(text, nullptr);
}

template <typename Array> nlohmann::ordered_json integers(const Array& values) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (auto v : values) list.push_back(static_cast<int>(v));
    return list;
}

} // namespace

void writeScreenPng(const Screen& screen, const std::string& path) {
    auto rows = std::make_unique<RgbRows>();
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            const std::uint32_t rgb = displayedColour(screen, screen.at(x, y));
            png_byte* pixel = &(*rows)[y][x * 3];
            pixel[0] = static_cast<png_byte>(rgb >> 16);
            pixel[1] = static_cast<png_byte>(rgb >> 8);
            pixel[2] = static_cast<png_byte>(rgb);
        }
    }
    PngBuffer buffer;
    if (!encodePng(*rows, buffer)) throw std::runtime_error("cannot encode the PNG for " + path);
    writeWholeFile(path, buffer.bytes.data(), buffer.bytes.size());
}

void writeScreenIndices(const Screen& screen, const std::string& path) {
    writeWholeFile(path, screen.pixels.data(), screen.pixels.size());
}

std::string stateJson(const Editor& editor, Ending ended) {
    const GlyphState& glyphs = editor.glyphs;
    nlohmann::ordered_json state;
    state["currentGlyph"] = glyphs.currentGlyph;
    state["otherGlyph"] = glyphs.otherGlyph;
    state["renderSuppressed"] = glyphs.renderSuppressed;
    state["xOffset"] = realValue(glyphs.pendingTransform.xOffset);
    state["yOffset"] = realValue(glyphs.pendingTransform.yOffset);
    state["mirrorX"] = realValue(glyphs.pendingTransform.mirrorX);
    state["mirrorY"] = realValue(glyphs.pendingTransform.mirrorY);

    nlohmann::ordered_json table = nlohmann::ordered_json::array();
    for (const GlyphRecord& record : glyphs.glyphTable) table.push_back(integers(record));
    state["GlyphTable"] = std::move(table);
    state["PointList"] = {{"X", integers(glyphs.pointList.X)}, {"Y", integers(glyphs.pointList.Y)}};
    state["CommandList"] = integers(glyphs.commandList);
    state["FontHeader"] = integers(editor.fontHeader.elements);
    state["textCursor"] = {{"row", editor.console.cursorRow},
                           {"column", editor.console.cursorColumn}};
    state["textColour"] = editor.console.textColour;
    state["ended"] = endingName(ended);
    if (editor.edit.active) {
        state["editCursor"] = editor.edit.editCursor;
        state["nibblePhase"] = editor.edit.nibblePhase == NibblePhase::High ? "high" : "low";
    }
    return state.dump() + "\n";
}

} // namespace fonted
