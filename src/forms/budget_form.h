// Layout of the budget window "予算": the period and its navigation, the
// expense and income lists with the share used drawn as a bar in its cell,
// the pace line, the amount field with its choice and buttons, the carry
// tick, the book's two settings and the export to the workbook.
#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <utility>

// The share used as the budget lists carry it in their last column: the
// percent for the bar (negative for none), whether the budget is exceeded,
// and the figure written after the bar ("82%").
struct ShareBar {
    long percent = -1;
    bool over = false;
    wxString label;
};

class ShareBarData : public wxVariantData {
  public:
    static const char* const kType;

    explicit ShareBarData(ShareBar bar) : bar_(std::move(bar)) {}
    const ShareBar& bar() const { return bar_; }

    bool Eq(wxVariantData& other) const override;
    // The figure, so that the cell reads as the text it shows.
    bool Write(wxString& text) const override;
    wxString GetType() const override { return kType; }
    wxVariantData* Clone() const override { return new ShareBarData(bar_); }

  private:
    ShareBar bar_;
};

// Draws a ShareBar in its cell: the bar, blue up to the budget and red over
// it, then the figure in the cell's own colour and weight.
class ShareBarRenderer : public wxDataViewCustomRenderer {
  public:
    ShareBarRenderer();

    bool SetValue(const wxVariant& value) override;
    bool GetValue(wxVariant& value) const override;
    bool Render(wxRect cell, wxDC* dc, int state) override;
    wxSize GetSize() const override;

  private:
    ShareBar bar_;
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
    // Lists that take their colours per cell: the window gives them a model.
    wxDataViewCtrl* ltbl_expense;
    wxDataViewCtrl* ltbl_income;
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
    virtual void ltblOnDataViewCtrlSelectionChanged(wxDataViewEvent& event) { event.Skip(); }
    virtual void btn_setOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    virtual void btn_removeOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    virtual void btn_copy_previousOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    virtual void chk_carryOnCheckBox(wxCommandEvent& event) { event.Skip(); }
    virtual void spn_start_dayOnSpinCtrl(wxSpinEvent& event) { event.Skip(); }
    virtual void cho_year_startOnChoice(wxCommandEvent& event) { event.Skip(); }
    virtual void btn_exportOnButtonClick(wxCommandEvent& event) { event.Skip(); }
};
