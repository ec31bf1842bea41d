/*
 * Shows the budgets of one month or budget year and passes the user's changes on to the book.
 * period_ says what is shown and table_ holds what was read for it; the two page models read
 * table_ in place, so it is assigned anew but stays the same object. Moving goes through
 * move_period and edits through change, and both end in show_table, which brings the controls into
 * line with table_. Reading the table again invalidates lines taken from it, so the handlers copy
 * the id they need first.
 */
#include "windows/tallendo_frm_budget.h"

#include "book/budget_ops.h"
#include "book/budget_sheet.h"
#include "book/budget_texts.h"
#include "book/chart_sheets.h"
#include "ui_support/amount_text.h"
#include "ui_support/boxes.h"
#include "ui_support/today.h"
#include "ui_support/wx_text.h"
#include "windows/report_export_ui.h"

namespace {

// Writes the day as year, month and day in one number: 5 April 2024 gives 20240000 + 400 + 5 =
// 20240405.
int64_t today_number() {
    const wxDateTime d = today_date();
    return d.GetYear() * 10000 + (d.GetMonth() + 1) * 100 + d.GetDay();
}

}  // namespace

TallendofrmBudget::TallendofrmBudget(wxWindow* parent, BookWindowHost& host)
    : SecondaryWindow(parent, host, Closing::redraws_main),
      expense_model_(new BudgetPageModel(table_.expense)),
      income_model_(new BudgetPageModel(table_.income)) {
    ltbl_expense->AssociateModel(expense_model_.get());
    ltbl_income->AssociateModel(income_model_.get());
    const int64_t today = today_number();
    // The calendar comes first, as it decides which book month today falls in. A refusal thrown by
    // these reads leaves the constructor, and open_secondary_window gives the main window back.
    period_.month = book_month_of(read_book_calendar(pobj->book()), today);
    table_ = read_budget_table(pobj->book(), period_, today);
    show_table();
    txt_amount->SetFocus();
}

// Shows new figures while keeping the user's place in the list where it can. When the number of
// rows has changed, the model is reset and the old row number is selected again if it still
// exists: row 4 is kept in a list of 6 rows and dropped in one of 3.
void TallendofrmBudget::show_page(wxDataViewCtrl* list, BudgetPageModel& model) {
    if (model.row_count() == model.GetCount()) {
        // The same rows with new figures: the selection and the scroll stay.
        for (unsigned row = 0; row < model.GetCount(); ++row) model.RowChanged(row);
        return;
    }
    const wxDataViewItem selected = list->GetSelection();
    // With nothing selected the row is set one past the end, so the test below selects nothing.
    const unsigned row = selected.IsOk() ? model.GetRow(selected) : model.row_count();
    model.Reset(model.row_count());
    if (row < model.row_count()) list->Select(model.GetItem(row));
}

void TallendofrmBudget::show_table() {
    show_period();
    show_page(ltbl_expense, *expense_model_);
    show_page(ltbl_income, *income_model_);
    lbl_pace->SetLabel(table_.pace ? to_wx(pace_label(*table_.pace)) : wxString());
    spn_start_day->SetValue(static_cast<int>(table_.calendar.start_day));
    // Index 1 is a year that starts in month 4, index 0 one that starts in month 1;
    // cho_year_startOnChoice reads the choice back the same way.
    cho_year_start->SetSelection(table_.calendar.year_start == 4 ? 1 : 0);
    show_selection();
    lbl_pace->GetParent()->Layout();
    if (!table_.skipped.empty() && !skipped_told_) {
        // Set before the notice opens, so it is shown once per window and not after each change.
        skipped_told_ = true;
        const BudgetNotice n = skipped_notice(table_.skipped);
        notice(n.message, n.caption);
    }
}

void TallendofrmBudget::show_period() {
    if (period_.whole_year) {
        lbl_period->SetLabel(to_wx(budget_year_label(table_.calendar, table_.budget_year)));
        lbl_dates->SetLabel(wxString());
    } else {
        lbl_period->SetLabel(to_wx(month_label(period_.month)));
        lbl_dates->SetLabel(to_wx(dates_label(table_.calendar, table_.dates)));
    }
    btn_this_month->Enable(period_.whole_year ||
                           period_.month != book_month_of(table_.calendar, today_number()));
    rbt_year->SetValue(period_.whole_year);
    rbt_month->SetValue(!period_.whole_year);
    // Budgets are set per month; a year shows their sums.
    for (wxWindow* w :
         {static_cast<wxWindow*>(txt_amount), static_cast<wxWindow*>(btn_copy_previous),
          static_cast<wxWindow*>(rbt_from_this_month),
          static_cast<wxWindow*>(rbt_this_month_only)}) {
        w->Enable(!period_.whole_year);
    }
}

// The pointer leads into table_ and is good until the table is read again. A row past the page's
// lines, as the totals row is, gives null.
const BudgetLine* TallendofrmBudget::selected_line() const {
    const bool income = nb_pages->GetSelection() == 1;
    const wxDataViewItem item = (income ? ltbl_income : ltbl_expense)->GetSelection();
    const BudgetPage& page = income ? table_.income : table_.expense;
    if (!item.IsOk()) return nullptr;
    const unsigned row = (income ? income_model_ : expense_model_)->GetRow(item);
    return row < page.lines.size() ? &page.lines[row] : nullptr;
}

