#include "files/FileReplacement.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/xattr.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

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

constexpr std::size_t NameLimit = 255; // the longest name a directory holds

// The hash of a name, as 16 hexadecimal digits.
bool appendHash(PathText& text, std::string_view name) {
    std::uint64_t hash = 14695981039346656037u;
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    char digits[16];
    for (char& digit : digits) {
        digit = "0123456789abcdef"[hash >> 60];
        hash <<= 4;
    }
    return text.append(std::string_view(digits, sizeof digits));
}

// The name of the sibling of `target`: "<directory>/.fonted-<name>.tmp". A
// name too long for that keeps its first part and adds the hash of the whole.
bool siblingName(std::string_view target, PathText& name) {
    const std::string_view directory = directoryOf(target);
    const std::size_t slash = target.rfind('/');
    const std::string_view base =
        slash == std::string_view::npos ? target : target.substr(slash + 1);
    constexpr std::string_view Prefix = ".fonted-", Suffix = ".tmp";
    name = PathText{};
    bool fits = name.append(directory);
    if (!directory.empty() && directory != "/") fits = fits && name.append('/');
    fits = fits && name.append(Prefix);
    if (Prefix.size() + base.size() + Suffix.size() <= NameLimit) {
        fits = fits && name.append(base);
    } else {
        constexpr std::size_t Kept = NameLimit - Prefix.size() - Suffix.size() - 17;
        fits =
            fits && name.append(base.substr(0, Kept)) && name.append('-') && appendHash(name, base);
    }
    fits = fits && name.append(Suffix);
    if (!fits || name.length >= static_cast<int>(PathText::Capacity)) return false;
    name.chars[name.length] = '\0';
    return true;
}

