#pragma once
// Text made safe for the XML files the tool writes.
#include <string>
#include <string_view>

namespace fonted::font {

// The text made safe for an XML attribute value in double quotes; bytes that
// XML cannot carry become '?'. Bytes from 128 on are taken as code page 437.
std::string xmlAttribute(std::string_view text);
// UTF-8 text made safe for an XML element's content: new lines and tabs
// kept, a malformed byte or a character XML cannot carry becomes '?'.
std::string xmlText(std::string_view utf8);
// One character made safe for an XML attribute value.
std::string xmlCharacter(char32_t character);

} // namespace fonted::font