void TallendofrmBudget::show_selection() {
    const BudgetLine* line = selected_line();
    // A change that names a row waits for one to be chosen.
    const bool row_chosen = line != nullptr && !period_.whole_year;
    for (wxWindow* w : {static_cast<wxWindow*>(btn_set), static_cast<wxWindow*>(btn_remove),
                        static_cast<wxWindow*>(chk_carry)}) {
        w->Enable(row_chosen);
    }
    chk_carry->SetValue(line != nullptr && line->carry);
}

// A step is one month, or 12 in the year view. 0 steps reads the period again as it stands, which
// the handlers below use after setting period_ themselves.
void TallendofrmBudget::move_period(int64_t steps) {
    period_.month = shifted(period_.month, period_.whole_year ? steps * 12 : steps);
    table_ = read_budget_table(pobj->book(), period_, today_number());
    show_table();
}

template <class Operation>
void TallendofrmBudget::change(Operation&& operation) {
    // A refusal leaves the list as it was, and the settings as the book has them.
    if (run_book_operation(std::forward<Operation>(operation))) {
        table_ = read_budget_table(pobj->book(), period_, today_number());
    }
    show_table();
}

void TallendofrmBudget::btn_previousOnButtonClick(wxCommandEvent& /*event*/) {
    move_period(-1);
}

void TallendofrmBudget::btn_nextOnButtonClick(wxCommandEvent& /*event*/) {
    move_period(1);
}

void TallendofrmBudget::btn_this_monthOnButtonClick(wxCommandEvent& /*event*/) {
    period_.whole_year = false;
    period_.month = book_month_of(table_.calendar, today_number());
    move_period(0);
}

void TallendofrmBudget::rbt_spanOnRadioButton(wxCommandEvent& /*event*/) {
    // The month is kept, so going to the year and straight back returns to the month shown before.
    period_.whole_year = rbt_year->GetValue();
    move_period(0);
}

void TallendofrmBudget::nb_pagesOnPageChanged(wxBookCtrlEvent& event) {
    show_selection();
    event.Skip();
}

void TallendofrmBudget::ltblOnDataViewCtrlSelectionChanged(wxDataViewEvent& /*event*/) {
    show_selection();
}

namespace {

BudgetScope scope_of(const wxRadioButton* this_month_only) {
    return this_month_only->GetValue() ? BudgetScope::this_month_only
                                       : BudgetScope::from_this_month;
}

}  // namespace

void TallendofrmBudget::btn_setOnButtonClick(wxCommandEvent& /*event*/) {
    const BudgetLine* line = selected_line();
    if (line == nullptr) return;
    const int64_t id = line->himoku_id;
    const BudgetScope scope = scope_of(rbt_this_month_only);
    // The amount goes to the book operation as typed; it is not parsed in this window.
    const std::string amount = txt_amount->GetValue().utf8_string();
    change([&] { set_budget(pobj->book(), id, period_.month, scope, amount); });
    txt_amount->SetFocus();
}

void TallendofrmBudget::btn_removeOnButtonClick(wxCommandEvent& /*event*/) {
    const BudgetLine* line = selected_line();
    if (line == nullptr) return;
    const int64_t id = line->himoku_id;
    const BudgetScope scope = scope_of(rbt_this_month_only);
    change([&] { remove_budget(pobj->book(), id, period_.month, scope); });
}

void TallendofrmBudget::btn_copy_previousOnButtonClick(wxCommandEvent& /*event*/) {
    change([&] { copy_previous_month(pobj->book(), period_.month); });
}

void TallendofrmBudget::chk_carryOnCheckBox(wxCommandEvent& /*event*/) {
    const BudgetLine* line = selected_line();
    // The click has already changed the tick, so show_selection sets the box back to unticked.
    if (line == nullptr) return show_selection();
    const int64_t id = line->himoku_id;
    const bool carry = chk_carry->GetValue();
    change([&] { set_carry(pobj->book(), id, period_.month, carry); });
    show_selection();
}

void TallendofrmBudget::spn_start_dayOnSpinCtrl(wxSpinEvent& /*event*/) {
    const int64_t day = spn_start_day->GetValue();
    // An event that brings the day already in use is passed over, so it makes no book action.
    if (day == table_.calendar.start_day) return;
    change([&] { set_start_day(pobj->book(), day); });
}

void TallendofrmBudget::cho_year_startOnChoice(wxCommandEvent& /*event*/) {
    const int64_t month = cho_year_start->GetSelection() == 1 ? 4 : 1;
    if (month == table_.calendar.year_start) return;
    change([&] { set_year_start(pobj->book(), month); });
}

void TallendofrmBudget::btn_exportOnButtonClick(wxCommandEvent& /*event*/) {
    // Exports the table as last read for the screen, without reading the book again.
    export_report_sheet(
        chart_sheet_name(txt_sheet_name->GetValue().utf8_string(), budget_sheet_title(table_)),
        BlankSheetName::refused, budget_sheet(table_));
}
