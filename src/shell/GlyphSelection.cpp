#include "shell/GlyphSelection.h"
namespace fonted {
int enterNumber(Console&, std::string_view) { return 0; }
bool askGlyphCode(Console&, GlyphState&) { return false; }
void getGlyph(GlyphState&) {}
} // namespace fonted
