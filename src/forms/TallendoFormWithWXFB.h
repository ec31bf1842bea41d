// Layout classes of the program's windows: widgets, sizers and event
// bindings only. Each handler just lets its event pass on; the logic classes
// in src/windows override them.
#pragma once

#include <wx/button.h>
#include <wx/calctrl.h>
#include <wx/combobox.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "forms/virtual_report_list.h"

// Layout half of the main window. The widgets and menu items are protected so that a derived class
// can fill and read them directly, while the user's actions come in through the virtual handlers
// at the end. An override must repeat the handler's exact name and parameter type; marked with
// override, a slip fails to compile instead of leaving the version here in place.
class frmMain : public wxFrame {
  public:
    // Only the parent has to be given. With a parent, the frame is destroyed along with it; with a
    // null one it stands alone. The size is that of the whole window, title bar and borders
    // included, so the controls get somewhat less than 980 by 815.
    explicit frmMain(
        wxWindow* parent, wxWindowID id = wxID_ANY,
        const wxString& title = wxString::FromUTF8("Tallendo from tallendo-dev@example.com"),
        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(980, 815),
        long style = wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL);
    // Nothing is deleted by hand: wxWidgets destroys child windows with their parent. Deleting one
    // of the widget pointers here would make that second destruction touch freed memory.
    ~frmMain() override = default;

  protected:
    // The pointers from here on do not own their widgets and have no initialisers, so none may be
    // read before it has been assigned.
    wxPanel* pltSisan;
    wxStaticText* lblSisanGoukei;
    wxListCtrl* tblSisan;
    wxPanel* pltItems;
    wxStaticText* lblSisanmei;
    wxTextCtrl* lblToday;
    VirtualReportList* tblItems;
    wxPanel* pltData;
    wxPanel* pltDataType;
    // Calling SetSelection on a wxRadioBox raises no event. Code that changes the choice itself
    // must also do whatever the radio box handler would have done.
    wxRadioBox* rbtnDtype;
    wxPanel* pltBalanceType;
    wxRadioBox* rbtnBtype;
    wxPanel* pltDate;
    // None of the handlers below takes a calendar event. A derived class either reads the day with
    // GetDate when it needs it or binds the calendar's events itself.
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
    // Ownership runs down the menus: a menu item belongs to the menu it is appended to, a menu to
    // its bar, and the bar to the frame it is set on. These pointers serve to reach the items, for
    // example to enable or disable them.
    wxMenuBar* m_menubar1;
    wxMenu* mnuFile;
    wxMenuItem* mnuImport;
    wxMenu* mnuEdit;
    wxMenuItem* mnuUndo;
    wxMenuItem* mnuRedo;
    wxMenuItem* mnuSearch;
    wxMenu* mnuSet;
    wxMenuItem* mnuSisanSet;
    wxMenuItem* mnuHimokuSet;
    wxMenuItem* mnuSchedules;
    wxMenuItem* mnuDueList;
    wxMenuItem* mnuCardBills;
    wxMenu* mnuReport;
    wxMenuItem* mnuReportSisan;
    wxMenuItem* mnuReportBalance;
    wxMenuItem* mnuReportBudget;
    wxMenuItem* mnuReportChart;
    wxMenu* mnu_help;
    wxMenuItem* mnu_about;

    // Skip tells wxWidgets to go on looking for a handler, so the control's own processing still
    // takes place. An override that leaves Skip out ends the event there. Unlike a radio box or
    // combo box, a list also raises this event when code selects a row, so an override may run
    // without a click.
    virtual void tblSisanOnListItemSelected(wxListEvent& event) { event.Skip(); }
    virtual void tblItemsOnListItemSelected(wxListEvent& event) { event.Skip(); }
    virtual void rbtnDtypeOnRadioBox(wxCommandEvent& event) { event.Skip(); }
    virtual void rbtnBtypeOnRadioBox(wxCommandEvent& event) { event.Skip(); }
    virtual void cmbHimokuOnCombobox(wxCommandEvent& event) { event.Skip(); }
    virtual void btnDataOkOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    virtual void btnDataCancelOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    // Menu choices arrive as plain command events carrying the item's id. Choosing an item by its
    // keyboard shortcut raises the same event, so an override must not count on the mouse or on
    // which control has the focus.
    virtual void mnuImportOnMenuSelection(wxCommandEvent& event) { event.Skip(); }
    virtual void mnuUndoOnMenuSelection(wxCommandEvent& event) { event.Skip(); }
    virtual void mnuRedoOnMenuSelection(wxCommandEvent& event) { event.Skip(); }
    virtual void mnuSearchOnMenuSelection(wxCommandEvent& event) { event.Skip(); }
    virtual void mnuSisanSetOnMenuSelection(wxCommandEvent& event) { event.Skip(); }
    virtual void mnuHimokuSetOnMenuSelection(wxCommandEvent& event) { event.Skip(); }
    virtual void mnuSchedulesOnMenuSelection(wxCommandEvent& event) { event.Skip(); }
    virtual void mnuDueListOnMenuSelection(wxCommandEvent& event) { event.Skip(); }
    virtual void mnuCardBillsOnMenuSelection(wxCommandEvent& event) { event.Skip(); }
    virtual void mnuReportSisanOnMenuSelection(wxCommandEvent& event) { event.Skip(); }
    virtual void mnuReportBalanceOnMenuSelection(wxCommandEvent& event) { event.Skip(); }
    virtual void mnuReportBudgetOnMenuSelection(wxCommandEvent& event) { event.Skip(); }
    virtual void mnuReportChartOnMenuSelection(wxCommandEvent& event) { event.Skip(); }
    virtual void mnu_aboutOnMenuSelection(wxCommandEvent& event) { event.Skip(); }
};

