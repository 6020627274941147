#pragma once
// What the runner writes of a run: the screen and the state.
#include <string>

#include "shell/Editor.h"
#include "shell/ScriptedRun.h"

namespace fonted {

// Outputs.
// A PNG of 320 x 200 pixels in the displayed colours.
void writeScreenPng(const Screen& screen, const std::string& path);
// A PNG of the glyph view's 256 x 256 pixels, drawn from the view's state
// (the last redraw's decoding) in the screen's displayed colours.
void writeViewPng(const Editor& editor, const std::string& path);
// The 64,000 palette indices, rows top to bottom.
void writeScreenIndices(const Screen& screen, const std::string& path);
// The state as one JSON object; "fileErrors" lists the file errors of the
// run in the order they happened.
std::string stateJson(const Editor& editor, Ending ended);

} // namespace fonted
