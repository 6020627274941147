// SVG fonts: a <font> (its horiz-adv-x the default advance), its <font-face>
// (units-per-em the em, 1000 when not given; ascent and descent the em box
// every glyph shares, 0.8 and 0.2 em when not given) and its <glyph>
// elements (unicode, horiz-adv-x, d). The glyphs for the codes 32 to 155 are
// those of the characters ASCII and code page 437 put there; the first glyph
// of a character wins, and glyphs of several characters are left out.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "app/font/SvgPathData.h"
#include "app/font/ToolFiles.h"
#include "app/font/XmlText.h"
#include "app/font/formats/Format.h"
#include "app/font/formats/Recognise.h"
#include "app/font/outline/CharacterCodes.h"
#include "app/font/outline/GlyphDrawing.h"
#include "base/Utf8.h"
#include "glyph/GridEm.h"

namespace fonted::font {

namespace {

// What the exported SVG fonts carry besides plain SVG: a mark on the <font>
// element, in a namespace of this tool, saying that each path command of a
// glyph is one command of its glyph code. Importing such a font turns each
// command back into exactly that command.
constexpr const char* FontNamespace = "urn:fonted:font";
constexpr const char* FontNamespacePrefix = "fonted";
constexpr const char* CommandsAttribute = "commands"; // local name
constexpr const char* GlyphCodeCommands = "glyph-code";

constexpr double DefaultUnitsPerEm = 1000;
constexpr double DefaultAscent = 0.8; // of an em
constexpr double DefaultDescent = 0.2;

// The name of an element or attribute without its namespace prefix.
std::string_view localName(const char* name) {
    const char* colon = std::strchr(name, ':');
    return colon != nullptr ? std::string_view(colon + 1) : std::string_view(name);
}

std::string_view prefixOf(const char* name) {
    const char* colon = std::strchr(name, ':');
    return colon != nullptr ? std::string_view(name, static_cast<std::size_t>(colon - name))
                            : std::string_view();
}

pugi::xml_node findElement(pugi::xml_node parent, std::string_view name) {
    for (pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element && localName(child.name()) == name) return child;
    return {};
}

pugi::xml_node findDescendant(pugi::xml_node root, std::string_view name) {
    return root.find_node([name](pugi::xml_node node) {
        return node.type() == pugi::node_element && localName(node.name()) == name;
    });
}

// The namespace a prefix stands for where the element is.
std::string_view namespaceOf(pugi::xml_node element, std::string_view prefix) {
    const std::string declaration = "xmlns:" + std::string(prefix);
    for (pugi::xml_node node = element; node; node = node.parent()) {
        if (node.type() != pugi::node_element) continue;
        if (const pugi::xml_attribute attribute = node.attribute(declaration.c_str()))
            return attribute.value();
    }
    return {};
}

bool marksGlyphCode(pugi::xml_node font) {
    for (pugi::xml_attribute attribute : font.attributes()) {
        const std::string_view prefix = prefixOf(attribute.name());
        if (prefix.empty() || localName(attribute.name()) != CommandsAttribute) continue;
        if (namespaceOf(font, prefix) == FontNamespace &&
            std::string_view(attribute.value()) == GlyphCodeCommands)
            return true;
    }
    return false;
}

// The text of an element and its descendants, with its lines' ends made
// plain and the blank lines at its ends left out.
std::string elementText(pugi::xml_node element) {
    std::string text;
    for (pugi::xml_node node = element.first_child(); node;) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            text += node.value();
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && node != element && !node.next_sibling()) node = node.parent();
        if (!node || node == element) break;
        node = node.next_sibling();
    }
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            plain += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            plain += text[i];
        }
    }
    const std::size_t first = plain.find_first_not_of(" \t\n");
    if (first == std::string::npos) return {};
    std::size_t begin = plain.rfind('\n', first);
    begin = begin == std::string::npos ? 0 : begin + 1;
    const std::size_t last = plain.find_last_not_of(" \t\n");
    return plain.substr(begin, last + 1 - begin);
}

