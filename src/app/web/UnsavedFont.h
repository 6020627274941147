#pragma once
// The font the editor holds, as the file a save would leave, for the page to
// offer when the editor ends with changes no save holds.
#include <cstdint>
#include <string>
#include <vector>

namespace fonted {

struct Editor;

struct FontFileBytes {
    // The font's name (the one its header has, UNSAVED for a font never
    // loaded nor saved) with the suffix: the file name to offer.
    std::string fileName;
    std::vector<std::uint8_t> bytes;
};

// The file F6 would write for the font's own name into a folder without it.
// The editor is left as it is.
FontFileBytes unsavedFontFile(const Editor& editor);

} // namespace fonted
