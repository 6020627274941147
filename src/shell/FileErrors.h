#pragma once
// What the editor does with the record file service's results: a failure's
// report goes on the screen and on the editor's list of file errors, and the
// failure is thrown as FileFailure to the command loop, which waits for the
// key that acknowledges the report.
#include <string>

#include "files/RecordFile.h"
#include "shell/Editor.h"

namespace fonted {

// Nothing when the step went well. Otherwise prints the report "Error <n> at
// pgm-ctr: <place>" on the console, adds the failure to editor.fileErrors and
// throws it.
void reportFileError(Editor& editor, const FileResult& result);

// The notes of an open for replacing on the attributes the new file did not
// get, one line each on standard error: "note: <file>: <what>".
void noteAttributesNotKept(const RecordFiles& files);

// The report of a file error as one line, as the screen shows it:
// "Error 75  at pgm-ctr: 12 ". For the hosts, which also print it elsewhere.
std::string fileErrorReport(int errorNumber, int place);

} // namespace fonted
