#pragma once
// The editor's host in an SDL2 window: the keyboard as key texts, the pointer
// (mouse, pen or touch) as the keys its actions stand for, and the screen
// scaled by the largest whole factor that fits, centred on a border in the
// displayed colour 0. The window's title names the font file and marks its
// changes; F12 shows and hides the key reference of the screen in use.
#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/window/KeyReference.h"
#include "app/window/WindowLayout.h"
#include "app/window/WindowTitle.h"

#include "app/window/ViewPane.h"
#include "console/Platform.h"
#include "console/Screen.h"
#include "shell/InputQueue.h"
#include "shell/PointerInput.h"
#include "view/GridMapping.h"

namespace fonted {

class WindowPlatform : public Platform {
  public:
    // Opens the window; throws std::runtime_error when SDL cannot.
    WindowPlatform();
    ~WindowPlatform() override;
    WindowPlatform(const WindowPlatform&) = delete;
    WindowPlatform& operator=(const WindowPlatform&) = delete;

    // The editor whose state the pointer's actions, the title and the key
    // reference are read from.
    void attach(const Editor& editor) {
        pointer_.attach(&editor);
        editor_ = &editor;
    }

    // The oldest key typed (or given by the pointer) and not yet read, after
    // taking in whatever the window has received. Closing the window comes as
    // a close request, in order with the keys typed before it.
    KeyText pollKey() override;
    // Presents the screen if it changed or the window needs it, shows the
    // pointer's shape, then sleeps until the window receives an event.
    void waitForEvent(const Screen& screen) override;
    std::uint32_t lastKeyAction() const override { return pointer_.lastKeyAction(); }

  private:
    // Room for the keys of several text events: a key typed is never lost,
    // since events stay in SDL's queue while the buffer has no room.
    static constexpr std::size_t BufferSize = 256;
    static constexpr std::size_t MaxKeysPerEvent = SDL_TEXTINPUTEVENT_TEXT_SIZE;

    void takeEvents();
    void handleEvent(const SDL_Event& event);
    void handleKeyDown(const SDL_KeyboardEvent& key);
    void handleText(const SDL_TextInputEvent& text);
    void handlePointer(const SDL_Event& event);
    // The screen's and the view's places in the window's drawable area, and
    // the key reference's.
    WindowLayout layout() const;
    // The pixel of the surface under a point of the window (in window
    // coordinates); outside it when the point is beside it or off the window.
    PixelPoint pixelAt(Surface surface, int windowX, int windowY) const;
    // The surface a press at that point of the window is on: the view when
    // it is shown and the point is on it, the screen otherwise.
    Surface surfaceAt(int windowX, int windowY) const;
    void toggleView();
    void showPointerShape();
    void toggleFullScreen();
    void coverDisplay();
    void createTexture();
    void present(const Screen& screen);
    // The title for the editor's font, set when it changes.
    void showTitle();
    // The reference of the screen in use, drawn again when that screen
    // changes; true when it was.
    bool updateReference();

    const Editor* editor_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    ViewPane view_;
    SDL_Texture* referenceTexture_ = nullptr;

    // Keys and pointer events in the order they came.
    InputQueue items_{BufferSize};
    PointerInput pointer_;
    // The left button (or a pen or a finger) is down, the surface it went
    // down on (its moves and release are in that surface's pixels), and the
    // pixel of its last event.
    bool pressed_ = false;
    Surface pressedOn_ = Surface::Screen;
    PixelPoint pressedAt_{-1, -1};
    // Where the pointer was last seen over the window, in window coordinates.
    bool pointerInside_ = false;
    int pointerX_ = 0;
    int pointerY_ = 0;
    SDL_Cursor* arrowShape_ = nullptr;
    SDL_Cursor* dragShape_ = nullptr;
    bool dragShapeShown_ = false;
    // The text input that follows a key the window keeps for itself
    // (Alt+Enter) belongs to that key and is dropped.
    bool dropText_ = false;
    // The key reference is shown (F12), and the screen whose keys it shows.
    bool referenceShown_ = false;
    const KeyTable* referenceTable_ = nullptr;
    std::unique_ptr<ReferenceText> referenceText_ = std::make_unique<ReferenceText>();
    std::unique_ptr<ReferencePixels> referencePixels_ = std::make_unique<ReferencePixels>();
    TitleText title_;
    // The window's place and size before it went full screen, and whether it
    // covers the display itself (with no window manager to ask).
    int windowedX_ = 0;
    int windowedY_ = 0;
    int windowedWidth_ = 0;
    int windowedHeight_ = 0;
    bool coveringDisplay_ = false;

    // What the window last showed, so that an unchanged screen is not drawn
    // again; `stale_` forces the next presentation (expose, resize).
    std::array<std::uint8_t, ScreenWidth * ScreenHeight> shown_{};
    bool shownCyan_ = false;
    bool stale_ = true;
    std::array<std::uint32_t, ScreenWidth * ScreenHeight> frame_{};
};

} // namespace fonted
