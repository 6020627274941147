#pragma once
// The processor's own counts of instructions and cycles around a benchmark's
// timed loop: user space of this thread only, read through perf_event_open
// where the kernel and the machine offer them (a virtual machine often has no
// counters, and perf_event_paranoid may forbid them). Unlike times, the
// instruction counts do not move with the load of a shared machine.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace fonted::bench {

struct ProcessorCount {
    bool counted = false; // false when the counters are not there or could not be read
    double instructions = 0;
    double cycles = 0;
};

// Opened once, on first use.
class ProcessorCounters {
  public:
    static ProcessorCounters& instance();

    bool available() const { return available_; }
    // Why the counters are not there ("perf_event_open: ..."); empty when they are.
    const std::string& unavailableReason() const { return reason_; }

    void start();
    // The counts since start, scaled up when the kernel had to share the
    // counters with other events for part of the time.
    ProcessorCount stop();

    ProcessorCounters(const ProcessorCounters&) = delete;
    ProcessorCounters& operator=(const ProcessorCounters&) = delete;

  private:
    ProcessorCounters();
    ~ProcessorCounters();

    int leader_ = -1; // instructions, the group's leader
    int cycles_ = -1;
    bool available_ = false;
    std::string reason_;
};

// Made just before a benchmark's timed loop and finished just after it: sets
// the counters "instr" and "cycles" per iteration when the processor's
// counters are available, and nothing otherwise. The loop's own bookkeeping
// (a few instructions an iteration) is counted with it.
class CountedLoop {
  public:
    explicit CountedLoop(benchmark::State& state) : state_(state) {
        ProcessorCounters::instance().start();
    }
    void finish() {
        const ProcessorCount count = ProcessorCounters::instance().stop();
        if (!count.counted) return;
        state_.counters["instr"] =
            benchmark::Counter(count.instructions, benchmark::Counter::kAvgIterations);
        state_.counters["cycles"] =
            benchmark::Counter(count.cycles, benchmark::Counter::kAvgIterations);
    }

  private:
    benchmark::State& state_;
};

} // namespace fonted::bench
