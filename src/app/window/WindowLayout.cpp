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

WindowLayout layOutWindow(int width, int height) {
    WindowLayout layout;
    layout.screenScale = std::max(1, std::min(width / ScreenWidth, height / ScreenHeight));
    layout.screen =
        centred(ScreenWidth * layout.screenScale, ScreenHeight * layout.screenScale, width, height);
    const int referenceScale = std::min(width / ReferenceWidth, height / ReferenceHeight);
    if (referenceScale >= 1) {
        layout.reference = centred(ReferenceWidth * referenceScale,
                                   ReferenceHeight * referenceScale, width, height);
    } else {
        // Both sides keep the reference's proportions within the area.
        const bool byWidth = width * ReferenceHeight <= height * ReferenceWidth;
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
