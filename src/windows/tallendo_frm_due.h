// The due list "記帳の予定": every occurrence not yet written or skipped up
// to today and the days ahead, one row each, oldest first. The ticked rows
// are written as typed in one action ("定期的な記帳"); the selected ones are
// skipped ("記帳の見送り"); closing leaves them for the next time.
#pragma once

#include <vector>

#include "book/schedule_due.h"
#include "book/schedule_ops.h"
#include "forms/schedule_forms.h"
#include "windows/secondary_window.h"

class TallendofrmDue : public SecondaryWindow<frmDue> {
  public:
    TallendofrmDue(wxWindow* parent, BookWindowHost& host);

  protected:
    void spn_days_aheadOnSpinCtrl(wxSpinEvent& event) override;
    void btn_writeOnButtonClick(wxCommandEvent& event) override;
    void btn_skipOnButtonClick(wxCommandEvent& event) override;
    void btn_closeOnButtonClick(wxCommandEvent& event) override;

    const std::vector<DueOccurrence>& due() const { return due_; }

  private:
    void read_due();
    void show_due();
    // The occurrence a row stands for, by the index it carries.
    const DueOccurrence& occurrence_of(unsigned row) const;
    // The ticked rows as typed; false when a date does not read, which is told.
    bool read_ticked(std::vector<DueWrite>& rows) const;
    // Runs a write or skip; the list is read again when it was done or when
    // the book changed under it, and the main window redraws.
    template <class Operation>
    void change(Operation&& operation);

    std::vector<DueOccurrence> due_;
};
