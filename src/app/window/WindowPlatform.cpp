#include "app/window/WindowPlatform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/window/TextInput.h"
#include "app/window/WindowManager.h"
#include "console/Palette.h"

namespace fonted {

namespace {

[[noreturn]] void sdlFailure(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

// The first window size: the largest whole factor (up to 4) that leaves a
// quarter of the usable desktop free, for the screen and the view beside it.
int initialScale() {
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) return 2;
    const int scale = std::min(bounds.w * 3 / 4 / contentWidth(true, 1),
                               bounds.h * 3 / 4 / contentHeight(true, 1));
    return std::clamp(scale, 1, 4);
}

// The extended key of a key that has a scan code for the editor, or an empty
// key.
KeyText extendedKey(SDL_Keycode symbol, bool ctrl) {
    switch (symbol) {
    case SDLK_F1:
        return KeyText::extended(ScanCode::F1);
    case SDLK_F2:
        return KeyText::extended(ScanCode::F2);
    case SDLK_F3:
        return KeyText::extended(ScanCode::F3);
    case SDLK_F4:
        return KeyText::extended(ScanCode::F4);
    case SDLK_F5:
        return KeyText::extended(ScanCode::F5);
    case SDLK_F6:
        return KeyText::extended(ScanCode::F6);
    case SDLK_F7:
        return KeyText::extended(ScanCode::F7);
    case SDLK_F8:
        return KeyText::extended(ScanCode::F8);
    case SDLK_F9:
        return KeyText::extended(ScanCode::F9);
    case SDLK_F10:
        return KeyText::extended(ScanCode::F10);
    case SDLK_HOME:
        return KeyText::extended(ScanCode::Home);
    case SDLK_UP:
        return KeyText::extended(ScanCode::Up);
    case SDLK_PAGEUP:
        return KeyText::extended(ScanCode::PageUp);
    case SDLK_LEFT:
        return KeyText::extended(ctrl ? ScanCode::CtrlLeft : ScanCode::Left);
    case SDLK_RIGHT:
        return KeyText::extended(ctrl ? ScanCode::CtrlRight : ScanCode::Right);
    case SDLK_END:
        return KeyText::extended(ScanCode::End);
    case SDLK_DOWN:
        return KeyText::extended(ScanCode::Down);
    case SDLK_PAGEDOWN:
        return KeyText::extended(ScanCode::PageDown);
    case SDLK_INSERT:
        return KeyText::extended(ScanCode::Insert);
    case SDLK_DELETE:
        return KeyText::extended(ScanCode::Delete);
    default:
        return KeyText{};
    }
}

// The one-character keys that come from key presses rather than from typed
// text (their text, if any, is a control character and is dropped there).
KeyText controlKey(SDL_Keycode symbol) {
    switch (symbol) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyText::character(KeyCode::Enter);
    case SDLK_ESCAPE:
        return KeyText::character(KeyCode::Esc);
    case SDLK_BACKSPACE:
        return KeyText::character(KeyCode::Backspace);
    case SDLK_TAB:
        return KeyText::character(KeyCode::Tab);
    default:
        return KeyText{};
    }
}

SDL_Rect sdlRect(const WindowRect& rect) {
    return SDL_Rect{rect.x, rect.y, rect.width, rect.height};
}

} // namespace

WindowPlatform::WindowPlatform() {
    // Closing the window is a request to the editor, which may ask first; it
    // must not also come as a request to quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) sdlFailure("cannot start SDL video");
    const int scale = initialScale();
    window_ = SDL_CreateWindow("fonted", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               contentWidth(view_.shown(), scale),
                               contentHeight(view_.shown(), scale), SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) {
        SDL_Quit();
        sdlFailure("cannot open the window");
    }
    SDL_SetWindowMinimumSize(window_, contentWidth(view_.shown(), 1),
                             contentHeight(view_.shown(), 1));
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ != nullptr) createTexture();
    if (texture_ == nullptr || !view_.createTexture(renderer_)) {
        std::string reason = SDL_GetError();
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        SDL_Quit();
        throw std::runtime_error("cannot draw in the window: " + reason);
    }
    // The pointer shows it can take a point over the point's marker.
    arrowShape_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    dragShape_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    // An editor waiting for a key should not keep the display awake.
    SDL_EnableScreenSaver();
    SDL_StartTextInput();
}

