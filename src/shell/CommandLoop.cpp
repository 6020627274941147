#include "shell/CommandLoop.h"

#include <cstddef>
#include <memory>
#include <utility>

#include "console/ProgramEnd.h"
#include "document/UndoHistory.h"
#include "editor/EditMode.h"
#include "files/RecordFile.h"
#include "shell/FontCommands.h"
#include "shell/GlyphSelection.h"
#include "view/GlyphRedraw.h"
#include "view/ScreenLayout.h"

namespace fonted {

namespace {

constexpr int LastGlyph = GlyphCount - 1; // 124, code 156
// The text colour the main menu leaves, in which the exit question appears.
constexpr int QuestionColour = 1;

// Where the loop goes on after a command.
enum class Then {
    ReadKey,      // back to reading keys; nothing is redrawn
    MainMenu,     // redraw the main menu, then read keys
    Reinitialise, // clear transforms and screen, then the main menu
};

Then stepGlyph(Editor& editor, int step) {
    Session& session = editor.session;
    session.currentGlyph += step;
    session.otherGlyph = session.currentGlyph;
    fullRedraw(editor);
    return Then::MainMenu;
}

// F1: choose the current glyph by its code.
Then chooseByCode(Editor& editor) {
    Session& session = editor.session;
    session.otherGlyph = -1;
    editor.mode = EditorMode::CodePrompt;
    if (!askGlyphCode(editor.console, session, editor.view.grid)) {
        // Abandoned: the glyph shown before stays current and named by the
        // banner; with none chosen yet there is nothing to redraw.
        session.otherGlyph = session.currentGlyph;
        if (session.currentGlyph < 0) return Then::MainMenu;
    }
    redrawGlyph(editor);
    return Then::MainMenu;
}

// F2: copy the glyph of a typed code onto the glyph on the screen: a step of
// the history unless the copy changes nothing.
Then getByCode(Editor& editor) {
    Session& session = editor.session;
    editor.mode = EditorMode::CodePrompt;
    if (askGlyphCode(editor.console, session, editor.view.grid)) {
        openGlyphStep(editor.history, editor.document, session.otherGlyph);
        getGlyph(editor.document.glyphTable, session);
        closeGlyphStep(editor.history, editor.document);
    }
    session.currentGlyph = session.otherGlyph;
    if (session.currentGlyph >= 0) redrawGlyph(editor);
    return Then::MainMenu;
}

// Ctrl+Z and Ctrl+Y: the last change is taken back, or the first one undone
// made again. The glyph it touched becomes current and is shown as "+" shows
// it; after a load's the current glyph stays, or with none the menu is shown
// alone.
Then undoOrRedo(Editor& editor, bool redo) {
    Session& session = editor.session;
    const int touched = redo ? redoStep(editor.history, editor.document)
                             : undoStep(editor.history, editor.document);
    if (touched == NoStep) return Then::ReadKey;
    if (touched != WholeFont) {
        session.currentGlyph = touched;
        session.otherGlyph = touched;
    }
    if (session.currentGlyph < 0) return Then::Reinitialise;
    fullRedraw(editor);
    return Then::MainMenu;
}

Then runCommand(Editor& editor) {
    Console& console = editor.console;
    const Session& session = editor.session;
    const KeyText key = console.lastKey;

    if (key.isCharacter('+')) {
        if (session.currentGlyph < LastGlyph) return stepGlyph(editor, +1);
        return Then::ReadKey;
    }
    if (key.isCharacter('-')) {
        if (session.currentGlyph > 0) return stepGlyph(editor, -1);
        return Then::ReadKey;
    }
    if (console.lastKeyCode == KeyCode::Esc) {
        clearScreen(console);
        askExit(editor);
        return Then::Reinitialise;
    }
    if (console.lastKeyCode == KeyCode::CtrlZ) return undoOrRedo(editor, false);
    if (console.lastKeyCode == KeyCode::CtrlY) return undoOrRedo(editor, true);
    if (key.isExtended(ScanCode::F4)) {
        if (session.currentGlyph < 0) return Then::ReadKey;
        // Between commands the banner names the current glyph, so edit mode's
        // redraws name the glyph it edits.
        runEditMode(console,
                    EditTarget{editor.document, editor.history, editor.view,
                               editor.session.pendingTransform, editor.mode, session.currentGlyph},
                    editor.edit);
        return Then::MainMenu;
    }
    if (key.isExtended(ScanCode::F2)) return getByCode(editor);
    if (key.isExtended(ScanCode::F1)) return chooseByCode(editor);
    if (key.isExtended(ScanCode::F5)) {
        clearScreen(console);
        loadFont(editor);
        return Then::Reinitialise;
    }
    if (key.isExtended(ScanCode::F6)) {
        clearScreen(console);
        saveFont(editor);
        return Then::Reinitialise;
    }
    return Then::ReadKey;
}

// A command, and the way on after a file error: its report is on the screen
// and the font as it was before the command; the next key only acknowledges
// the report, and the loop goes on at the re-initialisation point.
template <typename Command> Then runOrReport(Editor& editor, Command command) {
    try {
        return command();
    } catch (const FileFailure&) {
        editor.mode = EditorMode::FileErrorReport;
        waitKey(editor.console);
        return Then::Reinitialise;
    }
}

Then runCommandOrReport(Editor& editor) {
    return runOrReport(editor, [&editor] { return runCommand(editor); });
}

// The font named at start-up, loaded as F5 loads a typed name.
Then loadFirstFont(Editor& editor, const LineText& name) {
    return runOrReport(editor, [&editor, &name] {
        clearScreen(editor.console);
        loadFontNamed(editor, name);
        return Then::Reinitialise;
    });
}

// The host asks to close the editor. With nothing unsaved the program ends;
// otherwise what was going on has been left (its changes are in the table)
// and the exit question is asked, at which a second request ends it too.
void leaveOnClose(Editor& editor) {
    if (!hasUnsavedChanges(editor)) throw ProgramEnd{};
    Console& console = editor.console;
    // Whatever command was under way is over: the glyph on the screen is
    // the one named by the banner again.
    editor.session.otherGlyph = editor.session.currentGlyph;
    clearScreen(console);
    editor.view.drawingShown = false;
    setColour(console, QuestionColour);
    try {
        askExit(editor);
    } catch (const CloseRequested&) {
        throw ProgramEnd{};
    }
}

} // namespace

void startUp(Editor& editor) {
    Console& console = editor.console;
    editor.document.fontHeader.markNotLoaded();
    setScreenMode(console);
    setColour(console, 1, 3);
    editor.view.grid = StartupGrid;
    for (GlyphRecord& record : editor.document.glyphTable) record[0] = 0;
    editor.session.currentGlyph = -1;
    editor.session.otherGlyph = -1;
    clearHistory(editor.history);
}

void reinitialise(Editor& editor) {
    editor.session.pendingTransform = PendingTransform{};
    editor.view.renderSuppressed = false;
    editor.view.drawingShown = false;
    clearScreen(editor.console);
}

void commandLoop(Editor& editor, const LineText& firstFont) {
    bool firstLoad = firstFont.length > 0;
    for (;;) {
        try {
            reinitialise(editor);
            Then then = Then::MainMenu;
            if (firstLoad) {
                firstLoad = false;
                then = loadFirstFont(editor, firstFont);
            }
            while (then != Then::Reinitialise) {
                if (then == Then::MainMenu) drawMainMenu(editor.console);
                editor.mode = EditorMode::MainScreen;
                waitKey(editor.console);
                then = runCommandOrReport(editor);
            }
        } catch (const CloseRequested&) {
            // Whatever screen read keys is left: the exit question comes
            // next, or the end.
            editor.mode = EditorMode::ExitQuestion;
            leaveOnClose(editor);
        }
    }
}

void askExit(Editor& editor) {
    Console& console = editor.console;
    editor.mode = EditorMode::ExitQuestion;
    moveCursor(console, MessageRow, ExitQuestionColumn);
    printText(console, "Exit (Y/N)?");
    newLine(console);
    waitKey(console);
    if (console.lastKey.isCharacter('y') || console.lastKey.isCharacter('Y')) throw ProgramEnd{};
}

bool hasUnsavedChanges(const Editor& editor) {
    return hasUnsavedSteps(editor.history) || openStepChanges(editor.history, editor.document);
}

bool differsFromFontFile(const Editor& editor) {
    return currentRevision(editor.history) != editor.fontFileRevision ||
           openStepChanges(editor.history, editor.document);
}

const GlyphRecord& currentRecord(const Editor& editor) {
    return editor.document.glyphTable[static_cast<std::size_t>(editor.session.currentGlyph)];
}

GlyphRecord& currentRecord(Editor& editor) {
    return const_cast<GlyphRecord&>(currentRecord(std::as_const(editor)));
}

void redrawGlyph(Editor& editor) {
    redrawGlyph(editor.console, editor.view, currentRecord(editor),
                editor.session.pendingTransform);
}

void fullRedraw(Editor& editor) {
    fullRedraw(editor.console, editor.view, currentRecord(editor), editor.session.pendingTransform,
               editor.session.otherGlyph);
}

void resetEditor(Editor& editor) {
    // Ending the old value and making a new one in its place gives every
    // member, now and later, its fresh value, with no list of them to keep.
    std::destroy_at(&editor);
    std::construct_at(&editor);
}

void runEditor(Editor& editor, const LineText& firstFont) {
    startUp(editor);
    commandLoop(editor, firstFont);
}

} // namespace fonted
