#pragma once
// The whole editor: one value that composes the state of every level, passed
// by reference, so that every run starts from a fresh editor.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console/Console.h"
#include "editor/EditMode.h"
#include "editor/UndoHistory.h"
#include "files/RecordFile.h"
#include "fontfile/FontHeader.h"
#include "glyph/GlyphState.h"

namespace fonted {

struct Editor {
    Console console;
    GlyphState glyphs;
    FontHeader fontHeader;
    RecordFiles files;
    // Every file error reported since start-up, the oldest first.
    std::vector<FileFailure> fileErrors;
    EditState edit;
    UndoHistory history;
    // True while the command loop waits for a command key: the main screen.
    bool waitingForCommand = false;
    // The version of each font file this editor last loaded or saved, by the
    // path its name reached: F6 asks before it replaces one changed since.
    std::map<std::string, FileIdentity, std::less<>> knownFiles;
    // True while F6 waits for the answer to "Changed on disk; overwrite
    // (Y/N)?".
    bool overwriteQuestion = false;
};

// Start-up, then the command loop, until the program ends. Ends by throwing
// ProgramEnd (the exit question, a close request while nothing is unsaved)
// or whatever the platform throws when it has no more keys. File errors do
// not end it: each is in fileErrors.
void runEditor(Editor& editor);

// Makes `editor` exactly what a newly made Editor is, in the storage it
// already has: a caller that runs many editors one after another (the fuzz
// targets) keeps one instead of allocating and zeroing a new one each time.
// References to it stay valid.
void resetEditor(Editor& editor);

// The font has changes that were not saved: since the last save that
// completed, or since start-up when none has.
bool hasUnsavedChanges(const Editor& editor);

} // namespace fonted
