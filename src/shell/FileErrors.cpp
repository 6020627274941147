/*
 * Turns a failed file step into screen text, a list entry and an exception, so callers can run
 * steps in sequence without testing each result; the one-line report repeats the printed wording,
 * so the two must change together.
 */
#include "shell/FileErrors.h"

#include <cstdio>

#include "console/Console.h"

namespace fonted {

void reportFileError(Editor& editor, const FileResult& result) {
    if (!result) return;
    Console& console = editor.console;
    newLine(console);
    printText(console, "Error");
    printNumber(console, static_cast<float>(result->errorNumber));
    printText(console, " at pgm-ctr:");
    printNumber(console, static_cast<float>(result->place));
    editor.fileErrors.push_back(*result);
    // Thrown last, so the report is already shown and recorded when the caller's remaining steps
    // are skipped.
    throw *result;
}

void noteAttributesNotKept(const RecordFiles& files) {
    for (const std::string& note : files.attributesNotKept)
        std::fprintf(stderr, "note: %s: %s\n", files.target.chars, note.c_str());
}

std::string fileErrorReport(int errorNumber, int place) {
    std::string line = "Error";
    // The number's text brings its own blanks: 75 gives "Error 75 ", and the next literal adds the
    // second blank before "at".
    line += numberText(static_cast<float>(errorNumber)).view();
    line += " at pgm-ctr:";
    line += numberText(static_cast<float>(place)).view();
    return line;
}

} // namespace fonted
