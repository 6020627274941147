#pragma once
// F5 and F6: loading and saving whole fonts through the record file service.
// A file error puts its report on the screen and throws FileFailure (see
// files/RecordFile.h), leaving the glyph table and the header as they were
// before the command.
#include <optional>
#include <string>
#include <string_view>

#include "console/LineEntry.h"
#include "shell/Editor.h"

namespace fonted {

// F5: prompts for a name on row 23 and, unless it is empty, shows the
// progress message and loads the file of that name with ".FNT" appended
// (the record file service's naming rules apply) into glyphs 0..123 and the
// font header; glyph 124 is emptied. The file is only read, and read in full
// before anything changes.
void loadFont(Editor& editor);
// F5 given its name rather than typing it: the progress message and the load,
// with the same reports.
void loadFontNamed(Editor& editor, const LineText& name);
// F6: prompts for a name on row 23 and, unless it is empty, packs the header
// for it and writes the header and glyphs 0..123 to the file of that name
// with ".FNT" appended, from its first byte on; the file is never shortened,
// and it is replaced as a whole. A font never loaded nor saved is saved with
// four zero leading bytes.
void saveFont(Editor& editor);

// A font file named by its path: the folder that names are taken from (empty
// for the working directory) and the name F5 is given for it.
struct NamedFont {
    std::string folder;
    LineText name;
};
// The path's last component without a ".FNT" ending in any letter case, and
// the folder before it; none when the line entry could not take that name
// (empty, longer than LineEntryLimit, or a character it refuses).
std::optional<NamedFont> namedFont(std::string_view path);

} // namespace fonted
