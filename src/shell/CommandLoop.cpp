#include "shell/CommandLoop.h"

#include <memory>
#include <span>

#include "console/ProgramEnd.h"
#include "editor/EditMode.h"
#include "editor/UndoHistory.h"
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
    GlyphState& glyphs = editor.glyphs;
    glyphs.currentGlyph += step;
    glyphs.otherGlyph = glyphs.currentGlyph;
    drawCodeBanner(editor.console, glyphs);
    redrawGlyph(glyphs, editor.console);
    return Then::MainMenu;
}

// F1: choose the current glyph by its code.
Then chooseByCode(Editor& editor) {
    GlyphState& glyphs = editor.glyphs;
    glyphs.otherGlyph = -1;
    if (!askGlyphCode(editor.console, glyphs)) {
        // Abandoned: the glyph shown before stays current and named by the
        // banner; with none chosen yet there is nothing to redraw.
        glyphs.otherGlyph = glyphs.currentGlyph;
        if (glyphs.currentGlyph < 0) return Then::MainMenu;
    }
    redrawGlyph(glyphs, editor.console);
    return Then::MainMenu;
}

// F2: copy the glyph of a typed code onto the glyph on the screen: a step of
// the history unless the copy changes nothing.
Then getByCode(Editor& editor) {
    GlyphState& glyphs = editor.glyphs;
    if (askGlyphCode(editor.console, glyphs)) {
        openGlyphStep(editor.history, glyphs.glyphTable, glyphs.otherGlyph);
        getGlyph(glyphs);
        closeGlyphStep(editor.history, glyphs.glyphTable);
    }
    glyphs.currentGlyph = glyphs.otherGlyph;
    if (glyphs.currentGlyph >= 0) redrawGlyph(glyphs, editor.console);
    return Then::MainMenu;
}

std::span<std::int16_t> headerWords(Editor& editor) {
    return editor.fontHeader.elements;
}

// Ctrl+Z and Ctrl+Y: the last change is taken back, or the first one undone
// made again. The glyph it touched becomes current and is shown as "+" shows
// it; after a load's the current glyph stays, or with none the menu is shown
// alone.
Then undoOrRedo(Editor& editor, bool redo) {
    GlyphState& glyphs = editor.glyphs;
    const int touched = redo ? redoStep(editor.history, glyphs.glyphTable, headerWords(editor))
                             : undoStep(editor.history, glyphs.glyphTable, headerWords(editor));
    if (touched == NoStep) return Then::ReadKey;
    if (touched != WholeFont) {
        glyphs.currentGlyph = touched;
        glyphs.otherGlyph = touched;
    }
    if (glyphs.currentGlyph < 0) return Then::Reinitialise;
    drawCodeBanner(editor.console, glyphs);
    redrawGlyph(glyphs, editor.console);
    return Then::MainMenu;
}

Then runCommand(Editor& editor) {
    Console& console = editor.console;
    GlyphState& glyphs = editor.glyphs;
    const KeyText key = console.lastKey;

    if (key.isCharacter('+')) {
        if (glyphs.currentGlyph < LastGlyph) return stepGlyph(editor, +1);
        return Then::ReadKey;
    }
    if (key.isCharacter('-')) {
        if (glyphs.currentGlyph > 0) return stepGlyph(editor, -1);
        return Then::ReadKey;
    }
    if (console.lastKeyCode == KeyCode::Esc) {
        clearScreen(console);
        askExit(console);
        return Then::Reinitialise;
    }
    if (console.lastKeyCode == KeyCode::CtrlZ) return undoOrRedo(editor, false);
    if (console.lastKeyCode == KeyCode::CtrlY) return undoOrRedo(editor, true);
    if (key.isExtended(ScanCode::F4)) {
        if (glyphs.currentGlyph < 0) return Then::ReadKey;
        runEditMode(console, glyphs, editor.edit, FontUndo{editor.history, headerWords(editor)});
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
Then runCommandOrReport(Editor& editor) {
    try {
        return runCommand(editor);
    } catch (const FileFailure&) {
        waitKey(editor.console);
        return Then::Reinitialise;
    }
}

// The host asks to close the editor. With nothing unsaved the program ends;
// otherwise what was going on has been left (its changes are in the table)
// and the exit question is asked, at which a second request ends it too.
void leaveOnClose(Editor& editor) {
    if (!hasUnsavedChanges(editor)) throw ProgramEnd{};
    Console& console = editor.console;
    // Whatever command was under way is over: the glyph on the screen is
    // the one named by the banner again.
    editor.glyphs.otherGlyph = editor.glyphs.currentGlyph;
    clearScreen(console);
    editor.glyphs.drawingShown = false;
    setColour(console, QuestionColour);
    try {
        askExit(console);
    } catch (const CloseRequested&) {
        throw ProgramEnd{};
    }
}

} // namespace

void startUp(Editor& editor) {
    Console& console = editor.console;
    GlyphState& glyphs = editor.glyphs;
    editor.fontHeader.markNotLoaded();
    setScreenMode(console);
    setColour(console, 1, 3);
    glyphs.grid = StartupGrid;
    for (GlyphRecord& record : glyphs.glyphTable) record[0] = 0;
    glyphs.currentGlyph = -1;
    glyphs.otherGlyph = -1;
    clearHistory(editor.history);
}

void reinitialise(Editor& editor) {
    editor.glyphs.pendingTransform = PendingTransform{};
    editor.glyphs.renderSuppressed = false;
    editor.glyphs.drawingShown = false;
    clearScreen(editor.console);
}

void commandLoop(Editor& editor) {
    for (;;) {
        try {
            reinitialise(editor);
            Then then = Then::MainMenu;
            while (then != Then::Reinitialise) {
                if (then == Then::MainMenu) drawMainMenu(editor.console);
                editor.waitingForCommand = true;
                waitKey(editor.console);
                editor.waitingForCommand = false;
                then = runCommandOrReport(editor);
            }
        } catch (const CloseRequested&) {
            // The exit question comes next: no longer the main screen.
            editor.waitingForCommand = false;
            leaveOnClose(editor);
        }
    }
}

void askExit(Console& console) {
    moveCursor(console, MessageRow, ExitQuestionColumn);
    printText(console, "Exit (Y/N)?");
    newLine(console);
    waitKey(console);
    if (console.lastKey.isCharacter('y') || console.lastKey.isCharacter('Y')) throw ProgramEnd{};
}

bool hasUnsavedChanges(const Editor& editor) {
    return hasUnsavedSteps(editor.history) ||
           openStepChanges(editor.history, editor.glyphs.glyphTable);
}

void resetEditor(Editor& editor) {
    // Ending the old value and making a new one in its place gives every
    // member, now and later, its fresh value, with no list of them to keep.
    std::destroy_at(&editor);
    std::construct_at(&editor);
}

void runEditor(Editor& editor) {
    startUp(editor);
    commandLoop(editor);
}

} // namespace fonted
