// fonted in a web page: the same editor over the browser host.
#include <emscripten.h>

#include <exception>
#include <memory>

#include "app/common/ReportingPlatform.h"
#include "app/web/UnsavedFont.h"
#include "app/web/WebPlatform.h"
#include "base/CodePage437.h"
#include "console/Console.h"
#include "console/ProgramEnd.h"
#include "shell/Editor.h"

namespace {

fonted::WebPlatform platform;
// The editor while it runs, for the page's questions about it.
const fonted::Editor* runningEditor = nullptr;

// Tells the page that the editor has ended (at the exit question), with the
// font as a save would write it when it has unsaved changes (no bytes
// otherwise). A file error does not end it: the report stays on the canvas
// until the next key, as in the window, and goes to the console.
EM_JS(void, fontedEnded, (const char* fileName, const unsigned char* bytes, int length), {
    Module.fontedPage.ended(
        length > 0 ? {name : UTF8ToString(fileName), bytes : HEAPU8.slice(bytes, bytes + length)}
                   : null);
});

// Tells the page that the editor has stopped on a failure, with its reason:
// the page says so over the screen and starts a fresh editor on request.
EM_JS(void, fontedStopped, (const char* reason),
      { Module.fontedPage.stopped(UTF8ToString(reason)); });

// A save writes a temporary file beside the font and renames it over the
// font. The page offers a font for download when the editor has written and
// closed it; so the temporary file's writes and close are kept from it, and
// the rename is passed on as a write and close of the font itself.
// The body is JavaScript, where "=>" is one token: kept from the formatter.
// clang-format off
EM_JS(void, fontedTrackSaves, (), {
    const delegate = FS.trackingDelegate;
    const written = delegate.onWriteToFile;
    const closed = delegate.onCloseFile;
    const temporary = (path) => {
        const name = path.substring(path.lastIndexOf("/") + 1);
        return name.startsWith(".fonted-") && name.endsWith(".tmp");
    };
    delegate.onWriteToFile = (path, bytes) => {
        if (written && !temporary(path)) written(path, bytes);
    };
    delegate.onCloseFile = (path) => {
        if (closed && !temporary(path)) closed(path);
    };
    delegate.onMovePath = (from, to) => {
        if (written && closed && temporary(from)) {
            written(to, 0);
            closed(to);
        }
    };
});
// clang-format on

// One run of a fresh editor, until it ends. The page's file system, with the
// fonts put in and saved, outlives it.
void runOnce() {
    auto editor = std::make_unique<fonted::Editor>();
    fonted::ReportingPlatform reporting(platform, editor->fileErrors);
    editor->console.platform = &reporting;
    platform.show(editor.get());
    runningEditor = editor.get();
    try {
        fonted::runEditor(*editor);
    } catch (const fonted::ProgramEnd&) {
        runningEditor = nullptr;
        platform.show(nullptr);
        // The last screen stays on the canvas.
        platform.present(editor->console.screen);
        if (fonted::hasUnsavedChanges(*editor)) {
            const fonted::FontFileBytes font = fonted::unsavedFontFile(*editor);
            fontedEnded(font.fileName.c_str(), font.bytes.data(),
                        static_cast<int>(font.bytes.size()));
        } else {
            fontedEnded("", nullptr, 0);
        }
    } catch (const std::exception& failure) {
        runningEditor = nullptr;
        platform.show(nullptr);
        fontedStopped(failure.what());
    } catch (...) {
        runningEditor = nullptr;
        platform.show(nullptr);
        fontedStopped("an unknown exception");
    }
}

} // namespace

extern "C" {

// A key from the page: length 1 for a character key, 2 for an extended key
// (the scan code in `second`).
EMSCRIPTEN_KEEPALIVE void fonted_push_key(int first, int second, int length) {
    fonted::KeyText key = length == 2
                              ? fonted::KeyText::extended(static_cast<std::uint8_t>(second))
                              : fonted::KeyText::character(static_cast<std::uint8_t>(first));
    platform.pushKey(key);
}

// A pointer event from the page, at pixel (x, y) of a surface (0 the screen,
// 1 the glyph view): kind 0 a press (`alone` 1 when Shift was held, for the
// pressed point alone), 1 a move, 2 a release; kind 3 a turn of the wheel by
// x steps, positive towards the user.
EMSCRIPTEN_KEEPALIVE void fonted_pointer(int kind, int x, int y, int surface, int alone) {
    using fonted::PointerEvent;
    const fonted::Surface on = surface == 1 ? fonted::Surface::View : fonted::Surface::Screen;
    switch (kind) {
    case 0:
        platform.pushPointer(PointerEvent::press(x, y, on, alone != 0));
        break;
    case 1:
        platform.pushPointer(PointerEvent::move(x, y, on));
        break;
    case 2:
        platform.pushPointer(PointerEvent::release(x, y, on));
        break;
    case 3:
        platform.pushPointer(PointerEvent::wheel(x));
        break;
    default:
        break;
    }
}

// 1 when a press at the pixel of the surface (0 the screen, 1 the glyph view)
// would take a point of the glyph (the page then shows a pointer shape for
// dragging), else 0.
EMSCRIPTEN_KEEPALIVE int fonted_pointer_over(int x, int y, int surface) {
    const fonted::Surface on = surface == 1 ? fonted::Surface::View : fonted::Surface::Screen;
    return platform.overDraggableMarker(x, y, on) ? 1 : 0;
}

// The page shows the glyph view (1) or hides it (0): its picture is drawn
// only while it is shown.
EMSCRIPTEN_KEEPALIVE void fonted_show_view(int shown) {
    platform.showView(shown != 0);
}

// The character code for a Unicode code point, or 0 when the character set has
// none.
EMSCRIPTEN_KEEPALIVE int fonted_code_for_unicode(int codePoint) {
    return fonted::codeForUnicode(static_cast<char32_t>(codePoint));
}

// 1 while the editor runs with changes to the font that were not saved, else
// 0: the page warns before it is closed.
EMSCRIPTEN_KEEPALIVE int fonted_has_unsaved_changes() {
    return runningEditor != nullptr && fonted::hasUnsavedChanges(*runningEditor) ? 1 : 0;
}

// The keys and pointer events the editor has taken since the page opened
// (the page's figures count them).
EMSCRIPTEN_KEEPALIVE double fonted_items_taken() {
    return static_cast<double>(platform.itemsTaken());
}

// Starts the editor again once it has ended (the page calls it
// asynchronously: the run waits for keys).
EMSCRIPTEN_KEEPALIVE void fonted_start_again() {
    runOnce();
}
}

int main() {
    fontedTrackSaves();
    runOnce();
    return 0;
}
