/*
 * Shows the schedules in a list and passes each change on to the editor or to a book operation.
 * read_rows loads rows_ from the book and show_rows rebuilds the list from it, in that order after
 * each change. Rows are matched to schedules by id, and show_selection sets the buttons to suit
 * the selected one. Pointers from selected_row point into rows_ and must not be used after
 * read_rows.
 */
#include "windows/tallendo_frm_schedules.h"

#include "book/schedule_labels.h"
#include "book/schedule_ops.h"
#include "book/schedule_texts.h"
#include "ui_support/boxes.h"
#include "ui_support/wx_text.h"
#include "windows/schedule_editor.h"

namespace {

// The titles, the widths and the column numbers used in show_rows share one order and must change
// together; kAmountColumn is the place of 金額, counted from 0.
const char* const kColumns[] = {"内容", "種別",     "資産", "計上先",
                                "金額", "くり返し", "次回", "状態"};
const int kWidths[] = {160, 50, 110, 170, 100, 300, 130, 120};
constexpr int kColumnCount = 8;
constexpr long kAmountColumn = 4;

}  // namespace

TallendofrmSchedules::TallendofrmSchedules(wxWindow* parent, BookWindowHost& host)
    : SecondaryWindow(parent, host, Closing::redraws_main) {
    for (int c = 0; c < kColumnCount; ++c) {
        ltbl_schedules->InsertColumn(c, u8(kColumns[c]),
                                     c == kAmountColumn ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT,
                                     kWidths[c]);
    }
    read_rows();
    show_rows(std::nullopt);
}

// Replaces rows_, which ends the life of any pointer that selected_row returned.
void TallendofrmSchedules::read_rows() {
    rows_ = read_schedule_rows(pobj->book());
}

// Rebuilds the whole list, then selects the schedule with select_id. If there is no such id, or
// its schedule is gone, nothing is selected.
void TallendofrmSchedules::show_rows(std::optional<int64_t> select_id) {
    // Read anew at each rebuild, so the asset and target names match the book as it is now.
    const ScheduleLabels labels = ScheduleLabels::read(pobj->book());
    ltbl_schedules->Freeze();
    ltbl_schedules->DeleteAllItems();
    for (size_t i = 0; i < rows_.size(); ++i) {
        const rcdSchedule& s = rows_[i].schedule;
        const long r = ltbl_schedules->InsertItem(static_cast<long>(i), to_wx(s.Bikou));
        // The id travels with the row, so selected_row need not rely on list positions.
        ltbl_schedules->SetItemData(r, static_cast<long>(s.Id));
        ltbl_schedules->SetItem(r, 1, u8(schedule_kind_text(s.SyubetuNo)));
        ltbl_schedules->SetItem(r, 2, to_wx(labels.asset(s)));
        ltbl_schedules->SetItem(r, 3, to_wx(labels.target(s)));
        ltbl_schedules->SetItem(r, 4, to_wx(schedule_amount_text(s)));
        ltbl_schedules->SetItem(r, 5, to_wx(repeat_text(s.Rule)));
        // A schedule without a next date leaves this cell blank.
        ltbl_schedules->SetItem(
            r, 6, rows_[i].next ? to_wx(long_date_text(rows_[i].next->due)) : wxString());
        ltbl_schedules->SetItem(r, 7, u8(schedule_state_text(s.State)));
        ltbl_schedules->SetItemBackgroundColour(r, wxColour(list_row_colour_name(r)));
        if (select_id && s.Id == *select_id) {
            ltbl_schedules->SetItemState(r, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        }
    }
    ltbl_schedules->Thaw();
    // Rebuilding drops the old selection, so the buttons are set again even when no row was
    // selected.
    show_selection();
}

const ScheduleRow* TallendofrmSchedules::selected_row() const {
    const long r = ltbl_schedules->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (r < 0) return nullptr;
    const int64_t id = ltbl_schedules->GetItemData(r);
    for (const ScheduleRow& row : rows_) {
        if (row.schedule.Id == id) return &row;
    }
    return nullptr;
}

// Without a selection the three buttons are disabled and the last one reads 停止.
void TallendofrmSchedules::show_selection() {
    const ScheduleRow* row = selected_row();
    btn_change->Enable(row != nullptr);
    btn_delete->Enable(row != nullptr);
    btn_pause->Enable(row != nullptr);
    // Any state other than running counts as paused here, so the button offers to resume.
    const bool paused = row != nullptr && row->schedule.State != rcdSchedule::running;
    relabel(btn_pause, u8(paused ? "再開" : "停止"));
}

void TallendofrmSchedules::ltbl_schedulesOnListItemSelected(wxListEvent& /*event*/) {
    show_selection();
}

void TallendofrmSchedules::ltbl_schedulesOnListItemActivated(wxListEvent& /*event*/) {
    if (const ScheduleRow* row = selected_row()) edit(&row->schedule);
}

// editing points into rows_, so it is used only before read_rows replaces them.
void TallendofrmSchedules::edit(const rcdSchedule* editing) {
    ScheduleEditor editor(this, pobj->book(), editing);
    editor.ShowModal();
    // Read again even when nothing was saved: a refusal may have said the
    // schedule is gone.
    std::optional<int64_t> select = editor.saved_id();
    // After a cancelled change the schedule that was open is selected again; after a cancelled new
    // one, nothing is.
    if (!select && editing != nullptr) select = editing->Id;
    read_rows();
    show_rows(select);
}

void TallendofrmSchedules::btn_newOnButtonClick(wxCommandEvent& /*event*/) {
    edit(nullptr);
}

void TallendofrmSchedules::btn_changeOnButtonClick(wxCommandEvent& /*event*/) {
    if (const ScheduleRow* row = selected_row()) edit(&row->schedule);
}

void TallendofrmSchedules::btn_deleteOnButtonClick(wxCommandEvent& /*event*/) {
    const ScheduleRow* row = selected_row();
    if (row == nullptr) return;
    // The id is copied, so the operation and what follows it do not depend on the row pointer.
    const int64_t id = row->schedule.Id;
    if (!confirmed("この定期的な記帳を削除しますか？\n記帳済みの明細はそのまま残ります。",
                   "定期的な記帳の削除", Confirm::no_default)) {
        return;
    }
    run_book_operation([&] { delete_schedule(pobj->book(), id); });
    // Read again whatever became of the operation, so the list shows what the book holds.
    read_rows();
    show_rows(std::nullopt);
}

void TallendofrmSchedules::btn_pauseOnButtonClick(wxCommandEvent& /*event*/) {
    const ScheduleRow* row = selected_row();
    if (row == nullptr) return;
    const int64_t id = row->schedule.Id;
    // The same test as in show_selection, so the click does what the button's label says: a
    // running schedule is paused, any other is resumed.
    const bool pause = row->schedule.State == rcdSchedule::running;
    run_book_operation([&] { set_schedule_paused(pobj->book(), id, pause); });
    read_rows();
    // The same schedule stays selected, so a second click reverses the first.
    show_rows(id);
}
