#pragma once
// Test support: a fresh editor over scripted keys, read back through its
// screen and state.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/ScreenReader.h"
#include "shell/KeyScript.h"
#include "shell/ScriptedRun.h"

namespace fonted::testing {

struct EditorRun {
    std::unique_ptr<ScriptedPlatform> platform;
    std::unique_ptr<Editor> editor;
    ReplayOutcome outcome;

    const Screen& screen() const { return editor->console.screen; }
    Session& session() { return editor->session; }
    GlyphView& view() { return editor->view; }
    GlyphRecord& record(int index) { return editor->document.glyphTable[index]; }
    std::string row(int r) const { return rowText(editor->console.screen, r); }
    int pixel(int x, int y) const { return editor->console.screen.at(x, y); }
};

// Runs the editor over the keys of a script (replay token syntax, pointer
// tokens included). `prepare`
// runs right after start-up, before the first key: tests put glyphs into the
// table there.
inline EditorRun runKeys(std::string_view script, const std::function<void(Editor&)>& prepare = {},
                         const std::string& workingDirectory = {}) {
    EditorRun run;
    run.platform = std::make_unique<ScriptedPlatform>(scriptItems(script));
    run.editor = std::make_unique<Editor>();
    run.editor->files.workingDirectory = workingDirectory;
    run.outcome = runReplay(*run.editor, *run.platform, prepare);
    return run;
}

// Puts a glyph into record `index`: byte count = number of bytes, the bytes
// in slots 1 on.
inline void setGlyph(Editor& editor, int index, std::initializer_list<int> bytes) {
    GlyphRecord& record = editor.document.glyphTable[index];
    int slot = 1;
    for (int b : bytes) record[slot++] = static_cast<std::int16_t>(b);
    record[0] = static_cast<std::int16_t>(bytes.size());
}

} // namespace fonted::testing
