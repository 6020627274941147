#pragma once
// The editor's host in an SDL2 window: the keyboard as key texts, and the
// screen scaled by the largest whole factor that fits, centred on a border in
// the displayed colour 0.
#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/Platform.h"
#include "console/Screen.h"

namespace fonted {

class WindowPlatform : public Platform {
  public:
    // Opens the window; throws std::runtime_error when SDL cannot.
    WindowPlatform();
    ~WindowPlatform() override;
    WindowPlatform(const WindowPlatform&) = delete;
    WindowPlatform& operator=(const WindowPlatform&) = delete;

    // The oldest key typed and not yet read, after taking in whatever the
    // window has received. Closing the window comes as a close request, in
    // order with the keys typed before it.
    KeyText pollKey() override;
    // Presents the screen if it changed or the window needs it, then sleeps
    // until the window receives an event.
    void waitForEvent(const Screen& screen) override;

    // Forgets every key typed so far, read or not.
    void discardKeys();

  private:
    // Room for the keys of several text events: a key typed is never lost,
    // since events stay in SDL's queue while the buffer has no room.
    static constexpr std::size_t BufferSize = 256;
    static constexpr std::size_t MaxKeysPerEvent = SDL_TEXTINPUTEVENT_TEXT_SIZE;

    void takeEvents();
    void handleEvent(const SDL_Event& event);
    void handleKeyDown(const SDL_KeyboardEvent& key);
    void handleText(const SDL_TextInputEvent& text);
    void push(KeyText key);
    std::size_t room() const { return BufferSize - count_; }
    void toggleFullScreen();
    void createTexture();
    void present(const Screen& screen);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;

    std::array<KeyText, BufferSize> keys_{};
    std::size_t first_ = 0; // index of the oldest key
    std::size_t count_ = 0;
    // The text input that follows a key the window keeps for itself
    // (Alt+Enter) belongs to that key and is dropped.
    bool dropText_ = false;
    // The window's size before it went full screen.
    int windowedWidth_ = 0;
    int windowedHeight_ = 0;

    // What the window last showed, so that an unchanged screen is not drawn
    // again; `stale_` forces the next presentation (expose, resize).
    std::array<std::uint8_t, ScreenWidth * ScreenHeight> shown_{};
    bool shownCyan_ = false;
    bool stale_ = true;
    std::array<std::uint32_t, ScreenWidth * ScreenHeight> frame_{};
};

} // namespace fonted
