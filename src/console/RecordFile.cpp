#include "console/RecordFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <system_error>

#include "console/ProgramEnd.h"

namespace fonted {

namespace {

// The error number of the report for a failure the operating system gave as
// `code` (an errno value).
int errorNumberFor(int code) {
    switch (code) {
    case EACCES:
    case EPERM:
    case EISDIR:
        return FileError::AccessRefused;
    case ENOENT:
    case ENOTDIR:
        return FileError::PathNotFound;
    case EMFILE:
    case ENFILE:
        return FileError::TooManyFiles;
    case EROFS:
        return FileError::PermissionDenied;
    case EIO:
        return FileError::DiskMediaError;
    case ENOMEM:
        return FileError::OutOfMemory;
    case ENOSPC:
#if defined(EDQUOT)
    case EDQUOT:
#endif
        return FileError::DiskFull;
    default:
        return FileError::BadFileMode;
    }
}

void forgetOpenFile(RecordFiles& files) {
    files.descriptor = -1;
    files.fileLength = 0;
    files.blockStart = -1;
    files.dirtyBegin = 0;
    files.dirtyEnd = 0;
}

// Writes the dirty part of the block to the file. Returns 0, or the error
// number of the report.
int flushBlock(RecordFiles& files) {
    std::int64_t begin = files.dirtyBegin;
    const std::int64_t end = files.dirtyEnd;
    while (begin < end) {
        const ssize_t written = pwrite(files.descriptor, files.block.data() + begin,
                                       static_cast<std::size_t>(end - begin),
                                       static_cast<off_t>(files.blockStart + begin));
        if (written < 0) {
            if (errno == EINTR) continue;
            return errorNumberFor(errno);
        }
        // A write that makes no progress is a disk that cannot take the data.
        if (written == 0) return FileError::DiskFull;
        begin += written;
    }
    files.dirtyBegin = 0;
    files.dirtyEnd = 0;
    return 0;
}

// Makes the block hold the bytes around file offset `offset`, writing back
// the block held before. Bytes at or past the end of the file are 0 in the
// block. Returns 0, or the error number of the report.
int loadBlockFor(RecordFiles& files, std::int64_t offset) {
    if (files.blockStart >= 0 && offset >= files.blockStart &&
        offset - files.blockStart < RecordFiles::BlockSize)
        return 0;
    if (const int error = flushBlock(files)) return error;

    const std::int64_t start = offset - offset % RecordFiles::BlockSize;
    const std::int64_t wanted =
        std::clamp<std::int64_t>(files.fileLength - start, 0, RecordFiles::BlockSize);
    std::int64_t got = 0;
    while (got < wanted) {
        const ssize_t count =
            pread(files.descriptor, files.block.data() + got,
                  static_cast<std::size_t>(wanted - got), static_cast<off_t>(start + got));
        if (count < 0) {
            if (errno == EINTR) continue;
            files.blockStart = -1;
            return errorNumberFor(errno);
        }
        if (count == 0) break; // the file is shorter than it was: the rest reads as 0
        got += count;
    }
    std::fill(files.block.begin() + got, files.block.end(), std::uint8_t{0});
    files.blockStart = start;
    return 0;
}

// Closes the open file. Returns 0, or the error number of the report; the
// file is closed either way.
int closeOpenFile(RecordFiles& files) {
    int error = flushBlock(files);
    if (close(files.descriptor) != 0 && errno != EINTR && error == 0) error = errorNumberFor(errno);
    forgetOpenFile(files);
    return error;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < b.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

constexpr std::size_t NameLimit = 255; // the longest name a directory holds

// The entry of a directory chosen for a name that exists only in another
// letter case: the one spelt as typed if there is one, otherwise the first
// in byte order, so that the choice does not depend on the directory's order.
struct CaseMatch {
    std::string_view upper; // the name as upper-cased
    std::string_view typed; // the name as typed
    std::string chosen;
    bool found = false;
    bool chosenAsTyped = false;

    void consider(const std::string& entry) {
        if (!sameIgnoringCase(entry, upper) || chosenAsTyped) return;
        const bool asTyped = typed == entry;
        if (found && !asTyped && entry >= chosen) return;
        chosen = entry;
        found = true;
        chosenAsTyped = asTyped;
    }
};

// Reads the entries of the directory into `match`; one that cannot be read
// has none.
void scanDirectory(const std::filesystem::path& directory, CaseMatch& match) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error))
        match.consider(entry->path().filename().string());
}

} // namespace

