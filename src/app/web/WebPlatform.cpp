#include "app/web/WebPlatform.h"

#include <emscripten.h>

#include <optional>
#include <string>

#include "app/web/ScreenInUse.h"
#include "console/Screen.h"
#include "console/ScreenReader.h"
#include "shell/Editor.h"

// Shows the screen's palette indices on the canvas and tells the page which
// screen waits for a key (a ScreenInUse number, -1 for none).
EM_JS(void, fontedPresentScreen, (const unsigned char* pixels, int backgroundCyan, int screenInUse),
      {
          Module.fontedPage.present(HEAPU8.subarray(pixels, pixels + 64000), backgroundCyan,
                                    screenInUse);
      });

// Shows the glyph view's palette indices on its canvas, in the screen's
// colours (index 0 cyan once the background is).
EM_JS(void, fontedPresentView, (const unsigned char* pixels, int backgroundCyan),
      { Module.fontedPage.presentView(HEAPU8.subarray(pixels, pixels + 65536), backgroundCyan); });

// Tells the page the text of a prompt, a question or a file error's report
// that has just appeared.
EM_JS(void, fontedAnnounce, (const char* text),
      { Module.fontedPage.announce(UTF8ToString(text)); });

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

namespace {

// The screens whose text is told as it appears: the main screen and edit
// mode are told by nothing but their pixels.
bool isTold(int inUse) {
    switch (static_cast<ScreenInUse>(inUse)) {
    case ScreenInUse::CodePrompt:
    case ScreenInUse::LinePrompt:
    case ScreenInUse::ExitQuestion:
    case ScreenInUse::OverwriteQuestion:
    case ScreenInUse::FileErrorReport:
        return true;
    case ScreenInUse::Main:
    case ScreenInUse::EditMode:
        break;
    }
    return false;
}

} // namespace

void WebPlatform::present(const Screen& screen) {
    const int inUse = editor_ != nullptr ? static_cast<int>(screenInUse(*editor_)) : -1;
    fontedPresentScreen(screen.pixels.data(), screen.backgroundCyan ? 1 : 0, inUse);
    // The view follows the screen: drawn again whenever the screen changed.
    if (viewShown_ && editor_ != nullptr &&
        (viewStale_ || screen.backgroundCyan != shownCyan_ || screen.pixels != shown_.pixels)) {
        shownCyan_ = screen.backgroundCyan;
        presentView();
    }
    // Read only when the screen in use changes, never for the keys within
    // one (edit mode, a line being typed).
    if (inUse != shownInUse_ && inUse >= 0 && isTold(inUse)) {
        const std::string text = changedText(screen, shown_);
        if (!text.empty()) fontedAnnounce(text.c_str());
    }
    shown_.pixels = screen.pixels;
    shownCyan_ = screen.backgroundCyan;
    shownInUse_ = inUse;
}

void WebPlatform::showView(bool shown) {
    viewShown_ = shown;
    viewStale_ = true;
    if (!shown) return;
    if (!picture_) picture_ = std::make_unique<GlyphPicture>();
    if (editor_ != nullptr) presentView();
}

// Made by showView before the view is first drawn.
void WebPlatform::presentView() {
    drawGlyphPicture(editor_->view, *picture_);
    fontedPresentView(picture_->pixels.data(), shownCyan_ ? 1 : 0);
    viewStale_ = false;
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
