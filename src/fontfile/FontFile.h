#pragma once
// F5 and F6: loading and saving whole fonts through the record file service.
#include "console/Console.h"
#include "console/RecordFile.h"
#include "fontfile/FontHeader.h"
#include "glyph/GlyphTable.h"

namespace fonted {

void loadFont(Console& console, RecordFiles& files, GlyphTable& table, FontHeader& header);
void saveFont(Console& console, RecordFiles& files, const GlyphTable& table, FontHeader& header);

} // namespace fonted
