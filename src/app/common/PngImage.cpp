#include "app/common/PngImage.h"

#include <png.h>

#include <csetjmp>
#include <cstddef>
#include <vector>

namespace fonted {

namespace {

// The pointer is the string `encode` registered with `png_set_write_fn`. libpng delivers the file
// in pieces, in order, so appending is enough.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), length);
}

// Passing null instead would select libpng's default flush, which treats the output pointer as a
// FILE.
void flushNothing(png_structp) {}

// The fewest bits an index of a palette of `size` colours takes: 1, 2, 4 or 8.
int paletteBitDepth(std::size_t size) {
    int depth = 1;
    while (depth < 8 && size > (std::size_t{1} << depth)) depth *= 2;
    return depth;
}

// The row of output pixels for one row of indices: each pixel `scale` times,
// as its colour's three bytes, or as its index in `depth` bits (8 / depth
// indices to a byte, the first in the highest bits).
void spreadRow(const IndexedImage& image, PngColours colours, int depth, int scale, int y,
               png_bytep row) {
    const std::uint8_t* source = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
    if (colours == PngColours::Rgb) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t rgb = image.palette[source[x]];
            for (int k = 0; k < scale; ++k) {
                *row++ = static_cast<png_byte>(rgb >> 16);
                *row++ = static_cast<png_byte>(rgb >> 8);
                *row++ = static_cast<png_byte>(rgb);
            }
        }
        return;
    }
    if (depth == 4 && scale == 1) {
        // The screen's case: two pixels a byte.
        const int pairs = image.width / 2;
        for (int i = 0; i < pairs; ++i)
            row[i] = static_cast<png_byte>(source[2 * i] << 4 | source[2 * i + 1]);
        if (image.width % 2 != 0) row[pairs] = static_cast<png_byte>(source[image.width - 1] << 4);
        return;
    }
    unsigned byte = 0;
    int bits = 0;
    for (int x = 0; x < image.width; ++x) {
        for (int k = 0; k < scale; ++k) {
            byte = byte << depth | source[x];
            bits += depth;
            if (bits == 8) {
                *row++ = static_cast<png_byte>(byte);
                byte = 0;
                bits = 0;
            }
        }
    }
    if (bits > 0) *row = static_cast<png_byte>(byte << (8 - bits));
}

// Encodes the picture into `out`. libpng reports its errors by longjmp, so
// only plain values live here, and the buffers come from the caller. False
// on an encoder error.
template <class FillRow>
bool encode(int width, int height, PngColours colours, int scale, const png_color* palette,
            int paletteSize, png_bytep row, std::string* out, FillRow fillRow) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, appendBytes, flushNothing);
    const bool rgb = colours == PngColours::Rgb;
    // Colours are compressed hard with the best filter for each row; indices,
    // a few bits each and mostly in long runs, quickly and unfiltered.
    png_set_compression_level(png, rgb ? 9 : 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, rgb ? PNG_ALL_FILTERS : PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width * scale),
                 static_cast<png_uint_32>(height * scale), rgb ? 8 : paletteBitDepth(paletteSize),
                 rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (!rgb) png_set_PLTE(png, info, palette, paletteSize);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        fillRow(y, row);
        for (int k = 0; k < scale; ++k) png_write_row(png, row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

std::optional<std::string> encodePng(const IndexedImage& image, PngColours colours, int scale) {
    const std::size_t colourCount = image.palette.size();
    if (image.width <= 0 || image.height <= 0 || scale < 1 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height)
        return std::nullopt;
    // The highest index, in a loop the compiler can do many pixels at a time.
    std::uint8_t highest = 0;
    for (const std::uint8_t index : image.pixels) highest = index > highest ? index : highest;
    if (highest >= colourCount) return std::nullopt;
    if (colours == PngColours::Palette && colourCount > PNG_MAX_PALETTE_LENGTH) return std::nullopt;

    std::vector<png_color> palette(colourCount);
    for (std::size_t i = 0; i < colourCount; ++i) {
        const std::uint32_t rgb = image.palette[i];
        palette[i] = png_color{static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                               static_cast<png_byte>(rgb)};
    }
    const std::size_t channels = colours == PngColours::Rgb ? 3 : 1;
    const int depth = colours == PngColours::Rgb ? 8 : paletteBitDepth(colourCount);
    std::vector<png_byte> row(static_cast<std::size_t>(image.width) * scale * channels);
    std::string out;
    if (!encode(image.width, image.height, colours, scale, palette.data(),
                static_cast<int>(colourCount), row.data(), &out,
                [&](int y, png_bytep r) { spreadRow(image, colours, depth, scale, y, r); }))
        return std::nullopt;
    return out;
}

std::optional<std::string> encodePng(int width, int height, int stride,
                                     std::span<const std::uint32_t> colours) {
    // `stride` counts pixels, and the last row needs no padding: width 3, stride 4 and height 2
    // require 4 + 3 = 7 colours.
    if (width <= 0 || height <= 0 || stride < width ||
        colours.size() < static_cast<std::size_t>(stride) * (height - 1) + width)
        return std::nullopt;
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
    std::string out;
    // Only the first `width` colours of each stride are read, and the top byte of each is ignored.
    const auto fillRow = [&](int y, png_bytep r) {
        const std::uint32_t* source = colours.data() + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            *r++ = static_cast<png_byte>(source[x] >> 16);
            *r++ = static_cast<png_byte>(source[x] >> 8);
            *r++ = static_cast<png_byte>(source[x]);
        }
    };
    if (!encode(width, height, PngColours::Rgb, 1, nullptr, 0, row.data(), &out, fillRow))
        return std::nullopt;
    return out;
}

} // namespace fonted
