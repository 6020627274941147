#pragma once
// fonted-font, the companion tool of the editor: imports Hershey, SVG and
// .lff fonts into font files, exports font files to the same formats, draws
// specimens and text, and reports what a font file holds.
#include <istream>
#include <ostream>

namespace fonted::font {

inline constexpr int ExitSuccess = 0;
inline constexpr int ExitFailure = 1; // the command could not be carried out
inline constexpr int ExitUsage = 2;   // the command line is wrong; nothing was done

// Runs one command line. Results and reports go to `out`, notes and errors to
// `err`; returns the exit status.
int runFontTool(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
// The same, with `in` for a text read from standard input (the other one
// reads std::cin).
int runFontTool(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                std::ostream& err);

} // namespace fonted::font
