#include "app/font/Specimen.h"

#include <png.h>

#include <array>
#include <csetjmp>

#include "app/font/GlyphDrawing.h"
#include "app/font/ToolFiles.h"
#include "console/Palette.h"
#include "console/Screen.h"

namespace fonted::font {

namespace {

// Where the renderer draws the grid on the editor's screen: from (194, 8) to
// (322, 136); the last three columns lie beyond the screen's right edge.
constexpr int AreaLeft = 194;
constexpr int AreaTop = 8;
constexpr int LabelRow = 20; // a text row of the scratch screen clear of the grid
constexpr int LabelColour = 1;

void copyLabel(Console& console, int code, Specimen& specimen, int x, int y) {
    clearScreen(console);
    moveCursor(console, LabelRow, 1);
    setColour(console, LabelColour);
    std::string label = std::to_string(code);
    label += ' ';
    label += static_cast<char>(code);
    printText(console, label);
    const int top = (LabelRow - 1) * CellSize;
    for (int row = 0; row < CellSize; ++row)
        for (int column = 0; column < static_cast<int>(label.size()) * CellSize; ++column) {
            const std::uint8_t pixel = console.screen.at(column, top + row);
            if (pixel != 0)
                specimen.pixels[static_cast<std::size_t>((y + row) * specimen.width + x + column)] =
                    pixel;
        }
}

struct PngBytes {
    std::string bytes;
};

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<PngBytes*>(png_get_io_ptr(png))
        ->bytes.append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

// Encodes the rows; libpng reports errors by longjmp, so only plain values
// live here. False on an encoder error.
bool encodePalettePng(const std::uint8_t* pixels, int width, int height, int scale, png_bytep row,
                      PngBytes* out) {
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
    png_set_compression_level(png, 9);
    const auto outWidth = static_cast<png_uint_32>(width * scale);
    const auto outHeight = static_cast<png_uint_32>(height * scale);
    png_set_IHDR(png, info, outWidth, outHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_color palette[PaperColour + 1];
    for (int i = 0; i <= PaperColour; ++i) {
        const std::uint32_t rgb = specimenColour(i);
        palette[i].red = static_cast<png_byte>(rgb >> 16);
        palette[i].green = static_cast<png_byte>(rgb >> 8);
        palette[i].blue = static_cast<png_byte>(rgb);
    }
    png_set_PLTE(png, info, palette, PaperColour + 1);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* source = pixels + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < scale; ++k) row[x * scale + k] = source[x];
        for (int k = 0; k < scale; ++k) png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

std::uint32_t specimenColour(int index) {
    if (index == PaperColour) return 0xFFFFFF;
    Screen shown;
    shown.backgroundCyan = true;
    return displayedColour(shown, index);
}

std::vector<SpecimenCell> specimenCells(const GlyphTable& table) {
    std::vector<SpecimenCell> cells;
    for (int k = 0; k < FileGlyphCount; ++k) {
        if (table[static_cast<std::size_t>(k)][0] <= 0) continue;
        const int n = static_cast<int>(cells.size());
        cells.push_back(SpecimenCell{k + FirstCode,
                                     SpecimenMargin + (n % SpecimenColumns) * SpecimenCellWidth,
                                     SpecimenMargin + (n / SpecimenColumns) * SpecimenCellHeight});
    }
    return cells;
}

Specimen drawSpecimen(const GlyphTable& table) {
    Specimen specimen;
    specimen.cells = specimenCells(table);
    const int count = static_cast<int>(specimen.cells.size());
    const int columns = count < SpecimenColumns ? count : SpecimenColumns;
    const int rows = (count + SpecimenColumns - 1) / SpecimenColumns;
    specimen.width = 2 * SpecimenMargin + columns * SpecimenCellWidth - 8;
    specimen.height = 2 * SpecimenMargin + rows * SpecimenCellHeight - 8;
    specimen.pixels.assign(static_cast<std::size_t>(specimen.width * specimen.height), PaperColour);

    GlyphScratch scratch;
    for (const SpecimenCell& cell : specimen.cells) {
        scratch.draw(table[static_cast<std::size_t>(cell.code - FirstCode)]);
        const Screen& screen = scratch.screen();
        const int top = cell.y + SpecimenLabelHeight + SpecimenLabelGap;
        for (int row = 0; row < SpecimenArea; ++row)
            for (int column = 0; column < SpecimenArea; ++column) {
                const int sx = AreaLeft + column;
                const std::uint8_t pixel = sx < ScreenWidth ? screen.at(sx, AreaTop + row) : 0;
                specimen.pixels[static_cast<std::size_t>((top + row) * specimen.width + cell.x +
                                                         column)] = pixel;
            }
        copyLabel(scratch.console(), cell.code, specimen, cell.x, cell.y);
    }
    return specimen;
}

std::string specimenPng(const Specimen& specimen, int scale) {
    std::vector<png_byte> row(static_cast<std::size_t>(specimen.width * scale));
    PngBytes out;
    if (!encodePalettePng(specimen.pixels.data(), specimen.width, specimen.height, scale,
                          row.data(), &out))
        throw ToolError("cannot encode the PNG");
    return std::move(out.bytes);
}

} // namespace fonted::font
