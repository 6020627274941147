/*
 * Draws the glyph view as palette indices, turns them into ARGB pixels with the screen's displayed
 * palette, then uploads and copies them to the renderer. The caller still has to present the
 * frame.
 */
#include "app/window/ViewPane.h"

#include <algorithm>

#include "console/Palette.h"

namespace fonted {

bool ViewPane::createTexture(SDL_Renderer* renderer) {
    // Overwrites the old handle without freeing it, so call destroyTexture first when making the
    // texture again.
    texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 PictureSize, PictureSize);
    if (texture_ != nullptr) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    return texture_ != nullptr;
}

void ViewPane::destroyTexture() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
}

void ViewPane::present(SDL_Renderer* renderer, const GlyphView& view, const Screen& screen,
                       const SDL_Rect& target) {
    if (texture_ == nullptr) return;
    Buffers& buffers = *buffers_;
    drawGlyphPicture(view, buffers.picture);
    const auto palette = displayedPalette(screen);
    // The mask keeps the index within 0 to 15; the top byte makes each pixel opaque.
    for (std::size_t i = 0; i < buffers.frame.size(); ++i)
        buffers.frame[i] = 0xFF000000u | palette[buffers.picture.pixels[i] & 15];
    SDL_UpdateTexture(texture_, nullptr, buffers.frame.data(), PictureSize * 4);
    SDL_RenderCopy(renderer, texture_, nullptr, &target);
}

} // namespace fonted
