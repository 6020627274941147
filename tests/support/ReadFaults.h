#pragma once
// Test support: reads that fail part-way, as a disk with a bad sector does.
// The test binary defines pread itself (ReadFaults.cpp, built into each
// suite that includes this), so every pread of the process comes there first
// and goes on to the C library's own; while a fault is armed, the reads deliver the given number of
// bytes in all (the last of them cut short) and every read after that fails with EIO.
#include <cstdint>

namespace fonted::testing {

void failReadsAfter(std::int64_t bytes);
void stopFailingReads();

// Arms the fault for the life of the value.
struct ReadFault {
    explicit ReadFault(std::int64_t bytes) { failReadsAfter(bytes); }
    ~ReadFault() { stopFailingReads(); }
    ReadFault(const ReadFault&) = delete;
    ReadFault& operator=(const ReadFault&) = delete;
};

} // namespace fonted::testing
