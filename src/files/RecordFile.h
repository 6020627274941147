#pragma once
// The record file service: files of one-byte records, record n being the byte
// at position n counted from 1. At most one file is open at a time. Reads at
// or past the end give 0; files are never shortened; a missing file is created
// empty. Only regular files are opened: a directory, a device, a pipe or a
// socket is refused before anything is read or written.
//
// A file is opened either for reading only, or to be replaced: the records
// written then reach the file only when it is closed, and all at once, the
// old file being replaced by a new one (see FileReplacement.h) that holds its
// bytes with the records written over them. A failed replacement leaves the
// old file as it was. Where no new file can be made beside the old one (no
// right to write in its directory) or the old one has several names (hard
// links), the records are written into the old file itself and flushed; no
// byte of it is written before it has been made as long as the records need,
// so that a full disk leaves it as it was.
//
// Every step returns its failure, if it has one: the error number and place
// of the report, which the caller shows. A failure closes the file (a
// replacement is abandoned), so that nothing of a step that failed reaches it.
//
// Records are buffered in one block, so a whole font moves in a handful of
// system calls.
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/FileReplacement.h"

namespace fonted {

// Error numbers of the report.
namespace FileError {
inline constexpr int OutOfMemory = 14, BadFileMode = 51, FileAlreadyOpen = 55, DeviceIo = 57,
                     DiskFull = 61, BadRecordNumber = 63, TooManyFiles = 67, PermissionDenied = 70,
                     DiskNotReady = 71, DiskMediaError = 72, AccessRefused = 75, PathNotFound = 76;
}

// A file error as its report gives it: the error number, and the place the
// caller gave the step that failed.
struct FileFailure {
    int errorNumber = 0;
    int place = 0;
    bool operator==(const FileFailure&) const = default;
};

// What a step gives back: nothing when it went well, or its failure.
using FileResult = std::optional<FileFailure>;

enum class RecordAccess {
    Read,    // records are read; writing one is an error (51)
    Replace, // records are read and written; the close replaces the file
};

struct RecordFiles {
    // Directory that relative names are taken from; empty means the process's
    // working directory.
    std::string workingDirectory;

    // State of the open file.
    int descriptor = -1;         // where records are read and written
    std::int64_t fileLength = 0; // bytes in the file, including unflushed writes
    RecordAccess access = RecordAccess::Read;
    // A replacement: the file that is replaced (its path, with links
    // followed; its descriptor, -1 when there is no such file yet; its
    // length), and the new file beside it, which `descriptor` writes. The
    // new file holds a block in full once the block has been flushed to it;
    // the blocks it does not hold are copied from the old file at the close.
    // When `inPlace`, there is no new file: `descriptor` is the old file.
    PathText target;
    int replaced = -1;
    std::int64_t replacedLength = 0;
    SiblingFile replacement;
    std::set<std::int64_t> blocksHeld;
    bool inPlace = false;
    // In place: the length the file has room for, its old length at first.
    // No byte of the old file is written before the file has been made as
    // long as all the records written so far need.
    std::int64_t reservedLength = 0;
    // The extended attributes of the replaced file that the new one did not
    // get, one line each as copyAttributes gives them, for the caller to
    // show; made anew by each open.
    std::vector<std::string> attributesNotKept;

    static constexpr std::int64_t BlockSize = 1 << 16;
    std::array<std::uint8_t, BlockSize> block{};
    std::int64_t blockStart = -1; // file offset of block[0], -1 when nothing is loaded
    std::int64_t dirtyBegin = 0;  // dirty byte range within the block, [begin, end)
    std::int64_t dirtyEnd = 0;
};

// Opens the file. The last component of the name is upper-cased; if no file
// of exactly that name exists but one whose name differs only in letter case
// does, that one is used. For reading, a missing file is created empty; for a
// replacement, the new file is made at the close. Symbolic links are
// followed: a replacement replaces the file a link names, and the link stays.
[[nodiscard]] FileResult openRecordFile(RecordFiles& files, std::string_view name, int recordLength,
                                        int place, RecordAccess access);
// The records first, first + 1, ... into `records` (0 at or past the end),
// and the bytes of `records` into the records from `first` on; a failure is
// given at `place`. An empty range does nothing.
[[nodiscard]] FileResult readRecords(RecordFiles& files, std::int64_t first,
                                     std::span<std::uint8_t> records, int place);
[[nodiscard]] FileResult writeRecords(RecordFiles& files, std::int64_t first,
                                      std::span<const std::uint8_t> records, int place);
// The number of records of the open file (its length in bytes), 0 when none
// is open.
std::int64_t recordCount(const RecordFiles& files);
// Closes the file; a file opened to be replaced is replaced now, and the new
// bytes are on the disk when this returns. Nothing open: nothing happens.
[[nodiscard]] FileResult closeRecordFile(RecordFiles& files, int place);

// The path that a typed name reaches (last component upper-cased, the
// working directory applied, an existing file of other letter case found).
PathText resolveRecordFileName(const RecordFiles& files, std::string_view name);

// What tells one version of a file from another: which file it is (device
// and inode), its size and its modification time. `exists` is false where no
// file could be looked up.
struct FileIdentity {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file `path` names now, links followed.
FileIdentity fileIdentity(const PathText& path);
// The identity of the file open for reading, as it is while open; none when
// no file is open for reading.
FileIdentity openFileIdentity(const RecordFiles& files);

} // namespace fonted