PathText resolveRecordFileName(const RecordFiles& files, std::string_view name) {
    PathText path;
    const bool relative = name.empty() || name.front() != '/';
    const std::string_view directory =
        relative ? std::string_view(files.workingDirectory) : std::string_view{};
    const bool slash = !directory.empty() && directory.back() != '/';
    const std::size_t total = directory.size() + (slash ? 1 : 0) + name.size();
    if (total >= sizeof path.chars) return PathText{}; // does not fit: no path at all
    char* out = path.chars;
    out = std::copy(directory.begin(), directory.end(), out);
    if (slash) *out++ = '/';
    out = std::copy(name.begin(), name.end(), out);
    *out = '\0';
    path.length = static_cast<int>(total);

    // Only the file's own name is upper-cased; directories are used as typed.
    const std::string_view whole = path.view();
    const std::size_t lastSlash = whole.rfind('/');
    const std::size_t base = lastSlash == std::string_view::npos ? 0 : lastSlash + 1;
    for (std::size_t i = base; i < total; ++i)
        if (path.chars[i] >= 'a' && path.chars[i] <= 'z')
            path.chars[i] = static_cast<char>(path.chars[i] - 'a' + 'A');
    const std::string_view upper = whole.substr(base);
    if (upper.empty() || upper.size() > NameLimit) return path;

    // A name that exists, or that cannot be looked up, is used as it is.
    std::error_code lookup;
    const auto status = std::filesystem::symlink_status(path.chars, lookup);
    if (std::filesystem::exists(status) || lookup != std::errc::no_such_file_or_directory)
        return path;

    // No file of exactly that name: look for one that differs only in case.
    CaseMatch match;
    match.upper = upper;
    const std::size_t typedSlash = name.rfind('/');
    match.typed = typedSlash == std::string_view::npos ? name : name.substr(typedSlash + 1);
    if (base == 0)
        scanDirectory(".", match);
    else if (base == 1)
        scanDirectory("/", match);
    else
        scanDirectory(std::string(whole.substr(0, base - 1)), match);
    if (match.found) std::copy(match.chosen.begin(), match.chosen.end(), path.chars + base);
    return path;
}

