// The budget window "予算": reads the month or budget year from the book
// layer, shows it, and hands each of the user's changes to the book as one
// action (undone from the main window as "予算の設定").
#pragma once

#include "book/budget_table.h"
#include "forms/budget_form.h"
#include "windows/budget_page_model.h"
#include "windows/secondary_window.h"

class TallendofrmBudget : public SecondaryWindow<frmBudget> {
  public:
    TallendofrmBudget(wxWindow* parent, BookWindowHost& host);

  protected:
    void btn_previousOnButtonClick(wxCommandEvent& event) override;
    void btn_nextOnButtonClick(wxCommandEvent& event) override;
    void btn_this_monthOnButtonClick(wxCommandEvent& event) override;
    void rbt_spanOnRadioButton(wxCommandEvent& event) override;
    void nb_pagesOnPageChanged(wxBookCtrlEvent& event) override;
    void ltblOnDataViewCtrlSelectionChanged(wxDataViewEvent& event) override;
    void btn_setOnButtonClick(wxCommandEvent& event) override;
    void btn_removeOnButtonClick(wxCommandEvent& event) override;
    void btn_copy_previousOnButtonClick(wxCommandEvent& event) override;
    void chk_carryOnCheckBox(wxCommandEvent& event) override;
    void spn_start_dayOnSpinCtrl(wxSpinEvent& event) override;
    void cho_year_startOnChoice(wxCommandEvent& event) override;
    void btn_exportOnButtonClick(wxCommandEvent& event) override;

    // The row selected on the page shown; none on the totals row or none.
    const BudgetLine* selected_line() const;
    const BudgetTable& table() const { return table_; }

  private:
    void show_table();
    void show_period();
    void show_selection();
    void move_period(int64_t steps);
    // Runs one book operation; the table is read again only when it was done.
    template <class Operation>
    void change(Operation&& operation);

    void show_page(wxDataViewCtrl* list, BudgetPageModel& model);

    BudgetPeriod period_;
    BudgetTable table_;
    bool skipped_told_ = false;
    // Over table_'s two pages, which they read in place.
    wxObjectDataPtr<BudgetPageModel> expense_model_;
    wxObjectDataPtr<BudgetPageModel> income_model_;
};
