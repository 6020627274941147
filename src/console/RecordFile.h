#pragma once
// The record file service: files of one-byte records, record n being the byte
// at position n counted from 1. At most one file is open at a time. Reads at
// or past the end give 0; files are never shortened; a missing file is created
// empty. Every failure prints the report "Error <n> at pgm-ctr: <place>" on
// the console, closes the file and throws ProgramEnd.
//
// Records are buffered in one block, so a whole font moves in a handful of
// system calls.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/Console.h"

namespace fonted {

// Error numbers of the report.
namespace FileError {
inline constexpr int OutOfMemory = 14, BadFileMode = 51, FileAlreadyOpen = 55, DeviceIo = 57,
                     DiskFull = 61, BadRecordNumber = 63, TooManyFiles = 67, PermissionDenied = 70,
                     DiskNotReady = 71, DiskMediaError = 72, AccessRefused = 75, PathNotFound = 76;
}

struct RecordFiles {
    // Directory that relative names are taken from; empty means the process's
    // working directory.
    std::string workingDirectory;

    // State of the open file.
    int descriptor = -1;
    std::int64_t fileLength = 0; // bytes in the file, including unflushed writes

    static constexpr std::int64_t BlockSize = 1 << 16;
    std::array<std::uint8_t, BlockSize> block{};
    std::int64_t blockStart = -1; // file offset of block[0], -1 when nothing is loaded
    std::int64_t dirtyBegin = 0;  // dirty byte range within the block, [begin, end)
    std::int64_t dirtyEnd = 0;
};

// Opens (or creates) the file. The last component of the name is upper-cased;
// if no file of exactly that name exists but one whose name differs only in
// letter case does, that one is used.
void openRecordFile(Console& console, RecordFiles& files, std::string_view name, int recordLength,
                    int place);
int readRecord(Console& console, RecordFiles& files, std::int64_t record, int place);
void writeRecord(Console& console, RecordFiles& files, std::int64_t record, int value, int place);
// The records first, first + 1, ... into `records`, as readRecord reads each
// (0 at or past the end), and the bytes of `records` into the records from
// `first` on, as writeRecord writes each; every failure is reported at
// `place`. An empty range does nothing.
void readRecords(Console& console, RecordFiles& files, std::int64_t first,
                 std::span<std::uint8_t> records, int place);
void writeRecords(Console& console, RecordFiles& files, std::int64_t first,
                  std::span<const std::uint8_t> records, int place);
// The number of records of the open file (its length in bytes), 0 when none
// is open.
std::int64_t recordCount(const RecordFiles& files);
void closeRecordFile(Console& console, RecordFiles& files, int place);

// The report of a fatal file error as one line, as the screen shows it:
// "Error 75  at pgm-ctr: 12 ". For the hosts, which also print it elsewhere.
std::string fileErrorReport(int errorNumber, int place);

// Prints the fatal report on the console, closes any open file and throws
// ProgramEnd with the error.
[[noreturn]] void reportFileError(Console& console, RecordFiles& files, int errorNumber, int place);

using PathText = FixedText<4096>;

// The path that a typed name reaches (last component upper-cased, the
// working directory applied, an existing file of other letter case found).
PathText resolveRecordFileName(const RecordFiles& files, std::string_view name);

} // namespace fonted
