/*
 * Row number and record are set together from the list or cleared together, to -1 and empty.
 * runnable_choice checks that stored record, not the list, so take_selection must run first.
 */
#include "windows/category_page.h"

#include "ui_support/boxes.h"
#include "ui_support/list_rows.h"

bool CategoryPage::take_selection() {
    const std::optional<size_t> at = selected_row_number(*list_, fields_.drawn.size());
    if (!at) {
        fields_.selected_row_no = -1;
        fields_.selected.reset();
        return false;
    }
    fields_.selected_row_no = static_cast<int>(*at);
    fields_.selected = fields_.drawn[*at];
    return true;
}

void CategoryPage::forget_selection() {
    const int row = fields_.selected_row_no;
    // The number may be -1, or past the end if the list has since been refilled with fewer rows.
    if (row >= 0 && row < list_->GetItemCount()) {
        list_->SetItemState(row, 0, wxLIST_STATE_SELECTED);
    }
    fields_.selected_row_no = -1;
    fields_.selected.reset();
}

std::optional<int> CategoryPage::runnable_choice() {
    const int n = choice_->GetSelection();
    if (n != choice_new && !fields_.selected) {
        notice(no_selection_.message, no_selection_.caption);
        choice_->SetSelection(choice_new);
        return std::nullopt;
    }
    return n;
}
