#include "console/FileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>

namespace fonted {

namespace {

constexpr int LinkLimit = 40; // as the system itself follows at most

// The directory part of a path, without its last slash: "a/b" -> "a",
// "/b" -> "/", "b" -> "".
std::string_view directoryOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

bool setText(PathText& text, std::string_view value) {
    text = PathText{};
    if (value.size() >= PathText::Capacity) return false; // room for the terminating zero
    text.append(value);
    text.chars[text.length] = '\0';
    return true;
}

bool appendNumber(PathText& text, long value) {
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    return error == std::errc() && text.append(std::string_view(digits, end - digits));
}

// The name of the n-th attempt at a sibling of `target`:
// "<directory>/.fonted-<process>-<n>.tmp".
bool siblingName(std::string_view target, long attempt, PathText& name) {
    const std::string_view directory = directoryOf(target);
    name = PathText{};
    bool fits = name.append(directory);
    if (!directory.empty() && directory != "/") fits = fits && name.append('/');
    fits = fits && name.append(".fonted-") && appendNumber(name, static_cast<long>(getpid())) &&
           name.append('-') && appendNumber(name, attempt) && name.append(".tmp");
    if (!fits || name.length >= static_cast<int>(PathText::Capacity)) return false;
    name.chars[name.length] = '\0';
    return true;
}

// Flushes the directory of `target`. A directory that cannot be opened or
// flushed is passed over (see commitSibling).
void flushDirectoryOf(std::string_view target) {
    PathText directory;
    const std::string_view part = directoryOf(target);
    if (!setText(directory, part.empty() ? std::string_view(".") : part)) return;
    const int descriptor = open(directory.chars, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    while (fsync(descriptor) != 0 && errno == EINTR) {
    }
    close(descriptor);
}

} // namespace

int followLinks(std::string_view path, PathText& end) {
    if (!setText(end, path)) return ENAMETOOLONG;
    for (int links = 0;; ++links) {
        struct stat status;
        // Whatever stops the look-up (a missing file, a missing directory, no
        // right to search) is left for the open that follows to report.
        if (lstat(end.chars, &status) != 0 || !S_ISLNK(status.st_mode)) return 0;
        if (links == LinkLimit) return ELOOP;
        char target[PathText::Capacity];
        const ssize_t length = readlink(end.chars, target, sizeof target);
        if (length < 0) return errno;
        if (static_cast<std::size_t>(length) >= sizeof target) return ENAMETOOLONG;
        const std::string_view link(target, static_cast<std::size_t>(length));
        if (link.empty()) return ENOENT;
        PathText next;
        if (link.front() == '/') {
            next.append(link);
        } else {
            const std::string_view directory = directoryOf(end.view());
            next.append(directory);
            if (!directory.empty() && directory != "/") next.append('/');
            next.append(link);
        }
        if (!setText(end, next.view())) return ENAMETOOLONG;
    }
}

int createSibling(std::string_view target, mode_t mode, SiblingFile& sibling) {
    discardSibling(sibling);
    // Names left by a process of the same number that was killed are passed
    // over.
    for (long attempt = 0; attempt < 10000; ++attempt) {
        PathText name;
        if (!siblingName(target, attempt, name)) return ENAMETOOLONG;
        int descriptor;
        do {
            descriptor = open(name.chars, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        } while (descriptor < 0 && errno == EINTR);
        if (descriptor >= 0) {
            sibling.path = name;
            sibling.descriptor = descriptor;
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

int copyOwnerAndMode(const SiblingFile& sibling, const struct stat& like) {
    if ((like.st_uid != geteuid() || like.st_gid != getegid()) &&
        fchown(sibling.descriptor, like.st_uid, like.st_gid) != 0) {
        // Not allowed to give the file away: keep at least its group if that
        // is one of ours, and otherwise the writer's.
        [[maybe_unused]] const int groupKept =
            fchown(sibling.descriptor, static_cast<uid_t>(-1), like.st_gid);
    }
    if (fchmod(sibling.descriptor, like.st_mode & 07777) != 0) return errno;
    return 0;
}

int writeAllAt(int descriptor, const std::uint8_t* bytes, std::size_t size, std::int64_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written =
            pwrite(descriptor, bytes + done, size - done,
                   static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return ENOSPC;
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

int commitSibling(SiblingFile& sibling, std::string_view target) {
    PathText to;
    if (!setText(to, target)) {
        discardSibling(sibling);
        return ENAMETOOLONG;
    }
    int error = 0;
    while (fsync(sibling.descriptor) != 0) {
        if (errno == EINTR) continue;
        error = errno;
        break;
    }
    if (error == 0) {
        // The descriptor is gone after close, whatever it returns.
        const int closed = close(sibling.descriptor);
        sibling.descriptor = -1;
        if (closed != 0 && errno != EINTR) error = errno;
    }
    if (error != 0) {
        discardSibling(sibling);
        return error;
    }
    sibling.descriptor = -1;
    if (rename(sibling.path.chars, to.chars) != 0) {
        error = errno;
        discardSibling(sibling);
        return error;
    }
    sibling.path = PathText{};
    flushDirectoryOf(target);
    return 0;
}

void discardSibling(SiblingFile& sibling) {
    const int saved = errno;
    if (sibling.descriptor >= 0) close(sibling.descriptor);
    if (sibling.path.length > 0) unlink(sibling.path.chars);
    errno = saved;
    sibling = SiblingFile{};
}

} // namespace fonted
