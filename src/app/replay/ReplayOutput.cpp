// The runner's outputs: the screen as a PNG and as raw palette indices, and
// the editor's state as one JSON object. Every output is a pure function of
// the screen and the state, so the same run always gives the same bytes.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "app/common/PngImage.h"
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
    const auto palette = displayedPalette(screen);
    const std::optional<std::string> png =
        encodePng(IndexedImage{ScreenWidth, ScreenHeight, screen.pixels, palette}, PngColours::Rgb);
    if (!png) throw std::runtime_error("cannot encode the PNG for " + path);
    writeWholeFile(path, png->data(), png->size());
}

void writeScreenIndices(const Screen& screen, const std::string& path) {
    writeWholeFile(path, screen.pixels.data(), screen.pixels.size());
}

std::string stateJson(const Editor& editor, Ending ended) {
    const Session& session = editor.session;
    const GlyphDecoding& decoding = editor.view.decoding;
    nlohmann::ordered_json state;
    state["currentGlyph"] = session.currentGlyph;
    state["otherGlyph"] = session.otherGlyph;
    state["renderSuppressed"] = editor.view.renderSuppressed;
    state["xOffset"] = realValue(session.pendingTransform.xOffset);
    state["yOffset"] = realValue(session.pendingTransform.yOffset);
    state["mirrorX"] = realValue(session.pendingTransform.mirrorX);
    state["mirrorY"] = realValue(session.pendingTransform.mirrorY);

    nlohmann::ordered_json table = nlohmann::ordered_json::array();
    for (const GlyphRecord& record : editor.document.glyphTable) table.push_back(integers(record));
    state["GlyphTable"] = std::move(table);
    state["PointList"] = {{"X", integers(decoding.pointList.X)},
                          {"Y", integers(decoding.pointList.Y)}};
    state["CommandList"] = integers(decoding.commandList);
    state["FontHeader"] = integers(editor.document.fontHeader.elements);
    state["textCursor"] = {{"row", editor.console.cursorRow},
                           {"column", editor.console.cursorColumn}};
    state["textColour"] = editor.console.textColour;
    state["ended"] = endingName(ended);
    nlohmann::ordered_json errors = nlohmann::ordered_json::array();
    for (const FileFailure& failure : editor.files.reported)
        errors.push_back({{"error", failure.errorNumber}, {"place", failure.place}});
    state["fileErrors"] = std::move(errors);
    if (editor.edit.active) {
        state["editCursor"] = editor.edit.editCursor;
        state["nibblePhase"] = editor.edit.nibblePhase == NibblePhase::High ? "high" : "low";
    }
    state["undoSteps"] = undoCount(editor.history);
    state["redoSteps"] = redoCount(editor.history);
    state["unsavedChanges"] = hasUnsavedChanges(editor);
    state["overwriteQuestion"] = editor.mode == EditorMode::OverwriteQuestion;
    return state.dump() + "\n";
}

} // namespace fonted
