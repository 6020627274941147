#include "app/web/WebPlatform.h"

#include <emscripten.h>

#include "app/web/ScreenInUse.h"
#include "console/Screen.h"
#include "shell/Editor.h"

// Shows the screen's palette indices on the canvas and tells the page which
// screen waits for a key (a ScreenInUse number, -1 for none).
EM_JS(void, fontedPresentScreen, (const unsigned char* pixels, int backgroundCyan, int screenInUse),
      {
          Module.fontedPage.present(HEAPU8.subarray(pixels, pixels + 64000), backgroundCyan,
                                    screenInUse);
      });

// Yields to the page until the next key arrives; no polling.
EM_ASYNC_JS(void, fontedWaitForKey, (), { await Module.fontedPage.nextKeyArrived(); });

namespace fonted {

KeyText WebPlatform::pollKey() {
    if (count_ == 0) return KeyText{};
    KeyText key = keys_[head_];
    head_ = (head_ + 1) % Capacity;
    --count_;
    return key;
}

void WebPlatform::present(const Screen& screen) {
    const int inUse = editor_ != nullptr ? static_cast<int>(screenInUse(*editor_)) : -1;
    fontedPresentScreen(screen.pixels.data(), screen.backgroundCyan ? 1 : 0, inUse);
}

void WebPlatform::waitForEvent(const Screen& screen) {
    present(screen);
    if (count_ == 0) fontedWaitForKey();
}

void WebPlatform::pushKey(KeyText key) {
    if (count_ == Capacity) return;
    keys_[(head_ + count_) % Capacity] = key;
    ++count_;
}

} // namespace fonted
