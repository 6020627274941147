#pragma once
// Ending the program is one path: the exit question's "Y" and a fatal error of
// the record file service both throw ProgramEnd, which unwinds to the host's
// main. Nothing inside the editor ends the process itself.

namespace fonted {

struct ProgramEnd {
    enum class Reason { Exit, Error };
    Reason reason = Reason::Exit;
    int errorNumber = 0; // for Reason::Error: the number in the report
    int place = 0;       // for Reason::Error: the place number in the report
};

} // namespace fonted
