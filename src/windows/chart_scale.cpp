#include "windows/chart_scale.h"

#include <algorithm>

namespace {

// Amounts near the 64-bit edge stay exact; the extension keyword tells the
// pedantic check that the wider type is meant.
__extension__ typedef __int128 Wide;

Wide floor_to(Wide v, Wide step) {
    const Wide q = v / step;
    return (v % step != 0 && v < 0) ? (q - 1) * step : q * step;
}

Wide ceil_to(Wide v, Wide step) {
    const Wide q = v / step;
    return (v % step != 0 && v > 0) ? (q + 1) * step : q * step;
}

// The smallest round step that covers `span` in `steps` steps.
Wide round_step(Wide span, Wide steps) {
    for (Wide power = 1;; power *= 10) {
        for (const int factor : {1, 2, 5}) {
            const Wide step = power * factor;
            if (step * steps >= span) return step;
        }
    }
}

int64_t clamp64(Wide v) {
    const Wide top = INT64_MAX, bottom = INT64_MIN;
    return static_cast<int64_t>(std::min(top, std::max(bottom, v)));
}

}  // namespace

std::vector<int64_t> AxisScale::ticks() const {
    std::vector<int64_t> out;
    for (Wide t = low; t <= high; t += step) out.push_back(static_cast<int64_t>(t));
    return out;
}

AxisScale round_scale(int64_t a, int64_t b, int most_steps, Headroom headroom) {
    const Wide lo = std::min<Wide>({a, b, 0});
    const Wide hi = std::max<Wide>({a, b, 0});
    const Wide steps = std::max(most_steps, 1);
    // Zero is no figure to clear: an axis that ends there gets no headroom.
    const bool room_above = headroom == Headroom::clear_top && hi > 0;
    const auto top_for = [&](Wide step) {
        return ceil_to(room_above ? hi + (step + 3) / 4 : hi, step);
    };
    Wide step = round_step(std::max<Wide>(hi - lo, 1), steps);
    // Rounding both ends outwards, and the headroom, may need more steps
    // than were allowed: the next round step then serves.
    while ((top_for(step) - floor_to(lo, step)) / step > steps) {
        step = round_step(step + 1, 1);
    }
    const Wide bottom = floor_to(lo, step);
    // Nothing but zeros still gets an axis one step high.
    const Wide top = std::max(top_for(step), bottom + step);
    return {clamp64(bottom), clamp64(top), clamp64(step)};
}
