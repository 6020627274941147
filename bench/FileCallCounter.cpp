// Interposes the POSIX file functions: the benchmark binary defines them, so
// every call in the process (the editor's libraries, the C++ runtime) lands
// here first, is counted while counting is on, and goes on to the C library's
// own function.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "Counters.h"

namespace fonted::bench {

namespace {

// The one state shared by the wrappers at the end of the file, which add to the tally, and the
// start and stop functions, which clear and read it.
struct FileCallCounter {
    bool on = false;
    FileCallTally tally;
};

// A static inside a function is ready at its first use. The wrappers can be called by constructors
// that run before main, possibly ahead of a namespace-level object in this file.
FileCallCounter& counter() {
    static FileCallCounter instance;
    return instance;
}

// The enumerator is the index into the tally, so FileCall::Count must not be passed: it is the
// array's size and would point one past the last entry. While counting is off the call goes
// unrecorded but is still forwarded by the wrapper.
void note(FileCall call) {
    FileCallCounter& c = counter();
    if (c.on) ++c.tally.calls[static_cast<int>(call)];
}

// The C library's definition of a function this file replaces.
template <typename Function> Function* next(const char* name) {
    // RTLD_NEXT starts the search after the object this code is in, so it skips the wrapper of the
    // same name. An ordinary lookup would find the wrapper again, and it would then call itself
    // without end.
    void* symbol = dlsym(RTLD_NEXT, name);
    // Without the real function the wrapper has nothing to forward to, so the run stops at the
    // first use of that name.
    if (symbol == nullptr) {
        std::fprintf(stderr, "fonted-bench: no %s in the C library\n", name);
        std::abort();
    }
    // dlsym gives an untyped pointer. The signature comes from the template argument, so each
    // wrapper must name exactly the type of the C function it stands for; the compiler cannot
    // check it here.
    return reinterpret_cast<Function*>(symbol);
}

// Tells whether the caller passed a mode as the extra argument; reading one that was not passed is
// undefined. O_TMPFILE is made of several bits on Linux and shares one with O_DIRECTORY, so all of
// its bits are compared. O_RDONLY | O_DIRECTORY thus gives false, where a test for any common bit
// would give true.
bool takesMode(int flags) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

} // namespace

// Names the group, not the exact function: openat, open64 and __open_2 are all counted as Open and
// come out as "open", just as fdatasync comes out as "fsync" and faccessat as "access".
const char* fileCallName(FileCall call) {
    switch (call) {
    case FileCall::Open:
        return "open";
    case FileCall::Creat:
        return "creat";
    case FileCall::Read:
        return "read";
    case FileCall::Pread:
        return "pread";
    case FileCall::Write:
        return "write";
    case FileCall::Pwrite:
        return "pwrite";
    case FileCall::Lseek:
        return "lseek";
    case FileCall::Fstat:
        return "fstat";
    case FileCall::Stat:
        return "stat";
    case FileCall::Lstat:
        return "lstat";
    case FileCall::Fstatat:
        return "fstatat";
    case FileCall::Statx:
        return "statx";
    case FileCall::Access:
        return "access";
    case FileCall::Fcntl:
        return "fcntl";
    case FileCall::Ftruncate:
        return "ftruncate";
    case FileCall::Fsync:
        return "fsync";
    case FileCall::Close:
        return "close";
    case FileCall::Opendir:
        return "opendir";
    case FileCall::Readdir:
        return "readdir";
    case FileCall::Closedir:
        return "closedir";
    case FileCall::Getcwd:
        return "getcwd";
    case FileCall::Realpath:
        return "realpath";
    case FileCall::Unlink:
        return "unlink";
    // Count is no function and ends up at "?". As the switch has no default, a compiler that warns
    // about unhandled enumerators can point out a new one that lacks a name.
    case FileCall::Count:
        break;
    }
    return "?";
}

std::uint64_t FileCallTally::total() const {
    std::uint64_t sum = 0;
    for (std::uint64_t n : calls) sum += n;
    return sum;
}

// Goes through the enumerators in their declared order, so equal tallies give equal text whatever
// order the calls were made in. With Open 1, Pread 2 and Close 1 the result is "open 1, pread 2,
// close 1".
std::string FileCallTally::breakdown() const {
    std::string text;
    for (int i = 0; i < static_cast<int>(FileCall::Count); ++i) {
        if (calls[i] == 0) continue;
        // The separator goes before every entry but the first, so none is left at the end.
        if (!text.empty()) text += ", ";
        text += fileCallName(static_cast<FileCall>(i));
        text += ' ';
        text += std::to_string(calls[i]);
    }
    return text.empty() ? "none" : text;
}

void startCountingFileCalls() {
    // Cleared before counting is switched on, so each measurement starts from zero and earlier
    // results do not carry over.
    counter().tally = FileCallTally{};
    counter().on = true;
}

// Returns a copy, which a later start does not change.
FileCallTally stopCountingFileCalls() {
    counter().on = false;
    return counter().tally;
}

// Starts and stops the shared counter itself, so calling it during a measurement would lose that
// measurement's tally.
bool fileCallCountingWorks() {
    startCountingFileCalls();
    // The leading :: picks the global function, which is the wrapper defined below, so this checks
    // the path of calls made from the binary itself.
    const int descriptor = ::open("/dev/null", O_RDONLY);
    if (descriptor >= 0) ::close(descriptor);
    // With an error_code the query reports failure through it and does not throw; only the fact
    // that a call was made matters.
    std::error_code ignored;
    (void)std::filesystem::exists("/", ignored); // a call from inside the runtime library
    const FileCallTally tally = stopCountingFileCalls();
    // Open and Close must be exactly 1, so a call counted twice fails the check as well as one
    // that was missed. The runtime's query is tested only through the total, 1 + 1 + at least 1 =
    // 3, because which function of the stat family it uses depends on the library.
    return descriptor >= 0 && tally.calls[static_cast<int>(FileCall::Open)] == 1 &&
           tally.calls[static_cast<int>(FileCall::Close)] == 1 && tally.total() >= 3;
}

} // namespace fonted::bench

