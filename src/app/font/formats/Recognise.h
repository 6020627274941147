#pragma once
// What a file holds, told from its content: a font file, a text in one of
// the formats of the table, or something no command reads. In this order:
//
// - an empty file;
// - a font file: the whole header is there (255 bytes and the name's), the
//   name holds no control byte and the first offset entry is 0, as every
//   font file's is (its glyphs start right after the header). A text never
//   has the two zero bytes of that entry, so no text in any format is taken
//   for a font file. A font file shorter than its offsets say is still one:
//   the editor loads it, reading the missing bytes as 0;
// - each format of the table, by its own test (Format::recognises): an SVG
//   font starts with '<', a Hershey font with the spaces and digits of its
//   first record's number, an .lff font with '#' or '[';
// - an SVG picture that holds no font, binary data (a byte below 32 other
//   than tab, line feed, form feed and carriage return), or other text.
#include <string>
#include <string_view>

#include "app/font/formats/Format.h"

namespace fonted::font {

enum class ContentKind { Empty, FontFile, Format, SvgPicture, Binary, Text };

struct Content {
    ContentKind kind = ContentKind::Text;
    const Format* format = nullptr; // for ContentKind::Format
};

// What the bytes hold (a file's first bytes are enough for a font file; a
// format's test may look further).
Content recogniseContent(std::string_view bytes);

// Whether the text is XML whose first element is `<svg` and holds an
// element of that local name (`font`, `svg:font`), found by the tags alone.
bool svgHolds(std::string_view text, std::string_view element);

// The message of a file that is not what a command reads: "PATH: HEAD: it
// looks like a Hershey font (.jhf), which import-hershey (or import) reads".
std::string contentMismatch(std::string_view path, std::string_view head, const Content& found);

} // namespace fonted::font
