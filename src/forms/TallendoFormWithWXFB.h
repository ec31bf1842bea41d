// Layout classes of the program's windows: widgets, sizers and event
// bindings only. Each handler just lets its event pass on; the logic classes
// in src/windows override them.
#pragma once

#include <wx/button.h>
#include <wx/calctrl.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "forms/virtual_report_list.h"

class frmMain : public wxFrame {
  public:
    explicit frmMain(
        wxWindow* parent, wxWindowID id = wxID_ANY,
        const wxString& title = wxString::FromUTF8("Tallendo from tallendo-dev@example.com"),
        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(980, 815),
        long style = wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL);
    ~frmMain() override = default;

  protected:
    wxPanel* pltSisan;
    wxStaticText* lblSisanGoukei;
    wxListCtrl* tblSisan;
    wxPanel* pltItems;
    wxStaticText* lblSisanmei;
    wxTextCtrl* lblToday;
    VirtualReportList* tblItems;
    wxPanel* pltData;
    wxPanel* pltDataType;
    wxRadioBox* rbtnDtype;
    wxPanel* pltBalanceType;
    wxRadioBox* rbtnBtype;
    wxPanel* pltDate;
    wxCalendarCtrl* cldData;
    wxPanel* pltDataDetail;
    wxStaticText* m_staticText3;
    wxComboBox* cmbHimoku;
    wxStaticText* m_staticText4;
    wxTextCtrl* txtKingaku;
    wxStaticText* m_staticText5;
    wxTextCtrl* txtBikou;
    wxButton* btnDataOk;
    wxButton* btnDataCancel;
    wxMenuBar* m_menubar1;
    wxMenu* mnuSet;
    wxMenuItem* mnuSisanSet;
    wxMenuItem* mnuHimokuSet;
    wxMenu* mnuReport;
    wxMenuItem* mnuReportSisan;
    wxMenuItem* mnuReportBalance;
    wxMenu* mnu_help;
    wxMenuItem* mnu_about;

    virtual void tblSisanOnListItemSelected(wxListEvent& event) { event.Skip(); }
    virtual void tblItemsOnListItemSelected(wxListEvent& event) { event.Skip(); }
    virtual void rbtnDtypeOnRadioBox(wxCommandEvent& event) { event.Skip(); }
    virtual void rbtnBtypeOnRadioBox(wxCommandEvent& event) { event.Skip(); }
    virtual void cmbHimokuOnCombobox(wxCommandEvent& event) { event.Skip(); }
    virtual void btnDataOkOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    virtual void btnDataCancelOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    virtual void mnuSisanSetOnMenuSelection(wxCommandEvent& event) { event.Skip(); }
    virtual void mnuHimokuSetOnMenuSelection(wxCommandEvent& event) { event.Skip(); }
    virtual void mnuReportSisanOnMenuSelection(wxCommandEvent& event) { event.Skip(); }
    virtual void mnuReportBalanceOnMenuSelection(wxCommandEvent& event) { event.Skip(); }
    virtual void mnu_aboutOnMenuSelection(wxCommandEvent& event) { event.Skip(); }
};

// The asset settings window.
class frmSetSisan : public wxFrame {
  public:
    explicit frmSetSisan(wxWindow* parent, wxWindowID id = wxID_ANY,
                         const wxString& title = wxString::FromUTF8("資産の設定"),
                         const wxPoint& pos = wxDefaultPosition,
                         const wxSize& size = wxSize(698, 337),
                         long style = wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL);
    ~frmSetSisan() override = default;

  protected:
    wxListCtrl* ltbl_sisan;
    wxPanel* pnl_sisanset_data;
    wxRadioBox* rbb_setsisan;
    wxStaticText* m_staticText8;
    wxTextCtrl* txt_setsisan_name;
    wxStaticText* m_staticText9;
    wxTextCtrl* txt_setsisan_kingaku;
    wxButton* btn_setsisan_ok;
    wxButton* btn_setsisan_cancel;

    virtual void frmSetSisanOnClose(wxCloseEvent& event) { event.Skip(); }
    virtual void ltbl_sisanOnListItemSelected(wxListEvent& event) { event.Skip(); }
    virtual void rbb_setsisanOnRadioBox(wxCommandEvent& event) { event.Skip(); }
    virtual void btn_setsisan_okOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    virtual void btn_setsisan_cancelOnButtonClick(wxCommandEvent& event) { event.Skip(); }
};
