#include "files/RecordFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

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
    case EFBIG: // past the file-size limit: the disk takes no more of this file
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
    files.access = RecordAccess::Read;
    files.target = PathText{};
    files.replaced = -1;
    files.replacedLength = 0;
    files.replacement = SiblingFile{};
    files.blocksHeld.clear();
    files.inPlace = false;
    files.reservedLength = 0;
    files.blockStart = -1;
    files.dirtyBegin = 0;
    files.dirtyEnd = 0;
}

// Records go straight to the file's own descriptor: reading, or replacing in
// place.
bool writesInPlace(const RecordFiles& files) {
    return files.access == RecordAccess::Read || files.inPlace;
}

// Reads up to `wanted` bytes at `offset` into the block; fewer when the file
// ends first. Returns the count, or -errno.
std::int64_t readInto(RecordFiles& files, int descriptor, std::int64_t offset,
                      std::int64_t wanted) {
    std::int64_t got = 0;
    while (got < wanted) {
        const ssize_t count =
            pread(descriptor, files.block.data() + got, static_cast<std::size_t>(wanted - got),
                  static_cast<off_t>(offset + got));
        if (count < 0) {
            if (errno == EINTR) continue;
            return -errno;
        }
        if (count == 0) break; // the file is shorter than it was: the rest reads as 0
        got += count;
    }
    return got;
}

// In place: makes room in the file for `length` bytes before any byte of the
// old file is written, so that a full disk or a file-size limit is met while
// the file is as it was. The part past the room made so far is written first,
// with zeros that the records then overwrite without needing more room (a
// reservation by the file system alone would not heed a file-size limit).
// A failure cuts the file back to its old length. Returns 0, or the error
// number of the report.
int reserveInPlace(RecordFiles& files, std::int64_t length) {
    if (!files.inPlace || length <= files.reservedLength) return 0;
    constexpr std::int64_t Chunk = 4096;
    const std::uint8_t zeros[Chunk] = {};
    int code = 0;
    for (std::int64_t at = files.reservedLength; at < length && code == 0; at += Chunk)
        code = writeAllAt(files.descriptor, zeros,
                          static_cast<std::size_t>(std::min(Chunk, length - at)), at);
    // A file system that finds a full disk only when the bytes go out says so
    // here.
    while (code == 0 && fdatasync(files.descriptor) != 0)
        if (errno != EINTR) code = errno;
    if (code != 0) {
        [[maybe_unused]] const int cut =
            ftruncate(files.descriptor, static_cast<off_t>(files.replacedLength));
        return errorNumberFor(code);
    }
    files.reservedLength = length;
    return 0;
}

// Writes the block to the file if it holds writes. In place, only the bytes
// written go out, once there is room for them all; to a new file, the whole block as far as the
// file reaches, which the new file then holds. Returns 0, or the error number of the report.
int flushBlock(RecordFiles& files) {
    if (files.dirtyBegin == files.dirtyEnd) return 0;
    std::int64_t begin = files.dirtyBegin, end = files.dirtyEnd;
    if (!writesInPlace(files)) {
        begin = 0;
        end = std::min(RecordFiles::BlockSize, files.fileLength - files.blockStart);
    }
    if (const int error = reserveInPlace(files, files.fileLength)) return error;
    if (const int code =
            writeAllAt(files.descriptor, files.block.data() + begin,
                       static_cast<std::size_t>(end - begin), files.blockStart + begin))
        return errorNumberFor(code);
    if (!writesInPlace(files)) files.blocksHeld.insert(files.blockStart / RecordFiles::BlockSize);
    files.dirtyBegin = 0;
    files.dirtyEnd = 0;
    return 0;
}

// Makes the block hold the bytes around file offset `offset`, writing back
// the block held before. Bytes at or past the end of the file are 0 in the
// block. A replacement reads a block from the new file once that holds it,
// and from the old file before. Returns 0, or the error number of the report.
int loadBlockFor(RecordFiles& files, std::int64_t offset) {
    if (files.blockStart >= 0 && offset >= files.blockStart &&
        offset - files.blockStart < RecordFiles::BlockSize)
        return 0;
    if (const int error = flushBlock(files)) return error;

    const std::int64_t start = offset - offset % RecordFiles::BlockSize;
    std::int64_t wanted =
        std::clamp<std::int64_t>(files.fileLength - start, 0, RecordFiles::BlockSize);
    int from = files.descriptor;
    if (!writesInPlace(files) && !files.blocksHeld.contains(start / RecordFiles::BlockSize)) {
        from = files.replaced;
        wanted = from < 0 ? 0
                          : std::clamp<std::int64_t>(files.replacedLength - start, 0,
                                                     RecordFiles::BlockSize);
    }
    const std::int64_t got = readInto(files, from, start, wanted);
    if (got < 0) {
        files.blockStart = -1;
        return errorNumberFor(static_cast<int>(-got));
    }
    std::fill(files.block.begin() + got, files.block.end(), std::uint8_t{0});
    files.blockStart = start;
    return 0;
}