// The asset settings window.
class frmSetSisan : public wxFrame {
  public:
    // FromUTF8 is needed for the Japanese title: a narrow literal handed straight to wxString is
    // decoded with the current locale's encoding, which garbles it wherever that is not UTF-8.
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

    // Here Skip matters more than elsewhere: it lets the default close handling run, and that
    // destroys the frame. An override that neither skips nor calls Destroy leaves the window
    // alive, and one that wants to refuse must first ask CanVeto.
    virtual void frmSetSisanOnClose(wxCloseEvent& event) { event.Skip(); }
    virtual void ltbl_sisanOnListItemSelected(wxListEvent& event) { event.Skip(); }
    virtual void rbb_setsisanOnRadioBox(wxCommandEvent& event) { event.Skip(); }
    virtual void btn_setsisan_okOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    virtual void btn_setsisan_cancelOnButtonClick(wxCommandEvent& event) { event.Skip(); }
};

// The category settings window: a notebook with the category page and the
// subcategory page.
class frmSetHimoku : public wxFrame {
  public:
    explicit frmSetHimoku(wxWindow* parent, wxWindowID id = wxID_ANY,
                          const wxString& title = wxString::FromUTF8("費目項目設定"),
                          const wxPoint& pos = wxDefaultPosition,
                          const wxSize& size = wxSize(917, 542),
                          long style = wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL);
    ~frmSetHimoku() override = default;

  protected:
    // Both pages' controls are members of this one class, so code for one page can reach the
    // widgets of the other even while that page is hidden.
    wxNotebook* ntbSetHimoku;
    wxPanel* tab_set_himoku;
    wxRadioBox* rbb_set_himoku;
    wxStaticText* m_staticText13;
    wxListCtrl* ltbl_himoku;
    wxStaticText* m_staticText121;
    wxStaticText* lbl_status;
    wxPanel* plt_syubetu;
    wxRadioBox* rbb_set_syubetu;
    wxPanel* plt_namae;
    wxStaticText* m_staticText14;
    wxTextCtrl* txt_himoku_namae;
    wxPanel* plt_hvorder;
    wxStaticText* m_staticText16;
    // This combo box has no handler of its own here, whereas cmb_kvorder on the other page has
    // one. Its choice has to be read when it is needed, for instance when the OK button is
    // pressed.
    wxComboBox* cmb_hvorder;
    wxRadioBox* rbb_hvorder;
    wxPanel* plt_to;
    wxStaticText* m_staticText17;
    wxComboBox* cmb_to_himoku_namae;
    wxPanel* m_panel19;
    wxButton* btn_set_himoku_ok;
    wxButton* btn_set_himoku_cancel;
    wxPanel* tab_set_koumoku;
    wxRadioBox* rbb_set_koumoku;
    wxStaticText* m_staticText15;
    wxListCtrl* ltbl_himoku_of_koumoku;
    wxListCtrl* ltbl_koumoku;
    wxStaticText* lbl_set_koumoku_status;
    wxStaticText* m_staticText18;
    wxTextCtrl* txt_koumoku_namae;
    wxStaticText* m_staticText19;
    wxComboBox* cmb_kvorder;
    wxRadioBox* rbb_kvorder;
    wxStaticText* lbl0;
    wxComboBox* cmb_koumoku_tougou;
    wxButton* btn_set_koumoku_ok;
    wxButton* btn_set_koumoku_cancel;

