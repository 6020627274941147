#pragma once
// Runs the editor over scripted keys until the keys run out or the editor
// ends, and writes what the screen and the state hold.
#include <cstddef>
#include <functional>
#include <string>

#include "app/replay/ScriptedPlatform.h"
#include "console/ProgramEnd.h"
#include "shell/Editor.h"

namespace fonted {

// How a run ended: its keys ran out, or "Y" at the exit question. File
// errors do not end a run; they are in editor.fileErrors.
enum class Ending { Keys, Exit };

struct ReplayOutcome {
    Ending ended = Ending::Keys;
    std::size_t keysLeft = 0;           // keys not read when the run ended
    std::size_t pointerActionsLeft = 0; // clicks, drags and wheel turns not taken
};

// Start-up, then (optionally) `prepare` on the fresh editor, then the command
// loop over the platform's keys. The editor is attached to the platform here.
ReplayOutcome runReplay(Editor& editor, ScriptedPlatform& platform,
                        const std::function<void(Editor&)>& prepare = {});

// "keys" or "exit".
const char* endingName(Ending ending);

// Outputs.
// A PNG of 320 x 200 pixels in the displayed colours.
void writeScreenPng(const Screen& screen, const std::string& path);
// The 64,000 palette indices, rows top to bottom.
void writeScreenIndices(const Screen& screen, const std::string& path);
// The state as one JSON object; "fileErrors" lists the file errors of the
// run in the order they happened.
std::string stateJson(const Editor& editor, Ending ended);

} // namespace fonted
