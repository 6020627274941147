#include "fontfile/FontHeader.h"
namespace fonted {
int offsetEntry(const FontHeader&, int) { return 0; }
void buildFontHeader(FontHeader&, std::string_view, const GlyphTable&) {}
} // namespace fonted
