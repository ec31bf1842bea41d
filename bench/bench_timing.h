// The clock and the median every benchmark reports; no toolkit, so the
// display-free benchmarks take it too.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

using Clock = std::chrono::steady_clock;

inline double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// Under callgrind (valgrind --tool=callgrind), each measured stretch is
// written as a dump of its own named after it, so that its instructions can
// be read apart from the rest of the run; elsewhere these do nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BENCH_STRETCH_BEGIN() CALLGRIND_ZERO_STATS
#define BENCH_STRETCH_END(name) CALLGRIND_DUMP_STATS_AT(name)
#else
#define BENCH_STRETCH_BEGIN() ((void)0)
#define BENCH_STRETCH_END(name) ((void)0)
#endif