void openRecordFile(Console& console, RecordFiles& files, std::string_view name, int recordLength,
                    int place) {
    if (files.descriptor >= 0) reportFileError(console, files, FileError::FileAlreadyOpen, place);
    // Every file of this system has records of one byte.
    if (recordLength != 1) reportFileError(console, files, FileError::BadFileMode, place);
    const PathText path = resolveRecordFileName(files, name);
    if (path.length == 0) reportFileError(console, files, FileError::BadFileMode, place);

    int descriptor;
    do {
        descriptor = open(path.chars, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) reportFileError(console, files, errorNumberFor(errno), place);

    struct stat status;
    if (fstat(descriptor, &status) != 0) {
        const int error = errorNumberFor(errno);
        close(descriptor);
        reportFileError(console, files, error, place);
    }
    forgetOpenFile(files);
    files.descriptor = descriptor;
    files.fileLength = status.st_size > 0 ? static_cast<std::int64_t>(status.st_size) : 0;
}

namespace {

// A record of the open file, or the report.
void checkRecord(Console& console, RecordFiles& files, std::int64_t record, int place) {
    if (record < 1) reportFileError(console, files, FileError::BadRecordNumber, place);
    if (files.descriptor < 0) reportFileError(console, files, FileError::BadFileMode, place);
}

// Marks block bytes [begin, end) as written.
void markWritten(RecordFiles& files, std::int64_t begin, std::int64_t end) {
    if (files.dirtyBegin == files.dirtyEnd) {
        files.dirtyBegin = begin;
        files.dirtyEnd = end;
    } else {
        files.dirtyBegin = std::min(files.dirtyBegin, begin);
        files.dirtyEnd = std::max(files.dirtyEnd, end);
    }
    files.fileLength = std::max(files.fileLength, files.blockStart + end);
}

} // namespace

int readRecord(Console& console, RecordFiles& files, std::int64_t record, int place) {
    checkRecord(console, files, record, place);
    const std::int64_t offset = record - 1;
    if (offset >= files.fileLength) return 0;
    if (const int error = loadBlockFor(files, offset))
        reportFileError(console, files, error, place);
    return files.block[static_cast<std::size_t>(offset - files.blockStart)];
}

void writeRecord(Console& console, RecordFiles& files, std::int64_t record, int value, int place) {
    checkRecord(console, files, record, place);
    const std::int64_t offset = record - 1;
    if (const int error = loadBlockFor(files, offset))
        reportFileError(console, files, error, place);
    const std::int64_t at = offset - files.blockStart;
    files.block[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(value & 255);
    markWritten(files, at, at + 1);
}

void readRecords(Console& console, RecordFiles& files, std::int64_t first,
                 std::span<std::uint8_t> records, int place) {
    if (records.empty()) return;
    checkRecord(console, files, first, place);
    std::int64_t offset = first - 1;
    std::size_t done = 0;
    while (done < records.size()) {
        if (offset >= files.fileLength) {
            std::fill(records.begin() + static_cast<std::ptrdiff_t>(done), records.end(),
                      std::uint8_t{0});
            return;
        }
        if (const int error = loadBlockFor(files, offset))
            reportFileError(console, files, error, place);
        const std::int64_t at = offset - files.blockStart;
        const std::int64_t count =
            std::min({static_cast<std::int64_t>(records.size() - done), RecordFiles::BlockSize - at,
                      files.fileLength - offset});
        std::copy_n(files.block.begin() + at, count,
                    records.begin() + static_cast<std::ptrdiff_t>(done));
        done += static_cast<std::size_t>(count);
        offset += count;
    }
}

void writeRecords(Console& console, RecordFiles& files, std::int64_t first,
                  std::span<const std::uint8_t> records, int place) {
    if (records.empty()) return;
    checkRecord(console, files, first, place);
    std::int64_t offset = first - 1;
    std::size_t done = 0;
    while (done < records.size()) {
        if (const int error = loadBlockFor(files, offset))
            reportFileError(console, files, error, place);
        const std::int64_t at = offset - files.blockStart;
        const std::int64_t count =
            std::min(static_cast<std::int64_t>(records.size() - done), RecordFiles::BlockSize - at);
        std::copy_n(records.begin() + static_cast<std::ptrdiff_t>(done), count,
                    files.block.begin() + at);
        markWritten(files, at, at + count);
        done += static_cast<std::size_t>(count);
        offset += count;
    }
}

std::int64_t recordCount(const RecordFiles& files) {
    return files.descriptor >= 0 ? files.fileLength : 0;
}

void closeRecordFile(Console& console, RecordFiles& files, int place) {
    if (files.descriptor < 0) return;
    if (const int error = closeOpenFile(files)) reportFileError(console, files, error, place);
}

void reportFileError(Console& console, RecordFiles& files, int errorNumber, int place) {
    newLine(console);
    printText(console, "Error");
    printNumber(console, static_cast<float>(errorNumber));
    printText(console, " at pgm-ctr:");
    printNumber(console, static_cast<float>(place));
    // The program ends: the file goes out with what it can take, and a
    // further failure has no one left to be reported to.
    if (files.descriptor >= 0) closeOpenFile(files);
    throw ProgramEnd{ProgramEnd::Reason::Error, errorNumber, place};
}

std::string fileErrorReport(int errorNumber, int place) {
    std::string line = "Error";
    line += numberText(static_cast<float>(errorNumber)).view();
    line += " at pgm-ctr:";
    line += numberText(static_cast<float>(place)).view();
    return line;
}

} // namespace fonted