// What the font says of itself: its family name from <font-face>, and as
// the licence's text that of the document's <metadata> (the SVG fonts
// carry their licence there), or of the <font>'s own.
FontMetadata readMetadata(pugi::xml_node fontElement, const pugi::xml_document& document) {
    FontMetadata metadata;
    if (const pugi::xml_node face = findElement(fontElement, "font-face"))
        metadata.name = face.attribute("font-family").value();
    pugi::xml_node element = findDescendant(fontElement, "metadata");
    if (!element) element = findDescendant(document, "metadata");
    if (element) metadata.licenseText = elementText(element);
    return metadata;
}

class Reader {
  public:
    explicit Reader(const std::string& fileName) : fileName_(fileName) {}

    [[noreturn]] void fail(const std::string& why) const {
        throw ToolError(fileName_ + ": " + why);
    }

    // A number attribute; nothing when it is absent.
    std::optional<double> number(pugi::xml_node element, const char* name) const {
        const pugi::xml_attribute attribute = element.attribute(name);
        if (!attribute) return std::nullopt;
        std::string_view text = attribute.value();
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
        double value = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
            !std::isfinite(value) || std::fabs(value) > CoordinateLimit)
            fail("<" + std::string(localName(element.name())) + "> " + name + "=\"" +
                 attribute.value() + "\" is not a number in range");
        return value;
    }

  private:
    const std::string& fileName_;
};

// Reading. The font in its own units with y turned downwards (SVG fonts grow upwards
// from the baseline). Throws ToolError on XML that is not well formed, a
// document without a <font>, path data or numbers that cannot be read, and a
// font with no glyph for any of the codes.
OutlineFont readSvgFont(std::string_view text, const std::string& fileName,
                        std::vector<std::string>&) {
    Reader reader(fileName);
    pugi::xml_document document;
    const pugi::xml_parse_result parsed =
        document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    if (!parsed)
        reader.fail("not well-formed XML (byte " + std::to_string(parsed.offset) +
                    "): " + parsed.description());
    const pugi::xml_node fontElement = findDescendant(document, "font");
    if (!fontElement) reader.fail("no <font> element");

    OutlineFont font;
    font.commandForCommand = marksGlyphCode(fontElement);
    const double defaultAdvance = reader.number(fontElement, "horiz-adv-x").value_or(0);
    // The em and its box: units-per-em (1000 when not given), the ascent
    // above the baseline and the descent below it (0.8 and 0.2 em when not
    // given). Descent is written as a depth below the baseline by some and as
    // a negative height by others; either way it lies below.
    double unitsPerEm = DefaultUnitsPerEm;
    std::optional<double> ascent, descent;
    if (const pugi::xml_node face = findElement(fontElement, "font-face")) {
        unitsPerEm = reader.number(face, "units-per-em").value_or(DefaultUnitsPerEm);
        if (!(unitsPerEm > 0)) reader.fail("<font-face> units-per-em is not above 0");
        ascent = reader.number(face, "ascent");
        descent = reader.number(face, "descent");
    }
    font.unitsPerEm = unitsPerEm;
    font.baseline = 0;
    font.emTop = -ascent.value_or(DefaultAscent * unitsPerEm);
    font.emBottom = std::fabs(descent.value_or(DefaultDescent * unitsPerEm));

    int imported = 0;
    std::map<char32_t, OutlineGlyph> more; // the first glyph of each character beyond the codes
    std::u32string characters;
    for (pugi::xml_node glyph : fontElement.children()) {
        if (glyph.type() != pugi::node_element || localName(glyph.name()) != "glyph") continue;
        const char* unicode = glyph.attribute("unicode").value();
        if (!decodeUtf8(unicode, characters) || characters.size() != 1) continue;
        const char32_t character = characters.front();
        const int code = codeForCharacter(character);
        OutlineGlyph* target = nullptr;
        if (code < 0) {
            const auto [found, inserted] = more.try_emplace(character);
            if (!inserted) continue;
            target = &found->second;
        } else {
            target = &font.glyphs[static_cast<std::size_t>(code - FirstFontCode)];
            if (target->present) continue; // the first glyph of a character is the one used
        }
        target->present = true;
        target->advance = reader.number(glyph, "horiz-adv-x").value_or(defaultAdvance);
        try {
            target->pieces = parsePathData(glyph.attribute("d").value());
        } catch (const PathDataError& error) {
            // A glyph beyond the codes is only read for a font set: one that
            // cannot be read is left out of it.
            if (code < 0) {
                font.moreNotes.push_back(fileName + ": glyph " + characterName(character) + ": " +
                                         error.what() + "; left out");
                more.erase(character);
                continue;
            }
            reader.fail("glyph " + characterName(character) + " (code " + codeName(code) +
                        "): " + error.what());
        }
        for (OutlinePiece& piece : target->pieces)
            for (OutlinePoint& point : piece.points) point.y = -point.y;
        if (code >= 0) ++imported;
    }
    if (imported == 0) reader.fail("no glyph for any of the codes 32 to 155");
    for (auto& [character, glyph] : more) font.more.push_back({character, std::move(glyph)});
    font.metadata = readMetadata(fontElement, document);
    return font;
}

