// Layout of the search window "データの検索": the criteria, the 検索 button,
// the virtual list of what was found and the line of totals under it.
#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "forms/day_picker.h"
#include "forms/virtual_report_list.h"

class frmSearch : public wxFrame {
  public:
    explicit frmSearch(wxWindow* parent, wxWindowID id = wxID_ANY,
                       const wxString& title = wxString::FromUTF8("データの検索"),
                       const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxSize(980, 640),
                       long style = wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL);
    ~frmSearch() override = default;

  protected:
    wxTextCtrl* txt_words;
    wxCheckBox* chk_date;
    DayPicker* dp_date_from;
    DayPicker* dp_date_to;
    wxTextCtrl* txt_kingaku_from;
    wxTextCtrl* txt_kingaku_to;
    wxComboBox* cmb_sisan;
    wxCheckBox* chk_kinds[4];  // 支出, 収入, 移動出金, 移動入金
    wxButton* btn_search;
    VirtualReportList* ltbl_found;
    wxStaticText* lbl_summary;

    virtual void frmSearchOnClose(wxCloseEvent& event) { event.Skip(); }
    virtual void btn_searchOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    virtual void txtOnTextEnter(wxCommandEvent& event) { event.Skip(); }
    virtual void chk_dateOnCheckBox(wxCommandEvent& event) { event.Skip(); }
    virtual void ltbl_foundOnListItemActivated(wxListEvent& event) { event.Skip(); }
};
