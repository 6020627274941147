#pragma once
// F5 and F6: loading and saving whole fonts through the record file service.
#include <string_view>

#include "console/Console.h"
#include "console/RecordFile.h"
#include "fontfile/FontHeader.h"
#include "glyph/GlyphTable.h"

namespace fonted {

// Reads the font file of that name (the record file service's naming rules
// apply) into glyphs 0..123, empties glyph 124 and fills the header.
void readFontFile(Console& console, RecordFiles& files, std::string_view fileName,
                  GlyphTable& table, FontHeader& header);
// Writes a header packed by buildFontHeader and the glyphs 0..123 to the font
// file of that name. The file is written over from its first byte and never
// shortened.
void writeFontFile(Console& console, RecordFiles& files, std::string_view fileName,
                   const GlyphTable& table, const FontHeader& header);

// F5 and F6: prompt for a name, show the progress message, then read or write
// the file named by it with ".FNT" appended.
void loadFont(Console& console, RecordFiles& files, GlyphTable& table, FontHeader& header);
void saveFont(Console& console, RecordFiles& files, const GlyphTable& table, FontHeader& header);

} // namespace fonted
