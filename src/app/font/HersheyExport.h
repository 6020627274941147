#pragma once
// A font file as a Hershey font in the .jhf text form (see HersheyImport.h):
// one record a line for each of the codes 32 to 126, in order, numbered
// with the code. The grid is taken back to Hershey units (4 grid units to
// the unit, GridEm.h and HersheyImport.h), curves flattened within half a
// unit and every point rounded to whole units; each glyph's left and right
// bounds lie either side of 'R', their distance its advance. A code without
// a glyph gets an empty record of no width (the importer reads the glyphs
// by their place), and a note says so, as it does for the codes from 127 on,
// which the format leaves out.
#include <string>
#include <vector>

#include "glyph/GlyphTable.h"

namespace fonted::font {

std::string exportHersheyFont(const GlyphTable& table, std::vector<std::string>& notes);

} // namespace fonted::font
