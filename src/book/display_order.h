// How categories (HVorder) and the subcategories of one category (KVorder)
// are renumbered when one is added, removed or moved. The values need not be
// consecutive; rows move only between values that exist or to one above the
// largest, and a move parks the moving row at dummy_order so that no two rows
// share a value between steps.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// Pairs (new value, old value), applied in order to every row holding the old value.
using Renumbering = std::vector<std::pair<int64_t, int64_t>>;

struct NewPlace {
    Renumbering renumbering;  // makes room first
    int64_t value = 0;        // then the new row takes this value
};

// A new row before or after the row at position p of the ascending `values`.
NewPlace place_new(const std::vector<int64_t>& values, size_t p, bool after);

// The row at position q goes: every following row steps into the value before it.
Renumbering close_gap(const std::vector<int64_t>& values, size_t q);

// The row at p0 moves before or after the row at p1 (p0 != p1). None when
// that leaves the order as it is.
std::optional<Renumbering> move_to(const std::vector<int64_t>& values, size_t p0, size_t p1,
                                   bool after);
