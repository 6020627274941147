#include "app/web/WebPlatform.h"

#include <emscripten.h>

#include <optional>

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

// Yields to the page until the next key or pointer event arrives; no polling.
EM_ASYNC_JS(void, fontedWaitForKey, (), { await Module.fontedPage.nextKeyArrived(); });

namespace fonted {

KeyText WebPlatform::pollKey() {
    return pointer_.nextKey([this]() -> std::optional<InputItem> {
        std::optional<InputItem> item = items_.pop();
        if (item) ++taken_;
        return item;
    });
}

void WebPlatform::present(const Screen& screen) {
    const int inUse = editor_ != nullptr ? static_cast<int>(screenInUse(*editor_)) : -1;
    fontedPresentScreen(screen.pixels.data(), screen.backgroundCyan ? 1 : 0, inUse);
}

void WebPlatform::waitForEvent(const Screen& screen) {
    present(screen);
    if (items_.empty()) fontedWaitForKey();
}

void WebPlatform::pushKey(KeyText key) {
    items_.push(key);
}

void WebPlatform::pushPointer(const PointerEvent& event) {
    items_.push(event);
}

} // namespace fonted
