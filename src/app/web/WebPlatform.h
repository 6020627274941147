#pragma once
// The browser host: keys arrive from the page's key handler and pointer
// events from its pointer handler (web/pointer.js); waiting for a key shows
// the screen on the canvas and yields to the page until a key or a pointer
// event comes. While the page shows the glyph view, the view's picture is
// drawn with every screen that differs from the one before, as the window
// draws it; while it is hidden nothing is drawn.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "console/Platform.h"
#include "console/Screen.h"
#include "shell/InputQueue.h"
#include "shell/PointerInput.h"
#include "view/GlyphPicture.h"

namespace fonted {

struct Editor;

class WebPlatform : public Platform {
  public:
    KeyText pollKey() override;
    void waitForEvent(const Screen& screen) override;
    std::uint32_t lastKeyAction() const override { return pointer_.lastKeyAction(); }

    // The editor whose screen is shown: the page is told which of its screens
    // waits for a key, and the pointer's actions are read in its state. None
    // between runs.
    void show(const Editor* editor) {
        editor_ = editor;
        pointer_.attach(editor);
        viewStale_ = true;
    }
    // Called from the page for every key and pointer event. None is ever
    // dropped: the queue grows when it is full, and keeps its room after.
    void pushKey(KeyText key);
    void pushPointer(const PointerEvent& event);
    // True when a press at the pixel of the surface would take a point of
    // the glyph.
    bool overDraggableMarker(int x, int y, Surface surface) const {
        return pointer_.overDraggableMarker(x, y, surface);
    }
    // The page shows the glyph view or hides it. Shown, its picture of the
    // screen last presented is drawn at once (the editor waits for a key),
    // then again with each changed screen.
    void showView(bool shown);
    // Shows the screen on the canvas without waiting. When the screen in use
    // has just become a prompt, a question or a file error's report, the
    // page is also told its text, for a screen reader.
    void present(const Screen& screen);
    // Keys and pointer events handed to the editor since the page opened.
    std::uint64_t itemsTaken() const { return taken_; }

  private:
    static constexpr std::size_t FirstCapacity = 1024;
    // Keys and pointer events in the order they came.
    InputQueue items_{FirstCapacity};
    std::uint64_t taken_ = 0;
    PointerInput pointer_;
    const Editor* editor_ = nullptr;
    // The screen last shown and which of the editor's screens it was (-1
    // for none): the text a prompt adds is read against it.
    Screen shown_;
    int shownInUse_ = -1;
    bool shownCyan_ = false;
    // The glyph view: whether the page shows it, whether its picture must be
    // drawn with the next screen even if unchanged, and the picture, made
    // the first time the view is shown and drawn into again after.
    bool viewShown_ = false;
    bool viewStale_ = true;
    std::unique_ptr<GlyphPicture> picture_;
    void presentView();
};

} // namespace fonted