// Gives up the open file: nothing more is written, a replacement's new file
// is removed and the old one left as it is.
void abandonOpenFile(RecordFiles& files) {
    const bool replacing = files.replacement.descriptor >= 0;
    discardSibling(files.replacement);
    if (!replacing && files.descriptor >= 0) close(files.descriptor);
    if (files.replaced >= 0) close(files.replaced);
    forgetOpenFile(files);
}

// Completes a replacement: the new file gets the old file's bytes that no
// block written to it holds and the length of the whole, then takes the old
// file's place. Returns 0, or the error number of the report.
int completeReplacement(RecordFiles& files) {
    if (ftruncate(files.descriptor, static_cast<off_t>(files.fileLength)) != 0)
        return errorNumberFor(errno);
    files.blockStart = -1; // the block now carries the copy
    for (std::int64_t start = 0; start < files.replacedLength; start += RecordFiles::BlockSize) {
        if (files.blocksHeld.contains(start / RecordFiles::BlockSize)) continue;
        const std::int64_t wanted = std::min(RecordFiles::BlockSize, files.replacedLength - start);
        const std::int64_t got = readInto(files, files.replaced, start, wanted);
        if (got < 0) return errorNumberFor(static_cast<int>(-got));
        if (const int code = writeAllAt(files.descriptor, files.block.data(),
                                        static_cast<std::size_t>(got), start))
            return errorNumberFor(code);
    }
    files.descriptor = -1; // the sibling's own descriptor, closed by the commit
    if (const int code = commitSibling(files.replacement, files.target.view()))
        return errorNumberFor(code);
    return 0;
}

// Completes a replacement in place: the records written go out (see
// reserveInPlace) and are flushed. Returns 0, or the error number of the
// report.
int completeInPlace(RecordFiles& files) {
    if (const int error = flushBlock(files)) return error;
    while (fsync(files.descriptor) != 0) {
        if (errno != EINTR) return errorNumberFor(errno);
    }
    return 0;
}

// Closes the open file, replacing the old file by the new one. Returns 0, or
// the error number of the report; the file is closed either way, and after a
// failure a replacement is abandoned.
int closeOpenFile(RecordFiles& files) {
    int error = 0;
    if (files.access == RecordAccess::Read || files.inPlace) {
        if (files.inPlace) error = completeInPlace(files);
        if (error == 0) {
            // The descriptor is gone after close, whatever it returns.
            const int closed = close(files.descriptor);
            files.descriptor = -1;
            if (closed != 0 && errno != EINTR) error = errorNumberFor(errno);
        }
    } else {
        error = flushBlock(files);
        if (error == 0) error = completeReplacement(files);
    }
    abandonOpenFile(files);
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

    void consider(std::string_view entry) {
        if (!sameIgnoringCase(entry, upper) || chosenAsTyped) return;
        const bool asTyped = typed == entry;
        if (found && !asTyped && entry >= chosen) return;
        chosen = entry;
        found = true;
        chosenAsTyped = asTyped;
    }
};

// Reads the entries of the directory into `match`; one that cannot be read
// has none. The names are taken where the directory stream holds them, with
// no copy of each.
void scanDirectory(const char* directory, CaseMatch& match) {
    DIR* stream = opendir(directory);
    if (stream == nullptr) return;
    while (const dirent* entry = readdir(stream)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") match.consider(name);
    }
    closedir(stream);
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
    struct stat status;
    if (lstat(path.chars, &status) == 0 || errno != ENOENT) return path;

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
        scanDirectory(std::string(whole.substr(0, base - 1)).c_str(), match);
    if (match.found) std::copy(match.chosen.begin(), match.chosen.end(), path.chars + base);
    return path;
}

