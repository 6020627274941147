#pragma once
// Runs the editor over scripted keys until the keys run out or the editor
// ends: the runner's run, and the one the tests, the fuzz target and the
// benchmarks drive the editor by.
#include <cstddef>
#include <functional>

#include "console/ProgramEnd.h"
#include "shell/Editor.h"
#include "shell/ScriptedPlatform.h"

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

} // namespace fonted