    // The name lacks the "Set" of the class name, so an override spelled after the class would be
    // a new function and never be reached through this one.
    virtual void frmHimokuOnClose(wxCloseEvent& event) { event.Skip(); }
    // Arrives after the page has changed, so the notebook's GetSelection already gives the new
    // page. SetSelection raises it too; ChangeSelection switches pages without it.
    virtual void ntbSetHimokuOnNotebookPageChanged(wxBookCtrlEvent& event) { event.Skip(); }
    virtual void rbb_set_himokuOnRadioBox(wxCommandEvent& event) { event.Skip(); }
    virtual void ltbl_himokuOnListItemSelected(wxListEvent& event) { event.Skip(); }
    virtual void rbb_set_syubetuOnRadioBox(wxCommandEvent& event) { event.Skip(); }
    virtual void rbb_hvorderOnRadioBox(wxCommandEvent& event) { event.Skip(); }
    virtual void btn_set_himoku_okOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    virtual void btn_set_himoku_cancelOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    virtual void rbb_set_koumokuOnRadioBox(wxCommandEvent& event) { event.Skip(); }
    virtual void ltbl_himoku_of_koumokuOnListItemSelected(wxListEvent& event) { event.Skip(); }
    virtual void ltbl_koumokuOnListItemSelected(wxListEvent& event) { event.Skip(); }
    virtual void cmb_kvorderOnCombobox(wxCommandEvent& event) { event.Skip(); }
    virtual void rbb_kvorderOnRadioBox(wxCommandEvent& event) { event.Skip(); }
    virtual void cmb_koumoku_tougouOnCombobox(wxCommandEvent& event) { event.Skip(); }
    virtual void btn_set_koumoku_okOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    virtual void btn_set_koumoku_cancelOnButtonClick(wxCommandEvent& event) { event.Skip(); }
};

// The asset report window.
class frmReportSisan : public wxFrame {
  public:
    explicit frmReportSisan(wxWindow* parent, wxWindowID id = wxID_ANY,
                            const wxString& title = wxString::FromUTF8("資産別収支レポート"),
                            const wxPoint& pos = wxDefaultPosition,
                            const wxSize& size = wxSize(595, 469),
                            long style = wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL);
    ~frmReportSisan() override = default;

  protected:
    wxStaticText* m_staticText22;
    wxListCtrl* ltbl_report_sisan;
    wxStaticText* m_staticText23;
    wxTextCtrl* txt_sheet_name;
    wxButton* btn_export_sisansheet;

    // Report windows close by the same rule as the settings windows: skipping the event destroys
    // the frame, so a pointer kept to it elsewhere must be cleared or it dangles.
    virtual void frmReportSisanOnClose(wxCloseEvent& event) { event.Skip(); }
    virtual void ltbl_report_sisanOnListItemSelected(wxListEvent& event) { event.Skip(); }
    virtual void btn_export_sisansheetOnButtonClick(wxCommandEvent& event) { event.Skip(); }
};

// The yearly category balance report window.
class frmReportBalance : public wxFrame {
  public:
    explicit frmReportBalance(wxWindow* parent, wxWindowID id = wxID_ANY,
                              const wxString& title = wxString::FromUTF8("費目別収支のレポート"),
                              const wxPoint& pos = wxDefaultPosition,
                              const wxSize& size = wxSize(1230, 600),
                              long style = wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL);
    ~frmReportBalance() override = default;

  protected:
    wxPanel* m_panel17;
    // The same member name occurs in frmSetHimoku, and txt_sheet_name in frmReportSisan. They are
    // separate members of unrelated classes and share nothing.
    wxStaticText* m_staticText19;
    wxComboBox* cmb_nendo4report;
    wxPanel* pnl_to_tbl2sheet;
    wxStaticText* m_staticText21;
    wxTextCtrl* txt_sheet_name;
    wxButton* btn_export2excel;
    wxStaticText* lbl_report_nendo;
    // A wxGrid needs its table set up once, with CreateGrid or SetTable, before cells can be
    // written. Showing another year after that means changing rows and columns, not calling
    // CreateGrid again.
    wxGrid* grd_nendo_report;

    virtual void frmReportBalanceOnClose(wxCloseEvent& event) { event.Skip(); }
    virtual void cmb_nendo4reportOnCombobox(wxCommandEvent& event) { event.Skip(); }
    virtual void btn_export2excelOnButtonClick(wxCommandEvent& event) { event.Skip(); }
};
