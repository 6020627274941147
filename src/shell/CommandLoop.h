#pragma once
// Start-up, the re-initialisation point, the command loop and the exit
// question.
#include "console/LineEntry.h"
#include "shell/Editor.h"

namespace fonted {

void startUp(Editor& editor);
// Clears the pending transforms, renderSuppressed and the screen (with the
// drawing on it).
void reinitialise(Editor& editor);
// Reads and carries out commands until the program ends. After a file error
// (its report on the screen) it waits for a key and goes on at the
// re-initialisation point. A close request from the host ends the program at
// once when nothing is unsaved; otherwise whatever was going on is left, every
// change kept, for the exit question, at which a second close request ends the
// program too.
// A first font named (firstFont not empty) is loaded before the main menu is
// first shown, as F5 loads that name.
void commandLoop(Editor& editor, const LineText& firstFont = {});
// "Exit (Y/N)?": ends the program on "Y" or "y", returns on any other key.
void askExit(Editor& editor);

} // namespace fonted
