/*
 * Runs the editor from start-up through its command loop on scripted input, turning the exception
 * that stops it into an outcome.
 */
#include "shell/ScriptedRun.h"

#include "shell/CommandLoop.h"

namespace fonted {

ReplayOutcome runReplay(Editor& editor, ScriptedPlatform& platform,
                        const std::function<void(Editor&)>& prepare) {
    // The editor still holds this pointer after the return.
    editor.console.platform = &platform;
    platform.attach(editor);
    ReplayOutcome outcome;
    try {
        startUp(editor);
        if (prepare) prepare(editor);
        commandLoop(editor);
    } catch (const KeysExhausted&) {
        outcome.ended = Ending::Keys;
    } catch (const ProgramEnd&) {
        outcome.ended = Ending::Exit;
    }
    // Keys already made from a pointer event but still unread are in neither count.
    outcome.keysLeft = platform.keysLeft();
    outcome.pointerActionsLeft = platform.pointerActionsLeft();
    return outcome;
}

const char* endingName(Ending ending) {
    switch (ending) {
    case Ending::Keys:
        return "keys";
    case Ending::Exit:
        return "exit";
    }
    return "keys";
}

} // namespace fonted
