// Replaces the heap entry points of the process: malloc and its relatives go
// on to the C library's allocator, every operator new and delete to malloc
// and free. Each allocation is counted while counting is on.
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "Counters.h"

extern "C" {
// Feeds one shared counter from the process-wide allocation functions at the end, which call
// noteAllocation first and then go straight to these C library entry points. Calling malloc from
// inside malloc would recurse, and calling it from operator new would count one request twice.
// Benchmarks bracket the measured code with start and stop. Refusal is a separate switch that
// malloc alone consults, whether or not counting is on.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace fonted::bench {

namespace {

// Plain fields with no lock or atomics, so the figures are exact only while a single thread
// allocates.
struct AllocationCounter {
    bool on = false;
    std::uint64_t allocations = 0;
    std::size_t refusedSize = 0; // 0: none refused
    std::uint64_t refusals = 0;
};

// Constant-initialised, so usable before any constructor has run.
constinit AllocationCounter allocationCounter;

// Runs before the request is tried, so failed and refused requests count too. Frees are never
// counted.
void noteAllocation() {
    if (allocationCounter.on) ++allocationCounter.allocations;
}

void* allocateOrThrow(std::size_t size) {
    // operator new must return a non-null pointer even for size 0, so an empty request asks for
    // one byte.
    void* pointer = __libc_malloc(size == 0 ? 1 : size);
    if (pointer == nullptr) throw std::bad_alloc{};
    return pointer;
}

void* allocateAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
    // The C library takes the alignment first, the reverse of operator new's order.
    void* pointer = __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size);
    if (pointer == nullptr) throw std::bad_alloc{};
    return pointer;
}

} // namespace

// Starting again discards the running count, so measurements cannot be nested.
void startCountingAllocations() {
    allocationCounter.allocations = 0;
    allocationCounter.on = true;
}

// The total stays readable in the counter until the next start resets it.
std::uint64_t stopCountingAllocations() {
    allocationCounter.on = false;
    return allocationCounter.allocations;
}

bool countingAllocations() {
    return allocationCounter.on;
}

// Also clears the refusal count, so read refusedAllocations before switching refusal off with 0.
void refuseAllocationsOf(std::size_t size) {
    allocationCounter.refusedSize = size;
    allocationCounter.refusals = 0;
}

std::uint64_t refusedAllocations() {
    return allocationCounter.refusals;
}

namespace {

// True when malloc is to refuse this request.
bool refused(std::size_t size) {
    // The test for 0 comes first; without it, malloc(0) would match the idle value and be refused.
    // The match is exact: with 4096 set, a request for 4095 goes through.
    if (allocationCounter.refusedSize == 0 || size != allocationCounter.refusedSize) return false;
    ++allocationCounter.refusals;
    return true;
}

} // namespace

// Uses the shared counter, so calling it during a measurement would reset that count and leave
// counting off.
bool allocationCountingWorks() {
    startCountingAllocations();
    // The volatile pointers keep the compiler from removing the paired allocation and release as
    // unused.
    void* volatile block = std::malloc(16);
    std::free(block);
    int* volatile value = new int(1);
    delete value;
    // Allocates inside the runtime library.
    const std::filesystem::path parent =
        std::filesystem::path("some/rather/long/path/name/to/take/apart").parent_path();
    // Stops before parent is destroyed. malloc and new give 2, so reaching 3 needs at least one
    // allocation from the path code.
    const std::uint64_t seen = stopCountingAllocations();
    return seen >= 3 && !parent.empty();
}

} // namespace fonted::bench

using fonted::bench::allocateAlignedOrThrow;
using fonted::bench::allocateOrThrow;
using fonted::bench::noteAllocation;
using fonted::bench::refused;

extern "C" {

void* malloc(std::size_t size) noexcept {
    noteAllocation();
    if (refused(size)) {
        // Callers expect a failed malloc to set errno, and a refusal never reaches the C library,
        // which would otherwise do so.
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    noteAllocation();
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size) noexcept {
    // One call counts as one allocation, whether the block grows in place or moves.
    noteAllocation();
    return __libc_realloc(pointer, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    noteAllocation();
    return __libc_memalign(alignment, size);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    noteAllocation();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size) noexcept {
    noteAllocation();
    // A power of two shares no bit with the number below it: 16 & 15 is 0, but 24 & 23 is 16, so
    // 24 is rejected. Zero already fails the size test.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* pointer = __libc_memalign(alignment, size);
    // Errors are returned as the result, and *result is written only on success.
    if (pointer == nullptr) return ENOMEM;
    *result = pointer;
    return 0;
}

void free(void* pointer) noexcept {
    __libc_free(pointer);
}

} // extern "C"

void* operator new(std::size_t size) {
    noteAllocation();
    return allocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    noteAllocation();
    return allocateOrThrow(size);
}
// The nothrow forms skip the throwing helpers and hand the C library's null to the caller.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    noteAllocation();
    return __libc_malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    noteAllocation();
    return __libc_malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    noteAllocation();
    return allocateAlignedOrThrow(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    noteAllocation();
    return allocateAlignedOrThrow(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    noteAllocation();
    return __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    noteAllocation();
    return __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size);
}

// Every delete form ends in the same free, because the C library releases malloc and memalign
// blocks alike; the size and alignment arguments are not needed. Deleting null does nothing.
void operator delete(void* pointer) noexcept {
    __libc_free(pointer);
}
void operator delete[](void* pointer) noexcept {
    __libc_free(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
    __libc_free(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    __libc_free(pointer);
}
void operator delete(void* pointer, const std::nothrow_t&) noexcept {
    __libc_free(pointer);
}
void operator delete[](void* pointer, const std::nothrow_t&) noexcept {
    __libc_free(pointer);
}
void operator delete(void* pointer, std::align_val_t) noexcept {
    __libc_free(pointer);
}
void operator delete[](void* pointer, std::align_val_t) noexcept {
    __libc_free(pointer);
}
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept {
    __libc_free(pointer);
}
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept {
    __libc_free(pointer);
}
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
    __libc_free(pointer);
}
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
    __libc_free(pointer);
}
