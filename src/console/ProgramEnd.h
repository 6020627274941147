#pragma once
// Ending the program is one path: "Y" at the exit question throws ProgramEnd,
// which unwinds to the host's main. Nothing inside the editor ends the
// process itself, and a file error does not end it: the command loop shows
// its report and goes on.

namespace fonted {

struct ProgramEnd {};

} // namespace fonted
