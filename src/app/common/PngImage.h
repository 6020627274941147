#pragma once
// The one PNG writer of the hosts that write pictures: the runner's screen
// (palette indices) and the font tool's specimen (colours drawn with cairo). The encoder settings
// are fixed and no time or text chunks are written, so the same pixels always give the same bytes.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace fonted {

// A picture of palette indices, row by row, and the colour (0xRRGGBB) of
// each index; every pixel's index lies below the palette's size.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::span<const std::uint8_t> pixels;
    std::span<const std::uint32_t> palette;
};

enum class PngColours {
    Rgb,    // each pixel as its colour, 8 bits a channel, rows filtered as suits each
    Palette // the indices themselves behind the palette, in the fewest bits of 1, 2, 4
            // or 8 that hold them, rows unfiltered and compressed quickly
};

// The picture as a PNG, each pixel drawn as scale x scale pixels; nothing
// when it cannot be encoded (a pixel without a colour, too many colours for
// a PNG palette, or an encoder error).
std::optional<std::string> encodePng(const IndexedImage& image, PngColours colours, int scale = 1);

// A picture of colours (0xRRGGBB in the low 24 bits; the top 8 are ignored),
// `stride` pixels from one row to the next, as an RGB PNG.
std::optional<std::string> encodePng(int width, int height, int stride,
                                     std::span<const std::uint32_t> colours);

} // namespace fonted
