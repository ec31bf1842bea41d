#include "ui_support/list_rows.h"

std::optional<size_t> selected_row_number(const wxListCtrl& list, size_t count) {
    // With several rows selected, the first in list order counts.
    const long row = list.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    long number = 0;
    if (row < 0 || !list.GetItemText(row, 0).ToLong(&number) || number < 1 ||
        static_cast<size_t>(number) > count) {
        return std::nullopt;
    }
    return static_cast<size_t>(number - 1);
}
