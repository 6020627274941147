#pragma once
// F5 and F6: loading and saving whole fonts through the record file service.
// A file error puts its report on the screen and throws FileFailure (see
// files/RecordFile.h), leaving the glyph table and the header as they were
// before the command.
#include "shell/Editor.h"

namespace fonted {

// F5: prompts for a name on row 23 and, unless it is empty, shows the
// progress message and loads the file of that name with ".FNT" appended
// (the record file service's naming rules apply) into glyphs 0..123 and the
// font header; glyph 124 is emptied. The file is only read, and read in full
// before anything changes.
void loadFont(Editor& editor);
// F6: prompts for a name on row 23 and, unless it is empty, packs the header
// for it and writes the header and glyphs 0..123 to the file of that name
// with ".FNT" appended, from its first byte on; the file is never shortened,
// and it is replaced as a whole. A font never loaded nor saved is saved with
// four zero leading bytes.
void saveFont(Editor& editor);

} // namespace fonted
