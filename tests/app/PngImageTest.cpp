// The PNG writer the runner and the specimen share: the picture read back
// with libpng shows each pixel in its palette colour, scaled, in the colour
// type asked for; a picture it cannot encode gives nothing.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/common/PngImage.h"

namespace fonted {
namespace {

// Encodes small indexed pictures with encodePng, decodes the bytes with libpng and compares the
// result pixel by pixel with the palette. readBack turns the encoded string into a ReadBack, whose
// at() gives a pixel as 0xRRGGBB, the form the palettes use. The parameterised test runs this path
// for both colour modes at several scales, a second test varies the palette size, and the last one
// checks which input is refused.
struct ReadBack {
    bool read = false;
    int width = 0;
    int height = 0;
    png_uint_32 format = 0; // as stored
    std::vector<png_byte> rgb;
    // Does no range check, so x and y must lie inside the picture and the decode must have
    // succeeded: rgb holds three bytes per pixel without row padding. In a picture 3 wide, pixel
    // (1, 1) is number 4 and starts at byte 12.
    std::uint32_t at(int x, int y) const {
        const png_byte* p = &rgb[static_cast<std::size_t>((y * width + x) * 3)];
        return static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
    }
};

// On data libpng rejects, the result keeps read false, so callers test that before they look at
// any pixel.
ReadBack readBack(const std::string& bytes) {
    ReadBack picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    // Has to be copied before the next line overwrites it with the format wanted for the output;
    // otherwise the palette flag of the stored file would be lost.
    picture.format = image.format;
    image.format = PNG_FORMAT_RGB;
    // The size follows from image.format, so it is taken after the switch to RGB: 3 x 2 pixels
    // need 18 bytes.
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    picture.read = png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return picture;
}

// 0x123456 has three different channel bytes, so swapped channels would show as another colour.
constexpr std::array<std::uint32_t, 4> Colours = {0x00AAAA, 0xFFFFFF, 0xAA5500, 0x123456};
// 3 x 2 pixels, every colour used.
constexpr std::array<std::uint8_t, 6> Pixels = {0, 1, 2, 3, 3, 1};

struct WriteCase {
    PngColours colours;
    int scale;
};

class PngWriting : public ::testing::TestWithParam<WriteCase> {};

TEST_P(PngWriting, ShowsEveryPixelInItsColourAtTheScale) {
    const auto [colours, scale] = GetParam();
    const std::optional<std::string> png =
        encodePng(IndexedImage{3, 2, Pixels, Colours}, colours, scale);
    ASSERT_TRUE(png.has_value());
    const ReadBack picture = readBack(*png);
    ASSERT_TRUE(picture.read);
    EXPECT_EQ(picture.width, 3 * scale);
    EXPECT_EQ(picture.height, 2 * scale);
    EXPECT_EQ((picture.format & PNG_FORMAT_FLAG_COLORMAP) != 0, colours == PngColours::Palette);
    // Integer division maps each enlarged pixel to its source. At scale 3, (7, 4) comes from
    // column 2 of row 1, which is Pixels[5], index 1, colour 0xFFFFFF.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            ASSERT_EQ(picture.at(x, y),
                      Colours[Pixels[static_cast<std::size_t>(y / scale * 3 + x / scale)]])
                << x << "," << y;
    // The same pixels give the same bytes.
    EXPECT_EQ(encodePng(IndexedImage{3, 2, Pixels, Colours}, colours, scale), png);
}

INSTANTIATE_TEST_SUITE_P(Modes, PngWriting,
                         ::testing::Values(WriteCase{PngColours::Rgb, 1},
                                           WriteCase{PngColours::Rgb, 3},
                                           WriteCase{PngColours::Palette, 1},
                                           WriteCase{PngColours::Palette, 2}),
                         [](const auto& info) {
                             // Builds names such as Rgb_scale_3; gtest needs them unique and made
                             // of letters, digits and underscores.
                             const WriteCase& c = info.param;
                             return std::string(c.colours == PngColours::Rgb ? "Rgb" : "Palette") +
                                    "_scale_" + std::to_string(c.scale);
                         });

// Indices are stored in the fewest bits that hold every index of the
// palette, several to a byte; a row's last byte may be part full.
TEST(PngWriting, PaletteIndicesTakeTheFewestBits) {
    struct Case {
        std::size_t colours;
        int depth;
    };
    // The sizes sit on both sides of each change of depth. PNG has no 3-bit indices, so 5 colours
    // already take 4 bits.
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{4, 2}, Case{5, 4}, Case{16, 4},
                         Case{17, 8}, Case{256, 8}}) {
        std::vector<std::uint32_t> palette(c.colours);
        // The factor is odd, so no two entries coincide after the mask and a wrong index shows as
        // a wrong colour. Entry 255 becomes 0x4100FD.
        for (std::size_t i = 0; i < c.colours; ++i)
            palette[i] = static_cast<std::uint32_t>(i * 0x010203 + 0x400000) & 0xFFFFFF;
        // 7 x 3 pixels, from the highest index down, over and over.
        std::vector<std::uint8_t> pixels(21);
        // Three colours give 2, 1, 0, 2 and so on; 256 colours give 255 down to 235.
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint8_t>(c.colours - 1 - i % c.colours);
        for (const int scale : {1, 3}) {
            const std::optional<std::string> png =
                encodePng(IndexedImage{7, 3, pixels, palette}, PngColours::Palette, scale);
            ASSERT_TRUE(png.has_value()) << c.colours;
            ASSERT_GT(png->size(), 25u);
            // The bit depth follows the 8-byte signature, the chunk's length and type, and the
            // width and height, 4 bytes each: 8 + 16 = 24.
            EXPECT_EQ((*png)[24], c.depth) << c.colours << " colours";
            const ReadBack picture = readBack(*png);
            ASSERT_TRUE(picture.read) << c.colours;
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x)
                    ASSERT_EQ(picture.at(x, y),
                              palette[pixels[static_cast<std::size_t>(y / scale * 7 + x / scale)]])
                        << c.colours << " colours, scale " << scale << ", " << x << "," << y;
        }
    }
}

TEST(PngWriting, RefusesWhatItCannotEncode) {
    const std::array<std::uint32_t, 3> fewColours = {0, 1, 2}; // no colour for index 3
    EXPECT_FALSE(encodePng(IndexedImage{3, 2, Pixels, fewColours}, PngColours::Rgb));
    EXPECT_FALSE(encodePng(IndexedImage{3, 2, Pixels, fewColours}, PngColours::Palette));
    // One entry more than 8-bit indices can address, which rules out palette mode only; RGB stores
    // the colours themselves.
    const std::vector<std::uint32_t> tooMany(257, 0xFFFFFF);
    EXPECT_FALSE(encodePng(IndexedImage{3, 2, Pixels, tooMany}, PngColours::Palette));
    EXPECT_TRUE(encodePng(IndexedImage{3, 2, Pixels, tooMany}, PngColours::Rgb));
    EXPECT_FALSE(encodePng(IndexedImage{4, 2, Pixels, Colours}, PngColours::Rgb)); // too few pixels
}

} // namespace
} // namespace fonted
