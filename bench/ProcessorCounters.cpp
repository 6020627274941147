// perf_event_open of the two hardware events as one group, so that both are
// counted over exactly the same instructions.
#include "ProcessorCounters.h"

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fonted::bench {

namespace {

int openCounter(std::uint64_t event, int groupLeader) {
    perf_event_attr attributes{};
    attributes.size = sizeof attributes;
    attributes.type = PERF_TYPE_HARDWARE;
    attributes.config = event;
    attributes.disabled = groupLeader < 0 ? 1 : 0;
    attributes.exclude_kernel = 1;
    attributes.exclude_hv = 1;
    attributes.read_format =
        PERF_FORMAT_GROUP | PERF_FORMAT_TOTAL_TIME_ENABLED | PERF_FORMAT_TOTAL_TIME_RUNNING;
    return static_cast<int>(syscall(SYS_perf_event_open, &attributes, 0, -1, groupLeader, 0));
}

} // namespace

ProcessorCounters& ProcessorCounters::instance() {
    static ProcessorCounters counters;
    return counters;
}

ProcessorCounters::ProcessorCounters() {
    leader_ = openCounter(PERF_COUNT_HW_INSTRUCTIONS, -1);
    if (leader_ < 0) {
        reason_ =
            std::string("perf_event_open of the instruction counter: ") + std::strerror(errno);
        return;
    }
    cycles_ = openCounter(PERF_COUNT_HW_CPU_CYCLES, leader_);
    if (cycles_ < 0) {
        reason_ = std::string("perf_event_open of the cycle counter: ") + std::strerror(errno);
        close(leader_);
        leader_ = -1;
        return;
    }
    available_ = true;
}

ProcessorCounters::~ProcessorCounters() {
    if (cycles_ >= 0) close(cycles_);
    if (leader_ >= 0) close(leader_);
}

void ProcessorCounters::start() {
    if (!available_) return;
    ioctl(leader_, PERF_EVENT_IOC_RESET, PERF_IOC_FLAG_GROUP);
    ioctl(leader_, PERF_EVENT_IOC_ENABLE, PERF_IOC_FLAG_GROUP);
}

ProcessorCount ProcessorCounters::stop() {
    if (!available_) return {};
    ioctl(leader_, PERF_EVENT_IOC_DISABLE, PERF_IOC_FLAG_GROUP);
    // The group as read: the number of events, the time enabled and running,
    // then one value per event in the order they were opened.
    std::uint64_t values[5] = {};
    if (read(leader_, values, sizeof values) != static_cast<ssize_t>(sizeof values) ||
        values[0] != 2 || values[2] == 0)
        return {};
    const double scale = static_cast<double>(values[1]) / static_cast<double>(values[2]);
    return {true, static_cast<double>(values[3]) * scale, static_cast<double>(values[4]) * scale};
}

} // namespace fonted::bench
