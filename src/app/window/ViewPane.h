#pragma once
// The glyph view in the window: where the screen and the view stand in the
// window's drawable area, and the view's picture shown in a texture of its
// own. Shown beside the screen at start; F11 hides and shows it.
//
// The screen and the view are scaled by the same whole factor, the largest
// that fits (at least 1); side by side, tops aligned, ViewGap screen pixels
// apart, the pair centred in the window. With the view hidden the screen is
// placed alone, as it always was.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>

#include "console/Screen.h"
#include "view/GlyphPicture.h"
#include "view/GlyphView.h"

namespace fonted {

inline constexpr int ViewGap = 8;
inline constexpr int PaneWidth = ScreenWidth + ViewGap + PictureSize;
inline constexpr int PaneHeight = PictureSize;

struct WindowLayout {
    int scale = 1;
    SDL_Rect screen{};
    SDL_Rect view{}; // empty when the view is hidden
};

// The places of the screen and the view in a drawable area of that size.
WindowLayout windowLayout(int width, int height, bool viewShown);

// The size both take at the scale: the window's least size while the view
// is shown, and its size at start.
inline constexpr int contentWidth(bool viewShown, int scale) {
    return (viewShown ? PaneWidth : ScreenWidth) * scale;
}
inline constexpr int contentHeight(bool viewShown, int scale) {
    return (viewShown ? PaneHeight : ScreenHeight) * scale;
}

class ViewPane {
  public:
    bool shown() const { return shown_; }
    void toggle() { shown_ = !shown_; }

    // Makes the texture (again, after the device lost it); false when SDL
    // cannot.
    bool createTexture(SDL_Renderer* renderer);
    void destroyTexture();

    // Draws the picture of the view's state into the texture, in the colours
    // the screen displays, and copies it to `target`.
    void present(SDL_Renderer* renderer, const GlyphView& view, const Screen& screen,
                 const SDL_Rect& target);

  private:
    bool shown_ = true;
    SDL_Texture* texture_ = nullptr;
    // Made once: drawing the picture allocates nothing.
    struct Buffers {
        GlyphPicture picture;
        std::array<std::uint32_t, PictureSize * PictureSize> frame{};
    };
    std::unique_ptr<Buffers> buffers_ = std::make_unique<Buffers>();
};

} // namespace fonted
