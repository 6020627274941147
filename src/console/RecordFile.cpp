#include "console/RecordFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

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

bool sameIgnoringCase(const char* a, std::string_view b) {
    for (std::size_t i = 0; i < b.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y || x == '\0') return false;
    }
    return a[b.size()] == '\0';
}

constexpr std::size_t NameLimit = 255; // the longest name a directory holds

// The entry of a directory chosen for a name that exists only in another
// letter case: the one spelt as typed if there is one, otherwise the first
// in byte order, so that the choice does not depend on the directory's order.
struct CaseMatch {
    std::string_view upper; // the name as upper-cased
    std::string_view typed; // the name as typed
    char chosen[NameLimit + 1] = {};
    bool found = false;
    bool chosenAsTyped = false;

    void consider(const char* entry) {
        if (!sameIgnoringCase(entry, upper) || chosenAsTyped) return;
        const bool asTyped = typed == std::string_view(entry);
        if (found && !asTyped && std::strcmp(entry, chosen) >= 0) return;
        std::memcpy(chosen, entry, upper.size());
        chosen[upper.size()] = '\0';
        found = true;
        chosenAsTyped = asTyped;
    }
};

// Reads the entries of the directory `directory` into `match`.
void scanDirectory(const char* directory, CaseMatch& match) {
#if defined(__GLIBC__)
    // Read the entries straight into a buffer on the stack: no directory
    // stream is allocated.
    const int descriptor = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    alignas(struct dirent64) char buffer[8192];
    for (;;) {
        const ssize_t count = getdents64(descriptor, buffer, sizeof buffer);
        if (count <= 0) break;
        for (ssize_t at = 0; at < count;) {
            unsigned short length = 0;
            std::memcpy(&length, buffer + at + offsetof(struct dirent64, d_reclen), sizeof length);
            match.consider(buffer + at + offsetof(struct dirent64, d_name));
            if (length == 0) break;
            at += length;
        }
    }
    close(descriptor);
#else
    DIR* stream = opendir(directory);
    if (stream == nullptr) return;
    while (const dirent* entry = readdir(stream)) match.consider(entry->d_name);
    closedir(stream);
#endif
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

    struct stat status;
    if (lstat(path.chars, &status) == 0 || errno != ENOENT) return path;

    // No file of exactly that name: look for one that differs only in case.
    CaseMatch match;
    match.upper = upper;
    const std::size_t typedSlash = name.rfind('/');
    match.typed = typedSlash == std::string_view::npos ? name : name.substr(typedSlash + 1);
    if (base == 0) {
        scanDirectory(".", match);
    } else if (base == 1) {
        scanDirectory("/", match);
    } else {
        path.chars[base - 1] = '\0';
        scanDirectory(path.chars, match);
        path.chars[base - 1] = '/';
    }
    if (match.found) std::memcpy(path.chars + base, match.chosen, upper.size());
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

int readRecord(Console& console, RecordFiles& files, std::int64_t record, int place) {
    if (record < 1) reportFileError(console, files, FileError::BadRecordNumber, place);
    if (files.descriptor < 0) reportFileError(console, files, FileError::BadFileMode, place);
    const std::int64_t offset = record - 1;
    if (offset >= files.fileLength) return 0;
    if (const int error = loadBlockFor(files, offset))
        reportFileError(console, files, error, place);
    return files.block[static_cast<std::size_t>(offset - files.blockStart)];
}

void writeRecord(Console& console, RecordFiles& files, std::int64_t record, int value, int place) {
    if (record < 1) reportFileError(console, files, FileError::BadRecordNumber, place);
    if (files.descriptor < 0) reportFileError(console, files, FileError::BadFileMode, place);
    const std::int64_t offset = record - 1;
    if (const int error = loadBlockFor(files, offset))
        reportFileError(console, files, error, place);
    const std::int64_t at = offset - files.blockStart;
    files.block[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(value & 255);
    if (files.dirtyBegin == files.dirtyEnd) {
        files.dirtyBegin = at;
        files.dirtyEnd = at + 1;
    } else {
        files.dirtyBegin = std::min(files.dirtyBegin, at);
        files.dirtyEnd = std::max(files.dirtyEnd, at + 1);
    }
    files.fileLength = std::max(files.fileLength, offset + 1);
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
