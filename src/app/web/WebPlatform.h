#pragma once
// The browser host: keys arrive from the page's key handler; waiting for a key
// shows the screen on the canvas and yields to the page until a key comes.
#include <array>
#include <cstddef>

#include "console/Platform.h"

namespace fonted {

struct Editor;

class WebPlatform : public Platform {
  public:
    KeyText pollKey() override;
    void waitForEvent(const Screen& screen) override;

    // The editor whose screen is shown: the page is told which of its screens
    // waits for a key. None between runs.
    void show(const Editor* editor) { editor_ = editor; }
    // Called from the page for every key; keys beyond the buffer's room are
    // dropped (the buffer holds far more than anyone can type ahead).
    void pushKey(KeyText key);
    // Shows the screen on the canvas without waiting.
    void present(const Screen& screen);

  private:
    static constexpr std::size_t Capacity = 1024;
    std::array<KeyText, Capacity> keys_{};
    std::size_t head_ = 0; // next key to hand out
    std::size_t count_ = 0;
    const Editor* editor_ = nullptr;
};

} // namespace fonted