WindowPlatform::~WindowPlatform() {
    if (arrowShape_ != nullptr) SDL_FreeCursor(arrowShape_);
    if (dragShape_ != nullptr) SDL_FreeCursor(dragShape_);
    view_.destroyTexture();
    SDL_DestroyTexture(referenceTexture_);
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_Quit();
}

// The screen's texture, scaled with nearest-neighbour sampling, and the key
// reference's, blended over it (drawn again when next shown).
void WindowPlatform::createTexture() {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 ScreenWidth, ScreenHeight);
    if (texture_ != nullptr) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    referenceTexture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                          ReferenceWidth, ReferenceHeight);
    if (referenceTexture_ != nullptr)
        SDL_SetTextureBlendMode(referenceTexture_, SDL_BLENDMODE_BLEND);
    referenceTable_ = nullptr;
}

KeyText WindowPlatform::pollKey() {
    takeEvents();
    return pointer_.nextKey([this] { return items_.pop(); });
}

void WindowPlatform::waitForEvent(const Screen& screen) {
    present(screen);
    showPointerShape();
    SDL_Event event;
    if (SDL_WaitEvent(&event) != 0)
        handleEvent(event);
    else
        SDL_Delay(10); // the queue failed: wait a little rather than spin
}

// Moves events from SDL's queue while the buffer has room for the largest
// number of keys one event can bring.
void WindowPlatform::takeEvents() {
    SDL_PumpEvents();
    SDL_Event event;
    while (items_.room() >= MaxKeysPerEvent &&
           SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
        handleEvent(event);
}

void WindowPlatform::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: // a request to end from outside (a signal, the session)
        items_.push(KeyText::closeRequest());
        break;
    case SDL_KEYDOWN:
        handleKeyDown(event.key);
        break;
    case SDL_TEXTINPUT:
        handleText(event.text);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
        handlePointer(event);
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) items_.push(KeyText::closeRequest());
        if (event.window.event == SDL_WINDOWEVENT_LEAVE) pointerInside_ = false;
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            event.window.event == SDL_WINDOWEVENT_RESIZED ||
            event.window.event == SDL_WINDOWEVENT_SHOWN ||
            event.window.event == SDL_WINDOWEVENT_RESTORED)
            stale_ = true;
        break;
    case SDL_RENDER_TARGETS_RESET:
        stale_ = true;
        break;
    case SDL_RENDER_DEVICE_RESET:
        // The device lost its textures: make ours again.
        SDL_DestroyTexture(texture_);
        SDL_DestroyTexture(referenceTexture_);
        createTexture();
        view_.destroyTexture();
        view_.createTexture(renderer_);
        stale_ = true;
        break;
    default:
        break;
    }
}

void WindowPlatform::handleKeyDown(const SDL_KeyboardEvent& key) {
    const SDL_Keycode symbol = key.keysym.sym;
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    dropText_ = false;
    if (symbol == SDLK_F11) {
        // The window's own key, never the editor's: shows or hides the view.
        if (key.repeat == 0) toggleView();
        dropText_ = true;
        return;
    }
    if (alt && (symbol == SDLK_RETURN || symbol == SDLK_KP_ENTER)) {
        // The window's own key: held down it does not toggle again.
        if (key.repeat == 0) toggleFullScreen();
        dropText_ = true;
        return;
    }
    if (symbol == SDLK_F12) {
        // The window's own key, whatever is held with it.
        if (key.repeat == 0) {
            referenceShown_ = !referenceShown_;
            stale_ = true;
        }
        dropText_ = true;
        return;
    }
    KeyText mapped = controlKey(symbol);
    if (mapped.empty()) mapped = extendedKey(symbol, ctrl);
    if (mapped.empty() && ctrl && !alt) {
        // Ctrl+Z and Ctrl+Y as a PC keyboard gives them; any text that comes
        // with them is theirs.
        if (symbol == SDLK_z) mapped = KeyText::character(KeyCode::CtrlZ);
        if (symbol == SDLK_y) mapped = KeyText::character(KeyCode::CtrlY);
        dropText_ = !mapped.empty();
    }
    if (!mapped.empty()) items_.push(mapped);
}

