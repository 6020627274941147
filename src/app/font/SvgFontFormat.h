#pragma once
// What the exported SVG fonts carry besides plain SVG: a mark on the <font>
// element, in a namespace of this tool, saying that each path command of a
// glyph is one command of its glyph code. Importing such a font turns each
// command back into exactly that command.
namespace fonted::font {

inline constexpr const char* FontNamespace = "urn:fonted:font";
inline constexpr const char* FontNamespacePrefix = "fonted";
inline constexpr const char* CommandsAttribute = "commands"; // local name
inline constexpr const char* GlyphCodeCommands = "glyph-code";

} // namespace fonted::font
