#include "app/web/UnsavedFont.h"

#include "fontfile/FontFile.h"
#include "fontfile/FontHeader.h"
#include "shell/Editor.h"

namespace fonted {

FontFileBytes unsavedFontFile(const Editor& editor) {
    const GlyphTable& table = editor.document.glyphTable;
    // A copy: the header is packed as a save packs it, leaving the editor's.
    FontHeader header = editor.document.fontHeader;
    std::string name = header.loaded() ? header.name() : std::string();
    if (name.empty()) name = "UNSAVED";
    // A new font's leading bytes are 0, as its first save writes them.
    if (!header.loaded())
        for (int i = 0; i < LeadingByteCount; ++i) header.setLeadingByte(i, 0);
    buildFontHeader(header, name, table);

    FontFileBytes file;
    file.bytes = serialiseFontFile(table, header);
    // A name typed with a folder keeps only its last part; what a file name
    // cannot hold becomes '_'.
    const std::size_t slash = name.find_last_of('/');
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (base.empty()) base = "UNSAVED";
    for (char& c : base)
        if (c < ' ' || c > '~') c = '_';
    file.fileName = base + ".FNT";
    return file;
}

} // namespace fonted