void WindowPlatform::handleText(const SDL_TextInputEvent& text) {
    if (dropText_) return;
    std::array<KeyText, MaxKeysPerEvent> typed;
    const int count =
        textInputKeys(std::string_view(text.text, strnlen(text.text, sizeof text.text)), typed);
    for (int i = 0; i < count; ++i) items_.push(typed[i]);
}

// The left button (or a pen or finger, which SDL reports as it) presses,
// drags and releases; the wheel turns. A move is passed on only while
// pressed, and only to a new pixel.
void WindowPlatform::handlePointer(const SDL_Event& event) {
    // While the key reference is shown a press or a turn of the wheel gives
    // nothing anywhere in the window: the reference covers what it would act
    // on. A drag begun before goes on to its release.
    const bool startsAction =
        event.type == SDL_MOUSEWHEEL || (event.type == SDL_MOUSEBUTTONDOWN && !pressed_);
    if (referenceShown_ && startsAction) return;
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN: {
        if (event.button.button != SDL_BUTTON_LEFT) return;
        pressed_ = true;
        pressedOn_ = surfaceAt(event.button.x, event.button.y);
        pressedAt_ = pixelAt(pressedOn_, event.button.x, event.button.y);
        // Shift held at the press: the marker's point alone.
        const bool alone = (SDL_GetModState() & KMOD_SHIFT) != 0;
        items_.push(PointerEvent::press(pressedAt_.x, pressedAt_.y, pressedOn_, alone));
        return;
    }
    case SDL_MOUSEBUTTONUP: {
        if (event.button.button != SDL_BUTTON_LEFT || !pressed_) return;
        pressed_ = false;
        const PixelPoint at = pixelAt(pressedOn_, event.button.x, event.button.y);
        items_.push(PointerEvent::release(at.x, at.y, pressedOn_));
        return;
    }
    case SDL_MOUSEMOTION: {
        pointerInside_ = true;
        pointerX_ = event.motion.x;
        pointerY_ = event.motion.y;
        if (!pressed_) return;
        const PixelPoint at = pixelAt(pressedOn_, event.motion.x, event.motion.y);
        if (at.x == pressedAt_.x && at.y == pressedAt_.y) return;
        pressedAt_ = at;
        items_.push(PointerEvent::move(at.x, at.y, pressedOn_));
        return;
    }
    case SDL_MOUSEWHEEL: {
        // SDL counts steps away from the user as positive.
        int away = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) away = -away;
        if (away != 0) items_.push(PointerEvent::wheel(-away));
        return;
    }
    default:
        return;
    }
}

WindowLayout WindowPlatform::layout() const {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    return layOutWindow(width, height, view_.shown());
}

PixelPoint WindowPlatform::pixelAt(Surface surface, int windowX, int windowY) const {
    // Window coordinates to pixels of the drawable area, which has more of
    // them on a high-density display.
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const double x = windowWidth > 0 ? windowX * static_cast<double>(width) / windowWidth : windowX;
    const double y =
        windowHeight > 0 ? windowY * static_cast<double>(height) / windowHeight : windowY;
    const WindowLayout places = layOutWindow(width, height, view_.shown());
    const WindowRect& target = surface == Surface::View ? places.view : places.screen;
    const double scale = places.screenScale;
    return {static_cast<int>(std::floor((x - target.x) / scale)),
            static_cast<int>(std::floor((y - target.y) / scale))};
}

Surface WindowPlatform::surfaceAt(int windowX, int windowY) const {
    if (!view_.shown()) return Surface::Screen;
    const PixelPoint at = pixelAt(Surface::View, windowX, windowY);
    const bool onView = at.x >= 0 && at.x < PictureSize && at.y >= 0 && at.y < PictureSize;
    return onView ? Surface::View : Surface::Screen;
}

// F11: the view shown or hidden. Shown again, the window grows when it has
// not room for both at the least scale.
void WindowPlatform::toggleView() {
    view_.toggle();
    SDL_SetWindowMinimumSize(window_, contentWidth(view_.shown(), 1),
                             contentHeight(view_.shown(), 1));
    stale_ = true;
}

