/*
 * Works out renumberings without touching the store. Each operation lists the values involved in
 * the right order and lets chain pair neighbours, so that every step moves a row into the value
 * the step before has just freed.
 */
#include "book/display_order.h"

#include <algorithm>

#include "store/TallendoCommons.h"

namespace {

// (L[0], L[1]), (L[1], L[2]), …: each row steps into its neighbour's value.
Renumbering chain(const std::vector<int64_t>& l) {
    // Fewer than two values give no steps, as when close_gap removes the last row.
    Renumbering out;
    for (size_t i = 0; i + 1 < l.size(); ++i) out.emplace_back(l[i], l[i + 1]);
    return out;
}

}  // namespace

// The values must not be empty. With {1, 2, 5}, a row before position 1 gives (6, 5), (5, 2) and
// takes 2.
NewPlace place_new(const std::vector<int64_t>& values, size_t p, bool after) {
    const int64_t last = values.back();
    if (values[p] == last) {
        if (after) return NewPlace{{}, last + 1};
        return NewPlace{{{last + 1, last}}, last};
    }
    if (after) ++p;
    // Starting with the last row, every row from p on moves one value up.
    std::vector<int64_t> l(values.begin() + static_cast<std::ptrdiff_t>(p), values.end());
    l.push_back(last + 1);
    std::sort(l.rbegin(), l.rend());
    return NewPlace{chain(l), values[p]};
}

// With {1, 2, 5} and q = 0 the steps are (1, 2), (2, 5).
Renumbering close_gap(const std::vector<int64_t>& values, size_t q) {
    return chain(
        std::vector<int64_t>(values.begin() + static_cast<std::ptrdiff_t>(q), values.end()));
}

std::optional<Renumbering> move_to(const std::vector<int64_t>& values, size_t p0, size_t p1,
                                   bool after) {
    std::vector<int64_t> l;
    if (p0 < p1) {
        // Before p1 is the same place as after its predecessor.
        if (!after) --p1;
        if (p0 == p1) return std::nullopt;
        l.assign(values.begin() + static_cast<std::ptrdiff_t>(p0),
                 values.begin() + static_cast<std::ptrdiff_t>(p1) + 1);
    } else {
        if (after) ++p1;
        if (p0 == p1) return std::nullopt;
        l.assign(values.begin() + static_cast<std::ptrdiff_t>(p1),
                 values.begin() + static_cast<std::ptrdiff_t>(p0) + 1);
        // Moving up, the rows passed shift to larger values, so the largest goes first.
        std::reverse(l.begin(), l.end());
    }
    std::vector<int64_t> m;
    m.push_back(dummy_order);
    m.insert(m.end(), l.begin(), l.end());
    m.push_back(dummy_order);
    return chain(m);
}
