// The schedules' window "定期的な記帳": lists each schedule with its repeat,
// its next date and its state, and makes, changes, deletes, pauses and
// resumes them through the book (undone from the main window as
// "定期的な記帳の設定").
#pragma once

#include <optional>
#include <vector>

#include "book/schedule_due.h"
#include "forms/schedule_forms.h"
#include "windows/secondary_window.h"

class TallendofrmSchedules : public SecondaryWindow<frmSchedules> {
  public:
    TallendofrmSchedules(wxWindow* parent, BookWindowHost& host);

  protected:
    void ltbl_schedulesOnListItemSelected(wxListEvent& event) override;
    void ltbl_schedulesOnListItemActivated(wxListEvent& event) override;
    void btn_newOnButtonClick(wxCommandEvent& event) override;
    void btn_changeOnButtonClick(wxCommandEvent& event) override;
    void btn_deleteOnButtonClick(wxCommandEvent& event) override;
    void btn_pauseOnButtonClick(wxCommandEvent& event) override;

    // The schedule of the selected row, as last read; none when none is selected.
    const ScheduleRow* selected_row() const;

  private:
    void read_rows();
    void show_rows(std::optional<int64_t> select_id);
    void show_selection();
    // The editor over `editing` (none for a new schedule); the list is read
    // again once it closes, selecting what it saved.
    void edit(const rcdSchedule* editing);

    std::vector<ScheduleRow> rows_;
};