int openRetrying(const char* path, int flags, mode_t mode) {
    int descriptor;
    do {
        descriptor = open(path, flags | O_CLOEXEC, mode);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

// Waits for the lock on the file. 0, or the errno value of the failure.
int lockFile(int descriptor) {
    while (flock(descriptor, LOCK_EX) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

// Whether `path` still names the open file `descriptor`.
bool stillNamed(int descriptor, const char* path, struct stat& held) {
    struct stat named;
    return fstat(descriptor, &held) == 0 && lstat(path, &named) == 0 &&
           named.st_dev == held.st_dev && named.st_ino == held.st_ino;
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
    PathText name;
    if (!siblingName(target, name)) return ENAMETOOLONG;
    // Every process that holds the name's file locked checks that the name
    // still names it, and removes or renames it only while it holds the
    // lock: so a file found under the name and locked is either this one's
    // own new one, or one no process is writing any more.
    for (int attempt = 0; attempt < 10000; ++attempt) {
        bool made = true;
        int descriptor = openRetrying(name.chars, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
        if (descriptor < 0 && errno == EEXIST) {
            made = false;
            descriptor = openRetrying(name.chars, O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0);
            if (descriptor < 0 && errno == ENOENT) continue; // removed meanwhile
            if (descriptor < 0 && errno == ELOOP) {
                // A link of that name is nobody's new file.
                if (unlink(name.chars) != 0 && errno != ENOENT) return errno;
                continue;
            }
        }
        if (descriptor < 0) return errno;
        if (lockFile(descriptor) != 0) {
            // A file system without locks: a file this process made is its
            // own all the same; one found there is taken for a killed
            // process's (were another process writing it, its rename would
            // fail and be reported, its file untouched).
            if (made) {
                sibling.path = name;
                sibling.descriptor = descriptor;
                return 0;
            }
            const int removed = unlink(name.chars) == 0 || errno == ENOENT ? 0 : errno;
            close(descriptor);
            if (removed != 0) return removed;
            continue;
        }
        struct stat held;
        if (!stillNamed(descriptor, name.chars, held)) {
            close(descriptor); // renamed or removed by the process that held it
            continue;
        }
        if (!made || !S_ISREG(held.st_mode)) {
            // What a killed process left: removed, and a file made anew with
            // this replacement's permission bits and owner.
            const int removed = unlink(name.chars) == 0 ? 0 : errno;
            close(descriptor);
            if (removed != 0) return removed;
            continue;
        }
        // The lock stays with a second descriptor of the same open file, so
        // that the sibling can be closed, and the close checked, before the
        // rename.
        const int writer = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
        sibling.path = name;
        sibling.lock = descriptor;
        if (writer < 0) {
            const int error = errno;
            discardSibling(sibling);
            return error;
        }
        sibling.descriptor = writer;
        return 0;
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

namespace {

#if defined(__linux__)
// The note on an attribute that the new file does not have as the old one
// had it.
void noteAttribute(std::vector<std::string>& notKept, const char* attribute, int code) {
    notKept.push_back(std::string("the extended attribute ") + attribute + " was not kept (" +
                      std::strerror(code) + ")");
}

// The names of a file's extended attributes, each ending in a zero; empty
// when it has none, or when its file system keeps none. false on a failure
// worth a note.
bool attributeNames(const char* path, int descriptor, std::vector<char>& names) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size =
            path != nullptr ? listxattr(path, nullptr, 0) : flistxattr(descriptor, nullptr, 0);
        if (size <= 0) {
            names.clear();
            return size == 0 || errno == ENOTSUP;
        }
        names.resize(static_cast<std::size_t>(size));
        const ssize_t got = path != nullptr ? listxattr(path, names.data(), names.size())
                                            : flistxattr(descriptor, names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE) break; // otherwise the list grew meanwhile
    }
    names.clear();
    return false;
}

bool listed(const std::vector<char>& names, std::string_view name) {
    for (std::size_t at = 0; at < names.size();) {
        const std::string_view each(names.data() + at);
        if (each == name) return true;
        at += each.size() + 1;
    }
    return false;
}
#endif

} // namespace

void copyAttributes(const SiblingFile& sibling, const char* like,
                    std::vector<std::string>& notKept) {
#if defined(__linux__)
    std::vector<char> names, own;
    if (!attributeNames(like, -1, names)) {
        notKept.push_back(std::string("the extended attributes were not kept (") +
                          std::strerror(errno) + ")");
        return;
    }
    // Those the new file has (inherited from the directory) that the old
    // file has not.
    if (attributeNames(nullptr, sibling.descriptor, own)) {
        for (std::size_t at = 0; at < own.size();) {
            const char* name = own.data() + at;
            at += std::strlen(name) + 1;
            if (!listed(names, name) && fremovexattr(sibling.descriptor, name) != 0)
                notKept.push_back(std::string("the extended attribute ") + name +
                                  ", which the old file had not, was not removed (" +
                                  std::strerror(errno) + ")");
        }
    }
    std::vector<char> value, present;
    for (std::size_t at = 0; at < names.size();) {
        const char* name = names.data() + at;
        at += std::strlen(name) + 1;
        ssize_t size = -1;
        for (int attempt = 0; attempt < 8; ++attempt) {
            size = getxattr(like, name, nullptr, 0);
            if (size < 0) break;
            value.resize(static_cast<std::size_t>(size));
            size = getxattr(like, name, value.data(), value.size());
            if (size >= 0 || errno != ERANGE) break;
        }
        if (size < 0) {
            noteAttribute(notKept, name, errno);
            continue;
        }
        // One the new file has already with that value (a security label
        // given by the system) is left as it is: it may not be set.
        if (listed(own, name)) {
            present.resize(value.size() + 1);
            const ssize_t got = fgetxattr(sibling.descriptor, name, present.data(), present.size());
            if (got == size && std::equal(value.begin(), value.begin() + size, present.begin()))
                continue;
        }
        if (fsetxattr(sibling.descriptor, name, value.data(), static_cast<std::size_t>(size), 0) !=
            0)
            noteAttribute(notKept, name, errno);
    }
#else
    (void)sibling;
    (void)like;
    (void)notKept;
#endif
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

int flushSibling(SiblingFile& sibling) {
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
    if (error != 0) discardSibling(sibling);
    return error;
}

int commitSibling(SiblingFile& sibling, std::string_view target) {
    PathText to;
    if (!setText(to, target)) {
        discardSibling(sibling);
        return ENAMETOOLONG;
    }
    int error = 0;
    if (sibling.descriptor >= 0) {
        if ((error = flushSibling(sibling)) != 0) return error;
    }
    // Renamed while it is still locked: another process waiting for the lock
    // then finds its name gone.
    if (rename(sibling.path.chars, to.chars) != 0) {
        error = errno;
        discardSibling(sibling);
        return error;
    }
    sibling.path = PathText{};
    flushDirectoryOf(target);
    discardSibling(sibling); // gives up the lock
    return 0;
}

void discardSibling(SiblingFile& sibling) {
    const int saved = errno;
    // Removed before the lock is given up, so that the name is never removed
    // under another process that has just made a file of it.
    if (sibling.path.length > 0) unlink(sibling.path.chars);
    if (sibling.descriptor >= 0) close(sibling.descriptor);
    if (sibling.lock >= 0) close(sibling.lock);
    errno = saved;
    sibling = SiblingFile{};
}

} // namespace fonted
