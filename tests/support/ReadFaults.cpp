/*
 * Puts its own pread and pread64 in front of the C library's and sends both through one byte
 * budget, shared by all descriptors. Unarmed, calls pass straight through. Armed, what each read
 * delivers comes off the budget.
 */
#include "support/ReadFaults.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

bool armed = false;
std::int64_t left = 0; // bytes the reads may still deliver

template <typename Function> Function* next(const char* name) {
    // RTLD_NEXT skips this definition; an ordinary lookup could find it again and recurse without
    // end.
    void* symbol = dlsym(RTLD_NEXT, name);
    if (symbol == nullptr) {
        std::fprintf(stderr, "no %s in the C library\n", name);
        std::abort();
    }
    return reinterpret_cast<Function*>(symbol);
}

template <typename Offset>
ssize_t faultyRead(ssize_t (*real)(int, void*, size_t, Offset), int descriptor, void* buffer,
                   size_t count, Offset offset) {
    if (!armed) return real(descriptor, buffer, count, offset);
    if (left == 0) {
        errno = EIO;
        return -1;
    }
    // With 10 left, a request for 16 asks for 10; once those arrive, the next call fails.
    const ssize_t got =
        real(descriptor, buffer, std::min<size_t>(count, static_cast<size_t>(left)), offset);
    // End of file (0) and real errors (-1) use up nothing.
    if (got > 0) left -= got;
    return got;
}

} // namespace

namespace fonted::testing {

void failReadsAfter(std::int64_t bytes) {
    left = bytes;
    armed = true;
}

void stopFailingReads() {
    armed = false;
}

} // namespace fonted::testing

extern "C" ssize_t pread(int descriptor, void* buffer, size_t count, off_t offset) {
    static auto* const real = next<ssize_t(int, void*, size_t, off_t)>("pread");
    return faultyRead(real, descriptor, buffer, count, offset);
}

extern "C" ssize_t pread64(int descriptor, void* buffer, size_t count, off64_t offset) {
    static auto* const real = next<ssize_t(int, void*, size_t, off64_t)>("pread64");
    return faultyRead(real, descriptor, buffer, count, offset);
}
