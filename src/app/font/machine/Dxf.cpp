#include "app/font/machine/Dxf.h"

#include <dl_dxf.h>
#include <dl_writer_ascii.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string>
#include <string_view>

namespace fonted::font {

namespace {

// The library's file writer with its every primitive write (a group code and
// its value, the two lines of every DXF record) appended to a string instead:
// the library lays out the sections, tables, blocks and entities, this class
// only writes their lines. The base's file stream is given no file name, so
// it opens nothing; nothing ever reaches it, as every write comes here.
class StringWriter final : public DL_WriterA {
  public:
    explicit StringWriter(std::string& text) : DL_WriterA("", DL_VERSION_2000), text_(text) {}

    // The shortest decimals that read back as the same double, without an
    // exponent (not every DXF reader takes one); -0 as 0.
    void dxfReal(int code, double value) const override {
        number(code, value + 0.0, std::chars_format::fixed);
    }
    void dxfInt(int code, int value) const override { number(code, value); }
    // Handles, in upper-case hexadecimal.
    void dxfHex(int code, int value) const override {
        number(code, static_cast<unsigned>(value), 16);
    }
    void dxfString(int code, const char* value) const override { line(code, value); }
    void dxfString(int code, const std::string& value) const override { line(code, value); }

  private:
    // A record of a number as std::to_chars writes it with `format`, any
    // hexadecimal digits in upper case; 512 characters hold any finite double
    // in full.
    template <typename Number, typename... Format>
    void number(int code, Number value, Format... format) const {
        std::array<char, 512> digits{};
        char* const end =
            std::to_chars(digits.data(), digits.data() + digits.size(), value, format...).ptr;
        std::transform(digits.data(), end, digits.data(), [](char c) {
            return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
        });
        line(code, std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
    }

    // The group code right-aligned in three columns, then the value.
    void line(int code, std::string_view value) const {
        if (code >= 0 && code < 10)
            text_ += "  ";
        else if (code >= 10 && code < 100)
            text_ += ' ';
        std::array<char, 16> digits{};
        const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), code);
        text_.append(digits.data(), written.ptr);
        text_ += '\n';
        text_ += value;
        text_ += '\n';
    }

    std::string& text_;
};

struct Extents {
    OutlinePoint min{std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::infinity()};
    OutlinePoint max{-std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()};
    bool empty = true;
};

Extents extentsOf(const std::vector<PenPath>& paths) {
    Extents extents;
    for (const PenPath& path : paths) {
        for (const OutlinePoint& point : path.points) {
            extents.min.x = std::min(extents.min.x, point.x);
            extents.min.y = std::min(extents.min.y, point.y);
            extents.max.x = std::max(extents.max.x, point.x);
            extents.max.y = std::max(extents.max.y, point.y);
            extents.empty = false;
        }
    }
    if (extents.empty) {
        // What a drawing with nothing in it carries: the lower corner above
        // the upper one.
        extents.min = {1e20, 1e20};
        extents.max = {-1e20, -1e20};
    }
    return extents;
}

void header(DL_Dxf& dxf, StringWriter& out, const Extents& extents) {
    dxf.writeHeader(out);
    out.dxfString(9, "$INSUNITS");
    out.dxfInt(70, 4); // millimetres
    out.dxfString(9, "$MEASUREMENT");
    out.dxfInt(70, 1); // metric
    out.dxfString(9, "$EXTMIN");
    out.coord(10, extents.min.x, extents.min.y);
    out.dxfString(9, "$EXTMAX");
    out.coord(10, extents.max.x, extents.max.y);
    out.sectionEnd();
}

// The tables every drawing needs: the viewport, the line types the entities
// and the layer name, the one layer, the text style and dimension style the
// tables refer to, the views, the coordinate systems, the application and
// the block records.
void tables(DL_Dxf& dxf, StringWriter& out) {
    out.sectionTables();
    dxf.writeVPort(out);
    out.tableLinetypes(3);
    dxf.writeLinetype(out, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
    dxf.writeLinetype(out, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
    dxf.writeLinetype(out, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0.0));
    out.tableEnd();
    out.tableLayers(1);
    // Colour 7 (black on white, white on black), the default line weight.
    dxf.writeLayer(out, DL_LayerData("0", 0), DL_Attributes("", 7, -1, -3, "CONTINUOUS"));
    out.tableEnd();
    out.tableStyle(1);
    dxf.writeStyle(out, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
    out.tableEnd();
    dxf.writeView(out);
    dxf.writeUcs(out);
    out.tableAppid(1);
    dxf.writeAppid(out, "ACAD");
    out.tableEnd();
    // Sizes of a metric drawing, in millimetres: arrows and text 2.5, the
    // extension lines 1.25 beyond and 0.625 off, text 0.625 from its line.
    dxf.writeDimStyle(out, 2.5, 1.25, 0.625, 0.625, 2.5);
    dxf.writeBlockRecord(out);
    out.tableEnd();
    out.sectionEnd();
}

void blocks(DL_Dxf& dxf, StringWriter& out) {
    out.sectionBlocks();
    for (const char* name : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
        dxf.writeBlock(out, DL_BlockData(name, 0, 0.0, 0.0, 0.0));
        dxf.writeEndBlock(out, name);
    }
    out.sectionEnd();
}

void entities(DL_Dxf& dxf, StringWriter& out, const std::vector<PenPath>& paths) {
    out.sectionEntities();
    // On layer 0, colour, line type and weight by layer.
    const DL_Attributes onLayer("0", 256, -1, -1, "BYLAYER");
    for (const PenPath& path : paths) {
        if (path.points.empty()) continue;
        const bool dot = path.points.size() == 1;
        const auto count = static_cast<int>(dot ? 2 : path.points.size());
        dxf.writePolyline(out, DL_PolylineData(count, 0, 0, 0), onLayer); // flags 0: open
        for (const OutlinePoint& point : path.points)
            dxf.writeVertex(out, DL_VertexData(point.x, point.y));
        if (dot) dxf.writeVertex(out, DL_VertexData(path.points[0].x, path.points[0].y));
        dxf.writePolylineEnd(out);
    }
    out.sectionEnd();
}

} // namespace

std::string dxfDrawing(const std::vector<PenPath>& paths) {
    std::string text;
    StringWriter out(text);
    DL_Dxf dxf;
    header(dxf, out, extentsOf(paths));
    tables(dxf, out);
    blocks(dxf, out);
    entities(dxf, out, paths);
    dxf.writeObjects(out);
    dxf.writeObjectsEnd(out);
    out.dxfEOF();
    return text;
}

} // namespace fonted::font