// The shape of something to drag over a marker the pointer can take, and
// while dragging; the arrow elsewhere.
void WindowPlatform::showPointerShape() {
    if (arrowShape_ == nullptr || dragShape_ == nullptr) return;
    bool overPoint = pointer_.dragging();
    if (!overPoint && pointerInside_ && !referenceShown_) {
        const Surface surface = surfaceAt(pointerX_, pointerY_);
        const PixelPoint at = pixelAt(surface, pointerX_, pointerY_);
        overPoint = pointer_.overDraggableMarker(at.x, at.y, surface);
    }
    if (overPoint == dragShapeShown_) return;
    SDL_SetCursor(overPoint ? dragShape_ : arrowShape_);
    dragShapeShown_ = overPoint;
}

void WindowPlatform::toggleFullScreen() {
    const bool full =
        coveringDisplay_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!full) {
        SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        if (windowManagerPresent(window_))
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        else
            coverDisplay();
    } else if (coveringDisplay_) {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowPosition(window_, windowedX_, windowedY_);
        SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
        coveringDisplay_ = false;
    } else {
        // Back to the size the window had; without a window manager to
        // restore it, SDL would keep the size of the full screen.
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    }
    stale_ = true;
}

// Full screen where no window manager would carry out the request: the
// window itself takes the whole display it is on, which the display server
// then gives it, and the screen is scaled into that as into any size.
void WindowPlatform::coverDisplay() {
    SDL_Rect bounds;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) return;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
    SDL_RaiseWindow(window_);
    coveringDisplay_ = true;
}

void WindowPlatform::showTitle() {
    if (editor_ == nullptr) return;
    const TitleText title = windowTitle(*editor_);
    if (title.view() == title_.view()) return;
    title_ = title;
    // SDL takes a text that ends in a zero byte.
    std::array<char, TitleText::Capacity + 1> text{};
    std::copy_n(title.chars, title.length, text.begin());
    SDL_SetWindowTitle(window_, text.data());
}

bool WindowPlatform::updateReference() {
    if (!referenceShown_ || referenceTexture_ == nullptr) return false;
    const KeyTable& table =
        keyTableFor(editor_ != nullptr ? editor_->mode : EditorMode::MainScreen);
    if (&table == referenceTable_) return false;
    referenceTable_ = &table;
    layOutKeyReference(table, *referenceText_);
    drawKeyReference(*referenceText_, *referencePixels_);
    SDL_UpdateTexture(referenceTexture_, nullptr, referencePixels_->data(), ReferenceWidth * 4);
    return true;
}

void WindowPlatform::present(const Screen& screen) {
    showTitle();
    if (texture_ == nullptr) return;
    if (updateReference()) stale_ = true;
    if (!stale_ && shownCyan_ == screen.backgroundCyan && shown_ == screen.pixels) return;
    shown_ = screen.pixels;
    shownCyan_ = screen.backgroundCyan;
    stale_ = false;

    for (std::size_t i = 0; i < frame_.size(); ++i)
        frame_[i] = 0xFF000000u | displayedColour(screen, screen.pixels[i]);
    SDL_UpdateTexture(texture_, nullptr, frame_.data(), ScreenWidth * 4);

    const WindowLayout places = layout();
    const SDL_Rect target = sdlRect(places.screen);
    const std::uint32_t border = displayedColour(screen, 0);
    SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(border >> 16),
                           static_cast<Uint8>(border >> 8), static_cast<Uint8>(border), 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    // The view follows the screen: drawn again whenever the screen is.
    if (view_.shown() && editor_ != nullptr) {
        const SDL_Rect viewTarget = sdlRect(places.view);
        view_.present(renderer_, editor_->view, screen, viewTarget);
    }
    if (referenceShown_ && referenceTexture_ != nullptr) {
        const SDL_Rect over = sdlRect(places.reference);
        SDL_SetTextureScaleMode(referenceTexture_,
                                places.referenceWhole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        SDL_RenderCopy(renderer_, referenceTexture_, nullptr, &over);
    }
    SDL_RenderPresent(renderer_);
}

} // namespace fonted
