#include "editor/EditMode.h"
namespace fonted {
void runEditMode(Console&, GlyphState&, EditState&) {}
void drawByteCell(Console&, const GlyphState&, int, int) {}
void moveEditCursor(Console&, GlyphState&, EditState&, CursorStep) {}
void showEditStatus(Console&, const GlyphState&, const EditState&) {}
void typeHexDigit(Console&, GlyphState&, EditState&, int) {}
void fullRedraw(Console&, GlyphState&) {}
} // namespace fonted
