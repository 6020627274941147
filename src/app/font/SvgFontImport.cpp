/*
 * Reads an SVG font into an OutlineFont in the font's own units, with y growing downwards.
 * readSvgFont parses the XML, finds the first font element, takes the em and its box from
 * font-face, and then fills one slot for each character that has a code. Elements are matched by
 * local name, so a prefixed svg:font is found too. Reader turns every failure, including the path
 * parser's, into a ToolError that names the file, so one unreadable glyph in use stops the whole
 * import.
 */
#include "app/font/SvgFontImport.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include <pugixml.hpp>

#include "app/font/CharacterCodes.h"
#include "app/font/SvgFontFormat.h"
#include "app/font/SvgPathData.h"
#include "app/font/ToolFiles.h"
#include "base/Utf8.h"

namespace fonted::font {

namespace {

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

// Looks at direct children only and gives an empty node, which tests as false, when none matches.
pugi::xml_node findElement(pugi::xml_node parent, std::string_view name) {
    for (pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element && localName(child.name()) == name) return child;
    return {};
}

// Searches the whole tree below root, so the font may lie at any depth, for instance inside defs.
pugi::xml_node findDescendant(pugi::xml_node root, std::string_view name) {
    return root.find_node([name](pugi::xml_node node) {
        return node.type() == pugi::node_element && localName(node.name()) == name;
    });
}

// The namespace a prefix stands for where the element is.
std::string_view namespaceOf(pugi::xml_node element, std::string_view prefix) {
    // Walks outwards from the element itself, because the nearest declaration of a prefix
    // overrides those further out.
    const std::string declaration = "xmlns:" + std::string(prefix);
    for (pugi::xml_node node = element; node; node = node.parent()) {
        if (node.type() != pugi::node_element) continue;
        if (const pugi::xml_attribute attribute = node.attribute(declaration.c_str()))
            return attribute.value();
    }
    return {};
}

// Compares the namespace and not the prefix, so the mark survives a tool that renames the prefix.
// An attribute without a prefix belongs to no namespace in XML and is passed over.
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

// Holds a reference to the file name, so the string must outlive the reader.
class Reader {
  public:
    explicit Reader(const std::string& fileName) : fileName_(fileName) {}

    [[noreturn]] void fail(const std::string& why) const {
        throw ToolError(fileName_ + ": " + why);
    }

    // A number attribute; nothing when it is absent.
    std::optional<double> number(pugi::xml_node element, const char* name) const {
        const pugi::xml_attribute attribute = element.attribute(name);
        // Absent and empty differ: an absent attribute lets the caller choose a default, while an
        // empty one fails below.
        if (!attribute) return std::nullopt;
        std::string_view text = attribute.value();
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
        // std::from_chars does not accept a leading plus sign.
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
        double value = 0;
        // The whole text must be used up, so "12px" fails. from_chars also reads "nan" and "inf",
        // hence the test for a finite value.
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

} // namespace

OutlineFont readSvgFont(std::string_view text, const std::string& fileName,
                        std::vector<std::string>& notes) {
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
    // Left empty until the em is known, since their defaults are fractions of it.
    std::optional<double> ascent, descent;
    if (const pugi::xml_node face = findElement(fontElement, "font-face")) {
        unitsPerEm = reader.number(face, "units-per-em").value_or(DefaultUnitsPerEm);
        if (!(unitsPerEm > 0)) reader.fail("<font-face> units-per-em is not above 0");
        ascent = reader.number(face, "ascent");
        descent = reader.number(face, "descent");
    }
    font.unitsPerEm = unitsPerEm;
    font.baseline = 0;
    // With y downwards and the baseline at 0, the top is negative: an em of 1000 without ascent or
    // descent gives -800 and 200. An exported font's 176 and -79 give -176 and 79.
    font.emTop = -ascent.value_or(DefaultAscent * unitsPerEm);
    font.emBottom = std::fabs(descent.value_or(DefaultDescent * unitsPerEm));

    int imported = 0;
    int skipped = 0;
    std::u32string characters;
    for (pugi::xml_node glyph : fontElement.children()) {
        if (glyph.type() != pugi::node_element || localName(glyph.name()) != "glyph") continue;
        const char* unicode = glyph.attribute("unicode").value();
        // Ligatures and unreadable text are passed over here without being counted as skipped.
        if (!decodeUtf8(unicode, characters) || characters.size() != 1) continue;
        const int code = codeForCharacter(characters.front());
        if (code < 0) {
            ++skipped;
            continue;
        }
        // Slot 0 belongs to FirstFontCode; the test above has already kept negative codes from
        // being used as an index.
        OutlineGlyph& target = font.glyphs[static_cast<std::size_t>(code - FirstFontCode)];
        if (target.present) continue; // the first glyph of a character is the one used
        target.present = true;
        target.advance = reader.number(glyph, "horiz-adv-x").value_or(defaultAdvance);
        try {
            // A glyph without a d attribute reads as empty path data and gets no pieces, yet it
            // stays present with its advance, as a space needs.
            target.pieces = parsePathData(glyph.attribute("d").value());
        } catch (const PathDataError& error) {
            reader.fail("glyph " + characterName(characters.front()) + " (code " + codeName(code) +
                        "): " + error.what());
        }
        // The path was parsed with y upwards; changing the sign mirrors it about the baseline at
        // 0, so a point at 76 ends up at -76.
        for (OutlinePiece& piece : target.pieces)
            for (OutlinePoint& point : piece.points) point.y = -point.y;
        ++imported;
    }
    if (imported == 0) reader.fail("no glyph for any of the codes 32 to 155");
    if (skipped > 0)
        notes.push_back(fileName + ": " + std::to_string(skipped) +
                        (skipped == 1 ? " glyph of a character" : " glyphs of characters") +
                        " outside the codes 32 to 155 not imported");
    return font;
}

} // namespace fonted::font