// Grid units per em of an exported font, and where its em box lies: the
// grid's own (GridEm.h), the baseline at y = 0 and the origin at x = 0.
constexpr int ExportUnitsPerEm = GridUnitsPerEm;
constexpr int ExportAscent = BaselineRow;
constexpr int ExportDescent = GridLast - BaselineRow;

// An XML name for the font's id: letters, digits, '-', '_' and '.', not
// starting with a digit, '-' or '.'.
std::string fontId(std::string_view name) {
    std::string id;
    for (char c : name) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool other = (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (letter || (other && !id.empty()))
            id += c;
        else if (!id.empty())
            id += '_';
    }
    return id.empty() ? "font" : id;
}

// What a font says of itself as the text of a <metadata> element (its name
// is the <font-face>'s family): a line each for its authors and licence,
// when it has them, then the licence's text; the text alone when that is
// all it has, as an SVG font's <metadata> is read back.
std::string metadataText(const FontMetadata& metadata) {
    std::string text;
    const auto line = [&text](std::string_view key, std::string_view value) {
        text += key;
        text += ": ";
        for (char c : value) text += c == '\n' ? ' ' : c;
        text += '\n';
    };
    const bool onlyText = metadata.authors.empty() && metadata.license.empty();
    if (!onlyText) {
        for (const std::string& author : metadata.authors) line("Author", author);
        if (!metadata.license.empty()) line("License", metadata.license);
    }
    if (!metadata.licenseText.empty()) {
        if (!onlyText) text += '\n';
        text += metadata.licenseText;
        if (text.back() != '\n') text += '\n';
    }
    return text;
}

