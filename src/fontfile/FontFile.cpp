#include "fontfile/FontFile.h"
namespace fonted {
void loadFont(Console&, RecordFiles&, GlyphTable&, FontHeader&) {}
void saveFont(Console&, RecordFiles&, const GlyphTable&, FontHeader&) {}
} // namespace fonted