namespace {

FileIdentity identityOf(const struct stat& status) {
    return {true,
            static_cast<std::uint64_t>(status.st_dev),
            static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::int64_t>(status.st_size),
            static_cast<std::int64_t>(status.st_mtim.tv_sec),
            static_cast<std::int64_t>(status.st_mtim.tv_nsec)};
}

} // namespace

FileIdentity fileIdentity(const PathText& path) {
    struct stat status;
    if (path.length == 0 || stat(path.chars, &status) != 0) return {};
    return identityOf(status);
}

FileIdentity openFileIdentity(const RecordFiles& files) {
    struct stat status;
    if (files.descriptor < 0 || files.access != RecordAccess::Read ||
        fstat(files.descriptor, &status) != 0)
        return {};
    return identityOf(status);
}

namespace {

// A step's failure: the open file is given up (nothing of the step reaches
// it) and the failure returned.
FileResult failed(RecordFiles& files, int errorNumber, int place) {
    abandonOpenFile(files);
    return FileFailure{errorNumber, place};
}

// What is not a regular file is refused: 0, or the error number of the
// report.
int refuseIrregular(const struct stat& status) {
    return S_ISREG(status.st_mode) ? 0 : FileError::AccessRefused;
}

// Opens `path` with `flags` (never blocking on a pipe), going on after
// interruptions; -1 with errno on failure.
int openPath(const char* path, int flags) {
    int descriptor;
    do {
        descriptor = open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

// Each returns 0, or the error number of the report.
int openForReading(RecordFiles& files, const PathText& path) {
    struct stat status;
    if (stat(path.chars, &status) == 0)
        if (const int error = refuseIrregular(status)) return error;
    int descriptor = openPath(path.chars, O_RDONLY);
    if (descriptor < 0 && errno == ENOENT) descriptor = openPath(path.chars, O_RDONLY | O_CREAT);
    if (descriptor < 0) return errorNumberFor(errno);
    files.descriptor = descriptor;
    if (fstat(descriptor, &status) != 0) return errorNumberFor(errno);
    if (const int error = refuseIrregular(status)) return error;
    files.fileLength = status.st_size > 0 ? static_cast<std::int64_t>(status.st_size) : 0;
    return 0;
}

int openForReplacing(RecordFiles& files, const PathText& path) {
    files.access = RecordAccess::Replace;
    if (const int code = followLinks(path.view(), files.target)) return errorNumberFor(code);
    const char* target = files.target.chars;
    struct stat status;
    bool exists = stat(target, &status) == 0;
    if (!exists && errno != ENOENT) return errorNumberFor(errno);
    if (exists)
        if (const int error = refuseIrregular(status)) return error;
    // A file of several names is one file: each name must see the new bytes.
    files.inPlace = exists && status.st_nlink > 1;
    if (!files.inPlace) {
        // The new file first: while another process replaces the same file,
        // this waits until it has, and then reads the file it made.
        const int code = createSibling(files.target.view(), 0666, files.replacement);
        if (exists && (code == EACCES || code == EPERM))
            files.inPlace = true; // no new file may be made in the directory
        else if (code != 0)
            return errorNumberFor(code);
        if (!files.inPlace) {
            exists = stat(target, &status) == 0;
            if (!exists && errno != ENOENT) return errorNumberFor(errno);
        }
    }
    if (exists) {
        if (const int error = refuseIrregular(status)) return error;
        // Opened for writing although it is only read, so that a file that
        // may not be written is refused as it always was.
        files.replaced = openPath(target, O_RDWR);
        if (files.replaced < 0) return errorNumberFor(errno);
        if (fstat(files.replaced, &status) != 0) return errorNumberFor(errno);
        if (const int error = refuseIrregular(status)) return error;
        files.replacedLength = status.st_size > 0 ? static_cast<std::int64_t>(status.st_size) : 0;
        files.fileLength = files.replacedLength;
        if (status.st_nlink > 1 && !files.inPlace) {
            discardSibling(files.replacement); // given a second name meanwhile
            files.inPlace = true;
        }
    }
    if (files.inPlace) {
        files.descriptor = files.replaced;
        files.replaced = -1;
        files.reservedLength = files.replacedLength;
        return 0;
    }
    files.descriptor = files.replacement.descriptor;
    if (exists) {
        if (const int code = copyOwnerAndMode(files.replacement, status))
            return errorNumberFor(code);
        // The attributes not kept are the caller's to show; the save goes on.
        copyAttributes(files.replacement, target, files.attributesNotKept);
    }
    return 0;
}

} // namespace

FileResult openRecordFile(RecordFiles& files, std::string_view name, int recordLength, int place,
                          RecordAccess access) {
    files.attributesNotKept.clear();
    if (files.descriptor >= 0) return failed(files, FileError::FileAlreadyOpen, place);
    // Every file of this system has records of one byte.
    if (recordLength != 1) return failed(files, FileError::BadFileMode, place);
    const PathText path = resolveRecordFileName(files, name);
    if (path.length == 0) return failed(files, FileError::BadFileMode, place);
    forgetOpenFile(files);
    const int error =
        access == RecordAccess::Read ? openForReading(files, path) : openForReplacing(files, path);
    if (error != 0) return failed(files, error, place);
    return {};
}

namespace {

// A record of the open file: 0, or the error number of the report.
int refuseRecord(const RecordFiles& files, std::int64_t record) {
    if (record < 1) return FileError::BadRecordNumber;
    if (files.descriptor < 0) return FileError::BadFileMode;
    return 0;
}

// A record that may be written: 0, or the error number of the report.
int refuseWrite(const RecordFiles& files, std::int64_t record) {
    if (const int error = refuseRecord(files, record)) return error;
    if (files.access == RecordAccess::Read) return FileError::BadFileMode;
    return 0;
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

// In place, a write that makes a block go out before its own bytes are in
// the block (a range over several blocks, or one beyond the block held)
// first makes room for all the records written, its own included. Returns 0,
// or the error number of the report.
int reserveForWrite(RecordFiles& files, std::int64_t offset, std::int64_t end) {
    if (!files.inPlace) return 0;
    const std::int64_t block = RecordFiles::BlockSize;
    const bool beyondHeld =
        files.blockStart >= 0 && (offset < files.blockStart || end > files.blockStart + block);
    if (!beyondHeld && offset / block == (end - 1) / block) return 0;
    return reserveInPlace(files, std::max(files.fileLength, end));
}

} // namespace

FileResult readRecords(RecordFiles& files, std::int64_t first, std::span<std::uint8_t> records,
                       int place) {
    if (records.empty()) return {};
    if (const int error = refuseRecord(files, first)) return failed(files, error, place);
    std::int64_t offset = first - 1;
    std::size_t done = 0;
    while (done < records.size()) {
        if (offset >= files.fileLength) {
            std::fill(records.begin() + static_cast<std::ptrdiff_t>(done), records.end(),
                      std::uint8_t{0});
            return {};
        }
        if (const int error = loadBlockFor(files, offset)) return failed(files, error, place);
        const std::int64_t at = offset - files.blockStart;
        const std::int64_t count =
            std::min({static_cast<std::int64_t>(records.size() - done), RecordFiles::BlockSize - at,
                      files.fileLength - offset});
        std::copy_n(files.block.begin() + at, count,
                    records.begin() + static_cast<std::ptrdiff_t>(done));
        done += static_cast<std::size_t>(count);
        offset += count;
    }
    return {};
}

FileResult writeRecords(RecordFiles& files, std::int64_t first,
                        std::span<const std::uint8_t> records, int place) {
    if (records.empty()) return {};
    if (const int error = refuseWrite(files, first)) return failed(files, error, place);
    std::int64_t offset = first - 1;
    if (const int error =
            reserveForWrite(files, offset, offset + static_cast<std::int64_t>(records.size())))
        return failed(files, error, place);
    std::size_t done = 0;
    while (done < records.size()) {
        if (const int error = loadBlockFor(files, offset)) return failed(files, error, place);
        const std::int64_t at = offset - files.blockStart;
        const std::int64_t count =
            std::min(static_cast<std::int64_t>(records.size() - done), RecordFiles::BlockSize - at);
        std::copy_n(records.begin() + static_cast<std::ptrdiff_t>(done), count,
                    files.block.begin() + at);
        markWritten(files, at, at + count);
        done += static_cast<std::size_t>(count);
        offset += count;
    }
    return {};
}

std::int64_t recordCount(const RecordFiles& files) {
    return files.descriptor >= 0 ? files.fileLength : 0;
}

FileResult closeRecordFile(RecordFiles& files, int place) {
    if (files.descriptor < 0) return {};
    if (const int error = closeOpenFile(files)) return failed(files, error, place);
    return {};
}

} // namespace fonted