// Writing. A font file's outline as an SVG font of open paths for
// single-line text tools: one
// <glyph> for every code that has bytes, its path the moves, polylines and
// cubic curves the editor draws, its advance the width byte; a glyph that
// draws nothing (the space) has no path at all. The em is the grid's
// (GridEm.h): units-per-em 128, the origin at x = 0 and the baseline at
// y = 0, that is grid column 64 and grid row 176, with ascent and descent so
// that grid rows 0 to 255 lie between them. Read back by the importer, such
// a font lands on the grid where it came from, command for command.
std::string writeSvgFont(const OutlineFont& font, std::string_view fontName, Notes&) {
    const int defaultAdvance =
        font.glyphs[0].present ? static_cast<int>(font.glyphs[0].advance) : ExportUnitsPerEm / 2;
    const std::string name = xmlAttribute(fontName);

    std::string out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:";
    out += FontNamespacePrefix;
    out += "=\"";
    out += FontNamespace;
    out += "\" version=\"1.1\">\n";
    if (!font.metadata.authors.empty() || !font.metadata.license.empty() ||
        !font.metadata.licenseText.empty()) {
        out += "<metadata>\n";
        out += xmlText(metadataText(font.metadata));
        out += "</metadata>\n";
    }
    out += "<defs>\n";
    out += "<font id=\"" + fontId(fontName) + "\" horiz-adv-x=\"" + std::to_string(defaultAdvance) +
           "\" " + FontNamespacePrefix + ":" + CommandsAttribute + "=\"" + GlyphCodeCommands +
           "\">\n";
    out += "<font-face font-family=\"" + name + "\" units-per-em=\"" +
           std::to_string(ExportUnitsPerEm) + "\" ascent=\"" + std::to_string(ExportAscent) +
           "\" descent=\"" + svgNumber(-ExportDescent) + "\"/>\n";
    out += "<missing-glyph horiz-adv-x=\"" + std::to_string(defaultAdvance) + "\"/>\n";

    PathPlacement placement;
    placement.dx = -font.origin;
    placement.flip = true;
    placement.flipAbout = font.baseline;
    const auto writeGlyph = [&](char32_t character, const OutlineGlyph& glyph) {
        out += "<glyph unicode=\"";
        out += xmlCharacter(character);
        out += "\" horiz-adv-x=\"";
        appendSvgNumber(out, glyph.advance);
        out += '"';
        // A glyph that draws nothing (the space) has only its advance.
        if (drawsStrokes(glyph.pieces)) {
            out += " d=\"";
            appendPathData(out, glyph.pieces, placement);
            out += '"';
        }
        out += "/>\n";
    };
    for (int k = 0; k < FileGlyphCount; ++k) {
        const OutlineGlyph& glyph = font.glyphs[static_cast<std::size_t>(k)];
        if (glyph.present) writeGlyph(characterForCode(k + FirstCode), glyph);
    }
    for (const CharacterGlyph& glyph : font.more)
        if (glyph.glyph.present) writeGlyph(glyph.character, glyph.glyph);
    out += "</font>\n</defs>\n</svg>\n";
    return out;
}

} // namespace

extern const Format SvgFontFormat;
const Format SvgFontFormat{
    .name = "svgfont",
    .extension = ".svg",
    .read = readSvgFont,
    .write = writeSvgFont,
    .holds = [](int) { return true; },
    .leftOut = "",
    .writesMore = true,
    .importHelp = "Convert an SVG font into a font file: codes 32 to 126 and, from the characters "
                  "code page 437 puts there, 127 to 155",
    .sourceHelp = "SVG font (<font> with <glyph unicode horiz-adv-x d>)",
    .exportHelp = "Write a font file as an SVG font of open paths (units-per-em 128)",
    .targetHelp = "SVG font to write",
    .importManual = R"troff(Convert the SVG font
.I IN
(a
.B <font>
of
.B <glyph>
elements with
.BR unicode ,
.B horiz\-adv\-x
and
.BR d )
into the font file
.IR OUT :
codes 32 to 126, and 127 to 155 from the characters code page 437 puts
there.
When a character has more than one glyph the first wins.
Path data may use the commands M L H V C S Q T A Z, absolute and relative:
quadratic curves become the exact cubics, arcs cubics within half a grid
unit, Z a line back to the start.
)troff",
    .exportManual = R"troff(Write the font file
.I IN
as the SVG font
.IR OUT :
units\-per\-em 128, the origin at x = 0 and the baseline at y = 0 (see
.BR "SIZES AND PLACES" ),
and open paths of moves, lines and cubics, command for command; a glyph that
draws nothing has its advance and no path.
Importing it gives back the same glyph code.
)troff",
    .recognises = [](std::string_view text) { return svgHolds(text, "font"); },
    .title = "an SVG font",
};

} // namespace fonted::font
