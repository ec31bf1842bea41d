// The due list "記帳の予定": every occurrence not yet written or skipped up
// to today and the days ahead, and every card bill closed and unpaid, one
// row each, oldest first. The ticked rows are written as typed: the
// occurrences in one action ("定期的な記帳"), each bill's payment in one of
// its own ("カードの支払い"); the selected occurrences are skipped
// ("記帳の見送り"), a bill staying listed until paid; closing leaves them for
// the next time.
#pragma once

#include <vector>

#include "book/due_rows.h"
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

    const std::vector<DueRow>& due() const { return due_; }

  private:
    void read_due();
    void show_due();
    // The occurrence or bill a row stands for, by the index it carries.
    const DueRow& row_of(unsigned row) const;
    // The ticked rows as typed; false when a date does not read, which is told.
    bool read_ticked(std::vector<DueRowWrite>& rows) const;
    // Runs a write or skip; the list is read again when it was done or when
    // the book changed under it, and the main window redraws.
    template <class Operation>
    void change(Operation&& operation);

    std::vector<DueRow> due_;
};
