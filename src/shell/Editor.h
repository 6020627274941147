#pragma once
// The whole editor: one value that composes the state of every level, passed
// by reference, so that every run starts from a fresh editor.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/FixedText.h"
#include "console/Console.h"
#include "console/LineEntry.h"
#include "document/FontDocument.h"
#include "document/UndoHistory.h"
#include "editor/EditMode.h"
#include "editor/EditorMode.h"
#include "files/RecordFile.h"
#include "shell/Session.h"
#include "view/GlyphView.h"

namespace fonted {

// The longest file name the title keeps (a directory's limit).
inline constexpr std::size_t FontFileNameLimit = 255;

struct Editor {
    Console console;
    FontDocument document;
    Session session;
    GlyphView view;
    RecordFiles files;
    // Every file error reported since start-up, the oldest first.
    std::vector<FileFailure> fileErrors;
    EditState edit;
    UndoHistory history;
    // The screen that reads the next key.
    EditorMode mode = EditorMode::MainScreen;
    // The version of each font file this editor last loaded or saved, by the
    // path its name reached: F6 asks before it replaces one changed since.
    std::map<std::string, FileIdentity, std::less<>> knownFiles;
    // The file of the font last loaded or saved by a command that completed
    // (its own name, the last part of the path the typed name reached; empty
    // before any), and the revision of the font in memory then: the window's
    // title names it and marks the changes made since.
    FixedText<FontFileNameLimit> fontFile;
    std::uint64_t fontFileRevision = 0;
};

// Start-up, then the command loop, until the program ends. Ends by throwing
// ProgramEnd (the exit question, a close request while nothing is unsaved)
// or whatever the platform throws when it has no more keys. File errors do
// not end it: each is in fileErrors. A first font named is loaded right after
// start-up, as F5 loads that name (a file error is reported on the screen).
void runEditor(Editor& editor, const LineText& firstFont = {});

// The current glyph's record (currentGlyph must be 0..124).
GlyphRecord& currentRecord(Editor& editor);
const GlyphRecord& currentRecord(const Editor& editor);

// redrawGlyph and fullRedraw of the view for the current glyph, the banner
// naming otherGlyph.
void redrawGlyph(Editor& editor);
void fullRedraw(Editor& editor);

// Makes `editor` exactly what a newly made Editor is, in the storage it
// already has: a caller that runs many editors one after another (the fuzz
// targets) keeps one instead of allocating and zeroing a new one each time.
// References to it stay valid.
void resetEditor(Editor& editor);

// The font has changes that were not saved: since the last save that
// completed, or since start-up when none has.
bool hasUnsavedChanges(const Editor& editor);

// The font in memory differs from the one last loaded or saved by a command
// that completed (before any, from the empty font at start-up): a change
// undone back to that font leaves none, and a byte typed half is one.
bool differsFromFontFile(const Editor& editor);

} // namespace fonted
