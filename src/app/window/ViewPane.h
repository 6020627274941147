#pragma once
// The glyph view in the window: its picture shown in a texture of its own,
// beside the screen at start (WindowLayout.h places it); F11 hides and shows
// it.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>

#include "console/Screen.h"
#include "view/GlyphPicture.h"
#include "view/GlyphView.h"

namespace fonted {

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
