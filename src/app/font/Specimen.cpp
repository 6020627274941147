/*
 * Draws a sheet that shows a font twice: a table of its glyphs as screen pixels, each under its
 * label, and below it lines of sample text as smooth strokes. drawSpecimen works in a fixed order,
 * since the table's height places the text, the text's reach helps to set the width, and the width
 * is the row length of the pixels. specimenPng then enlarges the table by repeating pixels and
 * strokes the text with cairo.
 */
#include "app/font/Specimen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <cairo.h>

#include "app/common/PngImage.h"
#include "app/font/ToolFiles.h"
#include "app/font/outline/GlyphDrawing.h"
#include "app/font/outline/TextLayout.h"
#include "console/Console.h"
#include "console/Palette.h"
#include "glyph/GlyphDecoding.h"
#include "glyph/GridEm.h"
#include "view/GlyphRenderer.h"
#include "view/ScreenLayout.h"

namespace fonted::font {

namespace {

// Where the renderer draws the grid on the editor's screen: from (194, 8) to
// (322, 136); the last three columns lie beyond the screen's right edge.
constexpr int AreaLeft = static_cast<int>(GridOriginX);
constexpr int AreaTop = static_cast<int>(GridOriginY);
constexpr int LabelRow = 20; // a text row of the screen clear of the grid
constexpr int LabelColour = 1;
constexpr int CyanBackground = 3;
constexpr std::uint32_t Paper = 0xFFFFFF;
constexpr double PixelsPerGridUnit = SpecimenTextEm / GridUnitsPerEm;
// The first baseline lies an em below the cells; each line starts half an
// em in, room for overhangs to the left; half an em more below the last.
constexpr double FirstBaseline = SpecimenTextEm;
constexpr double LineStart = SpecimenMargin + SpecimenTextEm / 2;
constexpr double TextEnd = SpecimenTextEm / 2;

// The lines of text that draw something, as strokes in pixels below `top`;
// the rightmost pixel they reach in `right`. Each line is laid out alone, so
// that a line that draws nothing takes no room.
std::vector<OutlinePiece> setText(const GlyphTable& table, double top, int& lines, double& right) {
    const OutlineFont font = drawFont(table);
    std::vector<OutlinePiece> text;
    lines = 0;
    right = 0;
    for (const char* characters : SpecimenText) {
        const std::string_view ascii(characters);
        const std::u32string line(ascii.begin(), ascii.end());
        const TextLine laid = layOutText(line, glyphsByCode(font), 0, 0).lines.front();
        // `lines` counts only the lines kept so far, so a line that is dropped below leaves its
        // baseline to the next one.
        const double baseline = top + FirstBaseline + lines * SpecimenLinePitch;
        double reach = 0;
        std::vector<OutlinePiece> pieces;
        bool draws = false;
        for (const PlacedGlyph& placed : laid.glyphs) {
            const double pen = LineStart + placed.x * PixelsPerGridUnit;
            // A copy, because the points are moved in place and the same glyph may stand in the
            // text again.
            for (OutlinePiece piece : placed.glyph->pieces) {
                for (OutlinePoint& p : piece.points) {
                    p = {pen + (p.x - font.origin) * PixelsPerGridUnit,
                         baseline + (p.y - font.baseline) * PixelsPerGridUnit};
                    // For curves the control points are measured too, so the reach may lie beyond
                    // the curve itself.
                    if (piece.kind != PieceKind::Move) reach = std::max(reach, p.x);
                }
                pieces.push_back(std::move(piece));
            }
            draws = draws || drawsStrokes(placed.glyph->pieces);
        }
        if (!draws) continue;
        ++lines;
        // The end of the advance and the strokes both count, as the last glyph may overhang its
        // advance or stop short of it.
        right = std::max({right, LineStart + laid.end * PixelsPerGridUnit, reach});
        text.insert(text.end(), pieces.begin(), pieces.end());
    }
    return text;
}

// A screen of the editor's size that the renderer draws one glyph on (the
// grid where start-up puts it) with the renderer's scratch, and a console
// whose text draws the labels.
struct Drawing {
    // One set serves all cells: glyphs are drawn on `screen`, labels on the console's own screen,
    // so neither disturbs the other.
    Console console;
    Screen screen;
    SubdivisionStack subdivisionStack;
    PointMarks pointMarked{};
};

void copyGlyph(Drawing& drawing, const GlyphRecord& record, Specimen& specimen, int x, int y) {
    Screen& screen = drawing.screen;
    // The screen still holds the glyph drawn before. Decoding below gets a copy, as the record
    // belongs to the caller's table.
    screen.pixels.fill(0);
    GlyphRecord decoded = record;
    const GlyphDecoding decoding = decodeGlyph(decoded, PendingTransform{});
    renderGlyph(decoding, StartupGrid, screen,
                RenderScratch{drawing.subdivisionStack, drawing.pointMarked});
    for (int row = 0; row < SpecimenArea; ++row)
        for (int column = 0; column < SpecimenArea; ++column) {
            const int sx = AreaLeft + column;
            // Columns past the screen's right edge have no pixel to read and are filled with 0, so
            // each glyph still gets its full square.
            const std::uint8_t pixel = sx < ScreenWidth ? screen.at(sx, AreaTop + row) : 0;
            specimen.pixels[static_cast<std::size_t>((y + row) * specimen.width + x + column)] =
                pixel;
        }
}

void copyLabel(Console& console, int code, Specimen& specimen, int x, int y) {
    clearScreen(console);
    moveCursor(console, LabelRow, 1);
    setColour(console, LabelColour);
    std::string label = std::to_string(code);
    label += ' ';
    label += static_cast<char>(code);
    printText(console, label);
    // Text rows count from 1 and pixel rows from 0: row 20 begins at pixel row 19 * CellSize.
    const int top = (LabelRow - 1) * CellSize;
    for (int row = 0; row < CellSize; ++row)
        for (int column = 0; column < static_cast<int>(label.size()) * CellSize; ++column) {
            const std::uint8_t pixel = console.screen.at(column, top + row);
            // Only set pixels are copied, so the label stands on the paper, whereas copyGlyph
            // brings the background along.
            if (pixel != 0)
                specimen.pixels[static_cast<std::size_t>((y + row) * specimen.width + x + column)] =
                    pixel;
        }
}

} // namespace

std::vector<SpecimenCell> specimenCells(const GlyphTable& table) {
    std::vector<SpecimenCell> cells;
    for (int k = 0; k < FileGlyphCount; ++k) {
        if (table[static_cast<std::size_t>(k)][0] <= 0) continue;
        // Numbers the cells and not the codes, so a code without a glyph leaves no gap. Cell
        // number SpecimenColumns opens the second row.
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
    // Rounded up: one glyph past a full row opens another, and an empty table has no rows.
    const int rows = (count + SpecimenColumns - 1) / SpecimenColumns;
    const int tableWidth = 2 * SpecimenMargin + columns * SpecimenCellWidth - 8;
    specimen.tableHeight = 2 * SpecimenMargin + rows * SpecimenCellHeight - 8;
    int lines = 0;
    double right = 0;
    specimen.text = setText(table, specimen.tableHeight, lines, right);
    specimen.width = std::max(tableWidth, static_cast<int>(std::ceil(right + TextEnd)));
    // From the first baseline to the last there are lines - 1 pitches; without any lines the sheet
    // ends with the table.
    specimen.height = specimen.tableHeight +
                      (lines > 0 ? static_cast<int>(std::ceil(
                                       FirstBaseline + (lines - 1) * SpecimenLinePitch + TextEnd))
                                 : 0);
    // Covers the table's rows only; the text below them is kept as strokes and has no pixels here.
    specimen.pixels.assign(static_cast<std::size_t>(specimen.width * specimen.tableHeight),
                           PaperColour);

    auto drawing = std::make_unique<Drawing>();
    setColour(drawing->console, LabelColour, CyanBackground);
    for (const SpecimenCell& cell : specimen.cells) {
        copyGlyph(*drawing, table[static_cast<std::size_t>(cell.code - FirstCode)], specimen,
                  cell.x, cell.y + SpecimenLabelHeight + SpecimenLabelGap);
        copyLabel(drawing->console, cell.code, specimen, cell.x, cell.y);
    }
    // Read from the console's screen after its colours are set, and used for the glyph pixels as
    // well. PaperColour is an index of its own after these.
    const auto shown = displayedPalette(drawing->console.screen);
    for (int i = 0; i < PaperColour; ++i)
        specimen.palette[static_cast<std::size_t>(i)] = shown[static_cast<std::size_t>(i)];
    specimen.palette[PaperColour] = Paper;
    return specimen;
}

namespace {

// The cells' pixels, each as a block of scale x scale.
void copyCells(const Specimen& specimen, int scale, cairo_surface_t* surface) {
    // cairo asks for a flush before its pixels are written directly and a mark_dirty after. The
    // stride is in bytes and may exceed a row's pixels.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < specimen.tableHeight * scale; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < specimen.width * scale; ++x) {
            // Whole-number division repeats each source pixel: at scale 3, columns 0 to 2 read
            // column 0 and columns 3 to 5 read column 1.
            const std::uint8_t index =
                specimen.pixels[static_cast<std::size_t>((y / scale) * specimen.width + x / scale)];
            row[x] = specimen.palette[index];
        }
    }
    cairo_surface_mark_dirty(surface);
}

void drawText(const Specimen& specimen, int scale, cairo_t* cr) {
    // The points and the pen width are both in pixels of the unscaled sheet, so the scaling
    // enlarges them alike.
    cairo_scale(cr, scale, scale);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, SpecimenPenWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // All pieces join one path, and the pen carries over from glyph to glyph: a glyph that did not
    // begin with a move would be joined to the one before it.
    for (const OutlinePiece& piece : specimen.text) {
        const std::vector<OutlinePoint>& p = piece.points;
        switch (piece.kind) {
        case PieceKind::Move:
            cairo_move_to(cr, p.front().x, p.front().y);
            break;
        case PieceKind::Lines:
            for (const OutlinePoint& point : p) cairo_line_to(cr, point.x, point.y);
            break;
        case PieceKind::Curves:
            for (std::size_t i = 0; i + 2 < p.size(); i += 3)
                cairo_curve_to(cr, p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, p[i + 2].x, p[i + 2].y);
            break;
        }
    }
    cairo_stroke(cr);
}

} // namespace

std::string specimenPng(const Specimen& specimen, int scale) {
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, specimen.width * scale, specimen.height * scale);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // The cells overwrite every pixel down to tableHeight, so they come before the text; strokes
    // rising into those rows would otherwise be lost.
    copyCells(specimen, scale, surface);
    drawText(specimen, scale, cr);
    // A cairo context keeps its error, so one look covers the drawing calls made on it; it must be
    // read before the context is destroyed.
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    std::optional<std::string> png;
    if (status == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(surface);
        // RGB24 keeps each pixel in one 32-bit word, 0xRRGGBB.
        const int stride = cairo_image_surface_get_stride(surface) / 4;
        const int width = cairo_image_surface_get_width(surface);
        const int height = cairo_image_surface_get_height(surface);
        const auto* pixels =
            reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
        // The span takes in any padding at the ends of the rows. It points into the surface's
        // memory, so the encoding comes before the surface is destroyed.
        png = encodePng(width, height, stride,
                        std::span(pixels, static_cast<std::size_t>(stride) * height));
    }
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
        throw ToolError(std::string("cannot draw the PNG: ") + cairo_status_to_string(status));
    if (!png) throw ToolError("cannot encode the PNG");
    return *png;
}

} // namespace fonted::font
