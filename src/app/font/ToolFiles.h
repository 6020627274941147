#pragma once
// The tool's files. Every output is written to a temporary file next to its
// target, flushed to the disk and renamed over it only when complete, so a
// failed command never leaves a half-written file behind, nor the temporary
// file. A symbolic link at the output path is followed (the link stays, the
// file it names is replaced), and an existing output keeps its permission
// bits and extended attributes. Font files are read and made by the
// editor's own font file functions, at exactly the path the user gave (the
// editor's prompts upper-case names; the tool does not).
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fontfile/FontHeader.h"
#include "glyph/GlyphTable.h"

namespace fonted::font {

// A failure the tool reports on standard error before it exits non-zero.
struct ToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The whole of a file the tool reads (inputs are small; larger ones are
// refused). Throws ToolError.
std::string readInputFile(const std::string& path);

// Replaces the file at the path with the bytes, or leaves it as it was.
// What is not a regular file (a directory, a device) is refused. The new
// file has the old one's extended attributes (its access control list among
// them); a note for each that could not be kept is added to `notes`.
void writeOutputFile(const std::string& path, std::string_view bytes,
                     std::vector<std::string>& notes);

// Several outputs replaced together: each is written in full to its
// temporary file and flushed to the disk before any takes its place, then
// they are renamed into place in their order (the one the others belong to
// last), so that a failure while writing or flushing leaves every one of
// them as it was; only a failing rename, after the earlier ones, can leave
// some new and the rest old.
struct OutputFile {
    std::string path;
    std::string bytes;
};
void writeOutputFiles(const std::vector<OutputFile>& files, std::vector<std::string>& notes);

// Refuses an output path that names the input file (through a link or
// another name of the same file too). Throws ToolError.
void refuseOutputOverInput(const std::string& input, const std::string& output);

// Reads the font file at exactly that path into glyphs 0..123 (glyph 124
// empty) and the header, as the editor's load does. The file must exist.
void readFontAt(const std::string& path, GlyphTable& table, FontHeader& header);
// The two halves of readFontAt: the file's bytes as far as a font reaches
// (its regular file checked as readFontAt's), and those bytes loaded.
std::string readFontBytes(const std::string& path);
void loadFontBytes(std::string_view bytes, GlyphTable& table, FontHeader& header);

// The bytes of a font file of the glyphs 0..123 under that name, with four
// leading zero bytes, as the editor's save writes them.
std::string fontFileBytes(const GlyphTable& table, std::string_view fontName);

// Writes the glyphs 0..123 as a font file of that name with four leading
// zero bytes, as the editor's save does, at exactly that path (the notes as
// writeOutputFile's).
void writeFontAt(const std::string& path, const GlyphTable& table, std::string_view fontName,
                 std::vector<std::string>& notes);

// The name of a file without its directories and its last extension.
std::string baseName(const std::string& path);

} // namespace fonted::font