using fonted::bench::FileCall;
using fonted::bench::next;
using fonted::bench::note;
using fonted::bench::takesMode;

// A wrapper with a fixed parameter list: count, then call the C library.
#define FONTED_FORWARD(call, result, name, params, args, ...)                                      \
    extern "C" result name params __VA_ARGS__ {                                                    \
        static auto* const real = next<result params>(#name);                                      \
        note(FileCall::call);                                                                      \
        return real args;                                                                          \
    }

// open and openat take the mode only when they may create a file.
#define FONTED_FORWARD_OPEN(name)                                                                  \
    extern "C" int name(const char* path, int flags, ...) {                                        \
        static auto* const real = next<int(const char*, int, ...)>(#name);                         \
        note(FileCall::Open);                                                                      \
        if (!takesMode(flags)) return real(path, flags);                                           \
        va_list list;                                                                              \
        va_start(list, flags);                                                                     \
        const mode_t mode = va_arg(list, mode_t);                                                  \
        va_end(list);                                                                              \
        return real(path, flags, mode);                                                            \
    }
// As for open, the lookup runs once, on the wrapper's first call, and is kept in the static. The
// mode is fetched only when the flags call for it. The directory descriptor is handed on
// untouched, so relative paths and AT_FDCWD are resolved by the C library.
#define FONTED_FORWARD_OPENAT(name)                                                                \
    extern "C" int name(int directory, const char* path, int flags, ...) {                         \
        static auto* const real = next<int(int, const char*, int, ...)>(#name);                    \
        note(FileCall::Open);                                                                      \
        if (!takesMode(flags)) return real(directory, path, flags);                                \
        va_list list;                                                                              \
        va_start(list, flags);                                                                     \
        const mode_t mode = va_arg(list, mode_t);                                                  \
        va_end(list);                                                                              \
        return real(directory, path, flags, mode);                                                 \
    }
// What follows the command depends on it: an int for F_SETFL, a pointer for F_SETLK, nothing for
// F_GETFL. The wrapper does not interpret the command; it takes one pointer-wide argument and
// hands it on for the C library to read as the command requires.
#define FONTED_FORWARD_FCNTL(name)                                                                 \
    extern "C" int name(int descriptor, int command, ...) {                                        \
        static auto* const real = next<int(int, int, ...)>(#name);                                 \
        note(FileCall::Fcntl);                                                                     \
        va_list list;                                                                              \
        va_start(list, command);                                                                   \
        void* const argument = va_arg(list, void*);                                                \
        va_end(list);                                                                              \
        return real(descriptor, command, argument);                                                \
    }

// Each use defines a global C function in the executable, whose symbols the dynamic linker finds
// before those of the C library; that is how calls from shared libraries get here. The names
// ending in 64 are separate symbols used by code built for large files, and without their own
// wrappers those calls would go uncounted.
FONTED_FORWARD_OPEN(open)
FONTED_FORWARD_OPEN(open64)
FONTED_FORWARD_OPENAT(openat)
FONTED_FORWARD_OPENAT(openat64)
// The checked forms that fortified code calls.
extern "C" int __open_2(const char* path, int flags);
// These forms have no mode parameter. The C library ends the process if the flags would need one,
// and the wrapper leaves that check to it by passing the flags on unchanged.
extern "C" int __open64_2(const char* path, int flags);
// The same for openat, with the directory descriptor in front.
extern "C" int __openat_2(int directory, const char* path, int flags);
extern "C" int __openat64_2(int directory, const char* path, int flags);
// The last parameter is the size of the buffer as the compiler knows it. The C library compares
// count with it and stops the program on an overrun, so both must be passed on.
extern "C" ssize_t __read_chk(int descriptor, void* buffer, size_t count, size_t size);
// Expands to a function that looks up "__open_2" as int(const char*, int), notes FileCall::Open
// and returns real(path, flags). The note comes before the call, so failed calls are counted too,
// and nothing runs after it that could disturb errno. In the uses below, a trailing noexcept has
// to match the declaration in the system headers; read, close and fsync go without it because
// glibc declares them as functions in which a thread can be cancelled.
FONTED_FORWARD(Open, int, __open_2, (const char* path, int flags), (path, flags))
FONTED_FORWARD(Open, int, __open64_2, (const char* path, int flags), (path, flags))
FONTED_FORWARD(Open, int, __openat_2, (int directory, const char* path, int flags),
               (directory, path, flags))
FONTED_FORWARD(Open, int, __openat64_2, (int directory, const char* path, int flags),
               (directory, path, flags))
FONTED_FORWARD(Creat, int, creat, (const char* path, mode_t mode), (path, mode))
FONTED_FORWARD(Creat, int, creat64, (const char* path, mode_t mode), (path, mode))

FONTED_FORWARD(Read, ssize_t, read, (int descriptor, void* buffer, size_t count),
               (descriptor, buffer, count))
FONTED_FORWARD(Read, ssize_t, __read_chk, (int descriptor, void* buffer, size_t count, size_t size),
               (descriptor, buffer, count, size))
FONTED_FORWARD(Pread, ssize_t, pread, (int descriptor, void* buffer, size_t count, off_t offset),
               (descriptor, buffer, count, offset))
FONTED_FORWARD(Pread, ssize_t, pread64,
               (int descriptor, void* buffer, size_t count, off64_t offset),
               (descriptor, buffer, count, offset))
FONTED_FORWARD(Write, ssize_t, write, (int descriptor, const void* buffer, size_t count),
               (descriptor, buffer, count))
FONTED_FORWARD(Pwrite, ssize_t, pwrite,
               (int descriptor, const void* buffer, size_t count, off_t offset),
               (descriptor, buffer, count, offset))
FONTED_FORWARD(Pwrite, ssize_t, pwrite64,
               (int descriptor, const void* buffer, size_t count, off64_t offset),
               (descriptor, buffer, count, offset))
FONTED_FORWARD(Lseek, off_t, lseek, (int descriptor, off_t offset, int whence),
               (descriptor, offset, whence), noexcept)
FONTED_FORWARD(Lseek, off64_t, lseek64, (int descriptor, off64_t offset, int whence),
               (descriptor, offset, whence), noexcept)

FONTED_FORWARD(Fstat, int, fstat, (int descriptor, struct stat* buffer), (descriptor, buffer),
               noexcept)
FONTED_FORWARD(Fstat, int, fstat64, (int descriptor, struct stat64* buffer), (descriptor, buffer),
               noexcept)
FONTED_FORWARD(Stat, int, stat, (const char* __restrict path, struct stat* __restrict buffer),
               (path, buffer), noexcept)
FONTED_FORWARD(Stat, int, stat64, (const char* __restrict path, struct stat64* __restrict buffer),
               (path, buffer), noexcept)
FONTED_FORWARD(Lstat, int, lstat, (const char* __restrict path, struct stat* __restrict buffer),
               (path, buffer), noexcept)
FONTED_FORWARD(Lstat, int, lstat64, (const char* __restrict path, struct stat64* __restrict buffer),
               (path, buffer), noexcept)
FONTED_FORWARD(Fstatat, int, fstatat,
               (int directory, const char* __restrict path, struct stat* __restrict buffer,
                int flags),
               (directory, path, buffer, flags), noexcept)
FONTED_FORWARD(Fstatat, int, fstatat64,
               (int directory, const char* __restrict path, struct stat64* __restrict buffer,
                int flags),
               (directory, path, buffer, flags), noexcept)
FONTED_FORWARD(Statx, int, statx,
               (int directory, const char* __restrict path, int flags, unsigned int mask,
                struct statx* __restrict buffer),
               (directory, path, flags, mask, buffer), noexcept)
FONTED_FORWARD(Access, int, access, (const char* path, int type), (path, type), noexcept)
FONTED_FORWARD(Access, int, faccessat, (int directory, const char* path, int type, int flags),
               (directory, path, type, flags), noexcept)

FONTED_FORWARD_FCNTL(fcntl)
FONTED_FORWARD_FCNTL(fcntl64)
FONTED_FORWARD(Ftruncate, int, ftruncate, (int descriptor, off_t length), (descriptor, length),
               noexcept)
FONTED_FORWARD(Ftruncate, int, ftruncate64, (int descriptor, off64_t length), (descriptor, length),
               noexcept)
FONTED_FORWARD(Fsync, int, fsync, (int descriptor), (descriptor))
FONTED_FORWARD(Fsync, int, fdatasync, (int descriptor), (descriptor))
FONTED_FORWARD(Close, int, close, (int descriptor), (descriptor))

FONTED_FORWARD(Opendir, DIR*, opendir, (const char* path), (path))
FONTED_FORWARD(Opendir, DIR*, fdopendir, (int descriptor), (descriptor))
FONTED_FORWARD(Readdir, dirent*, readdir, (DIR * directory), (directory))
FONTED_FORWARD(Readdir, dirent64*, readdir64, (DIR * directory), (directory))
FONTED_FORWARD(Closedir, int, closedir, (DIR * directory), (directory))

FONTED_FORWARD(Getcwd, char*, getcwd, (char* buffer, size_t size), (buffer, size), noexcept)
FONTED_FORWARD(Realpath, char*, realpath, (const char* __restrict path, char* __restrict resolved),
               (path, resolved), noexcept)
FONTED_FORWARD(Unlink, int, unlink, (const char* path), (path), noexcept)
FONTED_FORWARD(Unlink, int, unlinkat, (int directory, const char* path, int flags),
               (directory, path, flags), noexcept)
