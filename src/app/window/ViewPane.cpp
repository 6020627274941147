#include "app/window/ViewPane.h"

#include <algorithm>

#include "console/Palette.h"

namespace fonted {

WindowLayout windowLayout(int width, int height, bool viewShown) {
    const int contentW = contentWidth(viewShown, 1);
    const int contentH = contentHeight(viewShown, 1);
    const int scale = std::max(1, std::min(width / contentW, height / contentH));
    const int left = (width - contentW * scale) / 2;
    const int top = (height - contentH * scale) / 2;
    WindowLayout layout;
    layout.scale = scale;
    layout.screen = SDL_Rect{left, top, ScreenWidth * scale, ScreenHeight * scale};
    if (viewShown)
        layout.view = SDL_Rect{left + (ScreenWidth + ViewGap) * scale, top, PictureSize * scale,
                               PictureSize * scale};
    return layout;
}

bool ViewPane::createTexture(SDL_Renderer* renderer) {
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
    for (std::size_t i = 0; i < buffers.frame.size(); ++i)
        buffers.frame[i] = 0xFF000000u | palette[buffers.picture.pixels[i] & 15];
    SDL_UpdateTexture(texture_, nullptr, buffers.frame.data(), PictureSize * 4);
    SDL_RenderCopy(renderer, texture_, nullptr, &target);
}

} // namespace fonted
