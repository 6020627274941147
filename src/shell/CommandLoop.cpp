#include "shell/CommandLoop.h"

#include "console/ProgramEnd.h"
#include "editor/EditMode.h"
#include "shell/FontCommands.h"
#include "shell/GlyphSelection.h"
#include "view/GlyphRedraw.h"
#include "view/ScreenLayout.h"

namespace fonted {

namespace {

constexpr int LastGlyph = GlyphCount - 1; // 124, code 156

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

// F2: copy the glyph of a typed code onto the glyph on the screen.
Then getByCode(Editor& editor) {
    GlyphState& glyphs = editor.glyphs;
    if (askGlyphCode(editor.console, glyphs)) getGlyph(glyphs);
    glyphs.currentGlyph = glyphs.otherGlyph;
    if (glyphs.currentGlyph >= 0) redrawGlyph(glyphs, editor.console);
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
    if (key.isExtended(ScanCode::F4)) {
        if (glyphs.currentGlyph < 0) return Then::ReadKey;
        runEditMode(console, glyphs, editor.edit);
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
}

void reinitialise(Editor& editor) {
    editor.glyphs.pendingTransform = PendingTransform{};
    editor.glyphs.renderSuppressed = false;
    editor.glyphs.drawingShown = false;
    clearScreen(editor.console);
}

void commandLoop(Editor& editor) {
    for (;;) {
        reinitialise(editor);
        Then then = Then::MainMenu;
        while (then != Then::Reinitialise) {
            if (then == Then::MainMenu) drawMainMenu(editor.console);
            editor.waitingForCommand = true;
            waitKey(editor.console);
            editor.waitingForCommand = false;
            then = runCommand(editor);
        }
    }
}

void askExit(Console& console) {
    moveCursor(console, MessageRow, ExitQuestionColumn);
    printText(console, "Exit (Y/N)?");
    newLine(console);
    waitKey(console);
    if (console.lastKey.isCharacter('y') || console.lastKey.isCharacter('Y'))
        throw ProgramEnd{ProgramEnd::Reason::Exit, 0, 0};
}

void runEditor(Editor& editor) {
    startUp(editor);
    commandLoop(editor);
}

} // namespace fonted
