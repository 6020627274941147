#pragma once
// The manual page's list of the formats' commands, made from the table of
// formats (formats/Format.h). The page's source marks where they go with a
// comment line of its own: "<the formats' commands>" (the synopsis of every
// import and export command), "<the formats' commands in full>" (each
// command's paragraph) and "<the import commands>" (the commands --name
// belongs to).
#include <optional>
#include <string>
#include <string_view>

namespace fonted::font {

// The page with each marked line replaced; nullopt when a mark is missing.
std::optional<std::string> manualPage(std::string_view source);

} // namespace fonted::font
