#include "editor/ByteOperations.h"
namespace fonted {
bool insertByte(GlyphState&, int) { return false; }
bool deleteByte(GlyphState&, int) { return false; }
float askOffset(Console&, char) { return 0; }
} // namespace fonted
