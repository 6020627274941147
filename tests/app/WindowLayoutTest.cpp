// Where the window puts the screen and the key reference for the size of its
// drawable area.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "app/window/WindowLayout.h"

namespace fonted {

// Shown as a geometry, WIDTHxHEIGHT+X+Y.
void PrintTo(const WindowRect& r, std::ostream* out) {
    *out << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
}

namespace {

TEST(WindowLayout, WholeFactorsCentred) {
    struct Case {
        int width, height;
        int scale;
        WindowRect screen;
        WindowRect reference;
        bool referenceWhole;
    };
    const std::vector<Case> cases = {
        {320, 200, 1, {0, 0, 320, 200}, {0, 0, 320, 200}, false},
        {700, 450, 2, {30, 25, 640, 400}, {30, 25, 640, 400}, true},
        {959, 599, 2, {159, 99, 640, 400}, {159, 99, 640, 400}, true},
        {960, 600, 3, {0, 0, 960, 600}, {160, 100, 640, 400}, true},
        {1280, 1024, 4, {0, 112, 1280, 800}, {0, 112, 1280, 800}, true},
        {1920, 1080, 5, {160, 40, 1600, 1000}, {320, 140, 1280, 800}, true},
        // Wide and low: the screen by its height, the reference shrunk to it.
        {1000, 300, 1, {340, 50, 320, 200}, {260, 0, 480, 300}, false},
        // Smaller than the screen: still one pixel each, centred.
        {200, 100, 1, {-60, -50, 320, 200}, {20, 0, 160, 100}, false},
    };
    for (const Case& c : cases) {
        const WindowLayout layout = layOutWindow(c.width, c.height);
        EXPECT_EQ(layout.screenScale, c.scale) << c.width << "x" << c.height;
        EXPECT_EQ(layout.screen, c.screen) << c.width << "x" << c.height;
        EXPECT_EQ(layout.reference, c.reference) << c.width << "x" << c.height;
        EXPECT_EQ(layout.referenceWhole, c.referenceWhole) << c.width << "x" << c.height;
    }
}

TEST(WindowLayout, TheGlyphViewBesideTheScreenAtTheSameScale) {
    struct Case {
        int width, height;
        int scale;
        WindowRect screen;
        WindowRect view;
    };
    const std::vector<Case> cases = {
        // The least window: both at one pixel, the view 8 pixels to the right.
        {584, 256, 1, {0, 0, 320, 200}, {328, 0, 256, 256}},
        // Tops aligned, the pair centred.
        {1280, 1024, 2, {56, 256, 640, 400}, {712, 256, 512, 512}},
        {1752, 768, 3, {0, 0, 960, 600}, {984, 0, 768, 768}},
        // Too small for the pair: still one pixel each, centred.
        {400, 200, 1, {-92, -28, 320, 200}, {236, -28, 256, 256}},
    };
    for (const Case& c : cases) {
        const WindowLayout layout = layOutWindow(c.width, c.height, true);
        EXPECT_EQ(layout.screenScale, c.scale) << c.width << "x" << c.height;
        EXPECT_EQ(layout.screen, c.screen) << c.width << "x" << c.height;
        EXPECT_EQ(layout.view, c.view) << c.width << "x" << c.height;
    }
    // Hidden, the view takes no room and the screen stands alone.
    EXPECT_EQ(layOutWindow(1280, 1024, false).view, WindowRect{});
    EXPECT_EQ(layOutWindow(1280, 1024, false).screen, (WindowRect{0, 112, 1280, 800}));
}

} // namespace
} // namespace fonted
