#include "app/web/WebPlatform.h"

#include <emscripten.h>

#include <optional>
#include <utility>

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
        if (count_ == 0) return std::nullopt;
        const InputItem item = items_[head_];
        head_ = (head_ + 1) % items_.size();
        --count_;
        ++taken_;
        return item;
    });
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
    push(key);
}

void WebPlatform::pushPointer(const PointerEvent& event) {
    push(event);
}

void WebPlatform::push(const InputItem& item) {
    if (count_ == items_.size()) grow();
    items_[(head_ + count_) % items_.size()] = item;
    ++count_;
}

void WebPlatform::grow() {
    std::vector<InputItem> larger(2 * items_.size());
    for (std::size_t i = 0; i < count_; ++i) larger[i] = items_[(head_ + i) % items_.size()];
    items_ = std::move(larger);
    head_ = 0;
}

} // namespace fonted
