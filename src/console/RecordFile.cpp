#include "console/RecordFile.h"
#include "console/ProgramEnd.h"
namespace fonted {
void openRecordFile(Console&, RecordFiles&, std::string_view, int, int) {}
int readRecord(Console&, RecordFiles&, std::int64_t, int) { return 0; }
void writeRecord(Console&, RecordFiles&, std::int64_t, int, int) {}
void closeRecordFile(Console&, RecordFiles&, int) {}
void reportFileError(Console&, RecordFiles&, int errorNumber, int place) {
    throw ProgramEnd{ProgramEnd::Reason::Error, errorNumber, place};
}
PathText resolveRecordFileName(const RecordFiles&, std::string_view) { return {}; }
} // namespace fonted
