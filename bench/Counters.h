#pragma once
// Counters the benchmarks read around the code they measure: the file system
// calls the process makes (its own POSIX file functions are interposed, so
// calls from the editor's libraries and from the C++ runtime are all seen) and
// the heap allocations (malloc, operator new and their relatives are
// replaced). Counting is off until started; the benchmark runs on one thread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace fonted::bench {

// The interposed functions, in the order of the report.
enum class FileCall {
    Open,
    Creat,
    Read,
    Pread,
    Write,
    Pwrite,
    Lseek,
    Fstat,
    Stat,
    Lstat,
    Fstatat,
    Statx,
    Access,
    Fcntl,
    Ftruncate,
    Fsync,
    Close,
    Opendir,
    Readdir,
    Closedir,
    Getcwd,
    Realpath,
    Unlink,
    Count
};

const char* fileCallName(FileCall call);

struct FileCallTally {
    std::array<std::uint64_t, static_cast<int>(FileCall::Count)> calls{};

    std::uint64_t total() const;
    // "openat 1, pread 2, close 1"; "none" when nothing was called.
    std::string breakdown() const;
};

void startCountingFileCalls();
FileCallTally stopCountingFileCalls();

// The system calls as the kernel sees them, C library internals included:
// `operation` runs once in a child process that this process traces.
struct SyscallTrace {
    bool traced = false; // false when the system does not allow tracing
    std::uint64_t total = 0;
    std::string breakdown; // "openat 1, pread64 2, close 1"
};
SyscallTrace traceSyscalls(const std::function<void()>& operation);

void startCountingAllocations();
// Allocations (malloc, calloc, realloc, aligned forms, every operator new)
// made since startCountingAllocations.
std::uint64_t stopCountingAllocations();
bool countingAllocations();

// From now on, malloc refuses (returns null for) every request of exactly
// `size` bytes, until called again with 0; the refusals are counted. This
// stops a library call at a known allocation, to time what it does before.
void refuseAllocationsOf(std::size_t size);
std::uint64_t refusedAllocations();

// Self-checks: each counter sees calls made from this binary and from inside
// the C++ runtime's shared library.
bool fileCallCountingWorks();
bool allocationCountingWorks();

} // namespace fonted::bench
