// Layout of the budget window "予算": the period and its navigation, the
// expense and income lists with the share used drawn as a bar in its cell,
// the pace line, the amount field with its choice and buttons, the carry
// tick, the book's two settings and the export to the workbook.
#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>

#include "forms/virtual_report_list.h"

// A budget list: besides its texts, each row may draw a bar in its share
// column and colour single cells (a grey budget, a red remainder).
class BudgetList : public VirtualReportList {
  public:
    // The bar's image for a share in percent; -1 for none.
    using BarSource = std::function<int(long row)>;
    using CellAttrSource = std::function<wxItemAttr*(long row, long column)>;

    static constexpr long kShareColumn = 4;
    // Bars in steps of 5%, then one for a share over 100%.
    static constexpr int kBarSteps = 20;
    static int bar_image(long percent, bool over);

    BudgetList(wxWindow* parent, wxWindowID id);

    void SetBarSource(BarSource source) { bar_source_ = std::move(source); }
    void SetCellAttrSource(CellAttrSource source) { cell_attr_source_ = std::move(source); }

  protected:
    int OnGetItemImage(long item) const override;
    int OnGetItemColumnImage(long item, long column) const override;
    wxItemAttr* OnGetItemColumnAttr(long item, long column) const override;

  private:
    wxImageList bars_;
    BarSource bar_source_;
    CellAttrSource cell_attr_source_;
};

class frmBudget : public wxFrame {
  public:
    explicit frmBudget(wxWindow* parent, wxWindowID id = wxID_ANY,
                       const wxString& title = wxString::FromUTF8("予算"),
                       const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxSize(860, 700),
                       long style = wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL);
    ~frmBudget() override = default;

  protected:
    wxButton* btn_previous;
    wxStaticText* lbl_period;
    wxButton* btn_next;
    wxButton* btn_this_month;
    wxStaticText* lbl_dates;
    wxRadioButton* rbt_month;
    wxRadioButton* rbt_year;
    wxNotebook* nb_pages;
    BudgetList* ltbl_expense;
    BudgetList* ltbl_income;
    wxStaticText* lbl_pace;
    wxTextCtrl* txt_amount;
    wxRadioButton* rbt_from_this_month;
    wxRadioButton* rbt_this_month_only;
    wxButton* btn_set;
    wxButton* btn_remove;
    wxButton* btn_copy_previous;
    wxCheckBox* chk_carry;
    wxSpinCtrl* spn_start_day;
    wxChoice* cho_year_start;
    wxTextCtrl* txt_sheet_name;
    wxButton* btn_export;

    virtual void btn_previousOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    virtual void btn_nextOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    virtual void btn_this_monthOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    virtual void rbt_spanOnRadioButton(wxCommandEvent& event) { event.Skip(); }
    virtual void nb_pagesOnPageChanged(wxBookCtrlEvent& event) { event.Skip(); }
    virtual void ltblOnListItemSelected(wxListEvent& event) { event.Skip(); }
    virtual void btn_setOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    virtual void btn_removeOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    virtual void btn_copy_previousOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    virtual void chk_carryOnCheckBox(wxCommandEvent& event) { event.Skip(); }
    virtual void spn_start_dayOnSpinCtrl(wxSpinEvent& event) { event.Skip(); }
    virtual void cho_year_startOnChoice(wxCommandEvent& event) { event.Skip(); }
    virtual void btn_exportOnButtonClick(wxCommandEvent& event) { event.Skip(); }
};
