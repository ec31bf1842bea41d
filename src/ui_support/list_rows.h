// Which record a list row stands for. The lists that are drawn from a read
// model carry each row's 1-based number in a hidden first column ("no"), so
// a row is found again whatever order or text the other columns show.
#pragma once

#include <wx/listctrl.h>

#include <cstddef>
#include <optional>
#include <vector>

// The first selected row's place in the list it was drawn from, read from its
// hidden number; none when no row is selected or the number is not one of
// the `count` rows drawn.
std::optional<size_t> selected_row_number(const wxListCtrl& list, size_t count);

// The record the first selected row was drawn from, or none.
template <class Record>
std::optional<Record> selected_record(const wxListCtrl& list, const std::vector<Record>& drawn) {
    const std::optional<size_t> at = selected_row_number(list, drawn.size());
    if (!at) return std::nullopt;
    return drawn[*at];
}
