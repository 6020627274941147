// Counts the system calls of one operation with the kernel's tracing
// interface: a forked child stops itself, the parent follows it from one
// marker call to the next and counts every system call entry in between.
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <map>
#include <string>

#include "Counters.h"

namespace fonted::bench {

namespace {

// Marks the start and the end of the operation; the editor never calls it.
constexpr long MarkerCall = SYS_getppid;

// Gives nullptr for a call without a name here; traceSyscalls then prints its number instead.
const char* syscallName(std::uint64_t number) {
    switch (number) {
    case SYS_read:
        return "read";
    case SYS_write:
        return "write";
    case SYS_open:
        return "open";
    case SYS_openat:
        return "openat";
    case SYS_close:
        return "close";
    case SYS_stat:
        return "stat";
    case SYS_fstat:
        return "fstat";
    case SYS_lstat:
        return "lstat";
    case SYS_newfstatat:
        return "newfstatat";
    case SYS_statx:
        return "statx";
    case SYS_lseek:
        return "lseek";
    case SYS_pread64:
        return "pread64";
    case SYS_pwrite64:
        return "pwrite64";
    case SYS_access:
        return "access";
    case SYS_faccessat:
        return "faccessat";
    case SYS_fcntl:
        return "fcntl";
    case SYS_ftruncate:
        return "ftruncate";
    case SYS_fsync:
        return "fsync";
    case SYS_fdatasync:
        return "fdatasync";
    case SYS_getdents64:
        return "getdents64";
    case SYS_getcwd:
        return "getcwd";
    case SYS_brk:
        return "brk";
    case SYS_mmap:
        return "mmap";
    case SYS_munmap:
        return "munmap";
    case SYS_mremap:
        return "mremap";
    default:
        return nullptr;
    }
}

// The child's side of the trace. It leaves through _exit, which skips the exit handlers and does
// not flush the stdio buffers copied from the parent, so no output appears twice.
[[noreturn]] void runTraced(const std::function<void()>& operation) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(2);
    // Stops the child until the parent has set its trace options; the first marker must not be
    // passed before that.
    raise(SIGSTOP);
    syscall(MarkerCall);
    // An exception ends the operation early but must not leave this function. The closing marker
    // is still reached, so the calls made up to the throw are counted.
    try {
        operation();
    } catch (...) {
    }
    syscall(MarkerCall);
    _exit(0);
}

} // namespace

// Each early return hands back a trace without traced set, and the caller then falls back to a
// note that nothing was traced.
SyscallTrace traceSyscalls(const std::function<void()>& operation) {
    SyscallTrace trace;
    const pid_t child = fork();
    if (child < 0) return trace;
    if (child == 0) runTraced(operation);

    int status = 0;
    if (waitpid(child, &status, 0) != child) return trace;
    if (!WIFSTOPPED(status)) return trace; // tracing refused: the child has ended
    // TRACESYSGOOD sets bit 0x80 in the signal of a system call stop, which tells it from a real
    // SIGTRAP. EXITKILL ends the child if the parent dies first.
    ptrace(PTRACE_SETOPTIONS, child, nullptr,
           reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));

    std::map<std::uint64_t, std::uint64_t> byNumber;
    int markers = 0;
    bool infoFailed = false;
    bool ended = false;
    int signal = 0;
    for (;;) {
        if (ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(signal)) != 0) break;
        if (waitpid(child, &status, 0) != child) break;
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            ended = true;
            break;
        }
        signal = 0;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            // Signals meant for the child are handed on at the next resume, or they would be lost.
            // A plain SIGTRAP is dropped.
            signal = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info info{};
        if (ptrace(PTRACE_GET_SYSCALL_INFO, child, reinterpret_cast<void*>(sizeof info), &info) <=
            0) {
            infoFailed = true;
            break;
        }
        // A system call stops the child on entry and again on exit; counting entries alone keeps
        // one call from counting twice.
        if (info.op != PTRACE_SYSCALL_INFO_ENTRY) continue;
        if (info.entry.nr == static_cast<std::uint64_t>(MarkerCall)) {
            ++markers;
            continue;
        }
        // Only calls between the two markers count. For getppid, openat, read, read, close,
        // getppid the total is 4.
        if (markers == 1) ++byNumber[info.entry.nr];
    }
    // A loop left early still has a live child, which must be killed and then waited for so that
    // no zombie remains.
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    // Without the second marker the count is partial, so it is dropped and not shown as a small
    // total.
    if (infoFailed || markers < 2) return trace;

    trace.traced = true;
    for (const auto& [number, count] : byNumber) {
        trace.total += count;
        if (!trace.breakdown.empty()) trace.breakdown += ", ";
        const char* name = syscallName(number);
        trace.breakdown += name != nullptr ? name : "syscall " + std::to_string(number);
        trace.breakdown += ' ';
        trace.breakdown += std::to_string(count);
    }
    if (trace.breakdown.empty()) trace.breakdown = "none";
    return trace;
}

} // namespace fonted::bench
