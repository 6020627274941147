/*
 * Computes the window's rectangles from the drawable size alone, in integer arithmetic. The screen
 * and view share one scale, while the reference gets its own and is centred independently of them.
 */
#include "app/window/WindowLayout.h"

#include <algorithm>

#include "app/window/KeyReference.h"
#include "console/Screen.h"

namespace fonted {

namespace {

WindowRect centred(int width, int height, int areaWidth, int areaHeight) {
    return {(areaWidth - width) / 2, (areaHeight - height) / 2, width, height};
}

} // namespace

WindowLayout layOutWindow(int width, int height, bool viewShown) {
    WindowLayout layout;
    // Division gives 0 when the area is too small, so 1 is the floor; the pair then overhangs the
    // area and its centred offsets can go negative.
    const int scale = std::max(
        1, std::min(width / contentWidth(viewShown, 1), height / contentHeight(viewShown, 1)));
    layout.screenScale = scale;
    const WindowRect pair =
        centred(contentWidth(viewShown, scale), contentHeight(viewShown, scale), width, height);
    layout.screen = {pair.x, pair.y, ScreenWidth * scale, ScreenHeight * scale};
    if (viewShown)
        layout.view = {pair.x + (ScreenWidth + ViewGap) * scale, pair.y, PictureSize * scale,
                       PictureSize * scale};
    const int referenceScale = std::min(width / ReferenceWidth, height / ReferenceHeight);
    if (referenceScale >= 1) {
        layout.reference = centred(ReferenceWidth * referenceScale,
                                   ReferenceHeight * referenceScale, width, height);
    } else {
        // Both sides keep the reference's proportions within the area.
        const bool byWidth = width * ReferenceHeight <= height * ReferenceWidth;
        // The tighter side sets the size, and at least 1 pixel remains. For a 600 x 300 area,
        // 240000 exceeds 192000, so height rules: 480 x 300, placed at x 60, y 0.
        const int shownWidth =
            std::max(1, byWidth ? width : height * ReferenceWidth / ReferenceHeight);
        const int shownHeight =
            std::max(1, byWidth ? width * ReferenceHeight / ReferenceWidth : height);
        layout.reference = centred(shownWidth, shownHeight, width, height);
        layout.referenceWhole = false;
    }
    return layout;
}

} // namespace fonted
