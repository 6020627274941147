/*
 * Tells what a file holds from its bytes alone, and words the error for a file that a command
 * cannot use. recogniseContent runs its tests in a fixed order and the first match wins, so a
 * later test can rely on the earlier ones having failed. The SVG helpers scan for tags without
 * parsing the XML, and svgHolds also serves the SVG font format as its own test.
 */
#include "app/font/formats/Recognise.h"

#include <cstddef>

#include "fontfile/FontHeader.h"

namespace fonted::font {

namespace {

bool looksLikeFontFile(std::string_view bytes) {
    if (bytes.size() < static_cast<std::size_t>(NameLengthPosition)) return false;
    // Positions count from 1 and indexes from 0, hence the - 1. The cast keeps a length above 127
    // from turning negative where char is signed.
    const int nameLength = static_cast<unsigned char>(bytes[NameLengthPosition - 1]);
    // With the whole header present, the reads of the name and of entry 0 below stay in bounds.
    if (bytes.size() < static_cast<std::size_t>(fontHeaderLength(nameLength))) return false;
    // Positions from 1: the name at 6..5 + L, entry 0 at 6 + L and 7 + L.
    for (int i = 0; i < nameLength; ++i)
        if (static_cast<unsigned char>(bytes[static_cast<std::size_t>(NameLengthPosition + i)]) <
            32)
            return false;
    const std::size_t entry = static_cast<std::size_t>(NameLengthPosition + nameLength);
    return bytes[entry] == 0 && bytes[entry + 1] == 0;
}

bool binary(std::string_view bytes) {
    for (char c : bytes) {
        // Without the cast, UTF-8 bytes from 128 up would be negative where char is signed, and so
        // count as control bytes.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 && byte != '\t' && byte != '\n' && byte != '\f' && byte != '\r') return true;
    }
    return false;
}

// The '-' keeps `font-face` one name, so it is not taken for `font`.
bool nameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == ':';
}

// The local name of the element whose start tag begins at text[at] ('<').
std::string_view tagName(std::string_view text, std::size_t at) {
    // For "<svg:font " this gives "font"; for an end tag or a comment the name is empty, as '/'
    // and '!' end it at once.
    std::size_t end = at + 1;
    while (end < text.size() && nameCharacter(text[end])) ++end;
    std::string_view name = text.substr(at + 1, end - at - 1);
    const std::size_t colon = name.rfind(':');
    if (colon != std::string_view::npos) name.remove_prefix(colon + 1);
    return name;
}

// Where the first element's start tag begins when that element is `svg`,
// else npos.
std::size_t svgRoot(std::string_view text) {
    std::size_t at = text.starts_with("\xEF\xBB\xBF") ? 3 : 0; // a byte order mark
    at = text.find_first_not_of(" \t\r\n", at);
    if (at == std::string_view::npos || text[at] != '<') return std::string_view::npos;
    // The declaration, comments and the document type come before the
    // first element.
    while (at + 1 < text.size()) {
        const char next = text[at + 1];
        std::size_t end = std::string_view::npos;
        if (next == '?') {
            end = text.find("?>", at);
        } else if (text.substr(at, 4) == "<!--") {
            end = text.find("-->", at);
        } else if (next == '!') {
            // A document type with inner declarations stops at the first '>' inside it; the next
            // "<!" is then skipped by another round.
            end = text.find('>', at);
        } else {
            break;
        }
        if (end == std::string_view::npos) return std::string_view::npos;
        at = text.find('<', end);
        if (at == std::string_view::npos) return at;
    }
    return tagName(text, at) == "svg" ? at : std::string_view::npos;
}

} // namespace

bool svgHolds(std::string_view text, std::string_view element) {
    std::size_t at = svgRoot(text);
    if (at == std::string_view::npos) return false;
    // Starts past the root's own '<', so the root itself is not counted.
    for (at = text.find('<', at + 1); at != std::string_view::npos; at = text.find('<', at + 1))
        if (tagName(text, at) == element) return true;
    return false;
}

Content recogniseContent(std::string_view bytes) {
    if (bytes.empty()) return {ContentKind::Empty};
    if (looksLikeFontFile(bytes)) return {ContentKind::FontFile};
    // Formats without a test are passed over; when several would match, the table's order decides.
    for (const Format* format : formats())
        if (format->recognises != nullptr && format->recognises(bytes))
            return {ContentKind::Format, format};
    if (svgRoot(bytes) != std::string_view::npos) return {ContentKind::SvgPicture};
    return {binary(bytes) ? ContentKind::Binary : ContentKind::Text};
}

std::string contentMismatch(std::string_view path, std::string_view head, const Content& found) {
    std::string out = std::string(path) + ": " + std::string(head) + ": ";
    switch (found.kind) {
    case ContentKind::Empty:
        return out + "it is empty";
    case ContentKind::FontFile:
        return out + "it looks like a font file (.FNT), which info, specimen, svg, import and "
                     "the export commands read";
    // Needs found.format set. For the SVG font: "it looks like an SVG font, which import-svgfont
    // (or import) reads".
    case ContentKind::Format:
        return out + "it looks like " + std::string(found.format->title) + ", which import-" +
               std::string(found.format->name) + " (or import) reads";
    case ContentKind::SvgPicture:
        return out + "it looks like an SVG picture with no font in it, which no command reads";
    case ContentKind::Binary:
        return out + "it looks like binary data of no format the tool reads";
    case ContentKind::Text:
        break;
    }
    return out + "it looks like text of no format the tool reads";
}

} // namespace fonted::font
