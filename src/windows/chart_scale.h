// The value axis of a chart: round steps (1, 2 or 5 times a power of ten)
// from a round number at or below the smallest value to one at or above the
// largest, zero always on the axis so that bars start from it.
#pragma once

#include <cstdint>
#include <vector>

struct AxisScale {
    int64_t low = 0;
    int64_t high = 1;
    int64_t step = 1;
    std::vector<int64_t> ticks() const;  // low, low + step, …, high
};

// How far the axis reaches above the largest value: to the first round
// number at or above it, or to the first at least a quarter step above it,
// so that the tallest bar stays clear of the top of the plot: a value on a
// round number gets one whole step above it.
enum class Headroom { none, clear_top };

// At most `most_steps` steps (at least 1) between `low` and `high`, in
// whichever order they come, the headroom included.
AxisScale round_scale(int64_t low, int64_t high, int most_steps,
                      Headroom headroom = Headroom::none);
