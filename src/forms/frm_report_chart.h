// The chart window's layout: the choice of chart and of what it shows, the
// canvas it is drawn on, and the field and button of its export.
#pragma once

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// The base of the chart window: it owns the layout and leaves behaviour to overrides of its
// handlers. The chart is not drawn here, and no list is filled.
class frmReportChart : public wxFrame {
  public:
    explicit frmReportChart(wxWindow* parent, wxWindowID id = wxID_ANY,
                            const wxString& title = wxString::FromUTF8("収支のグラフ"),
                            const wxPoint& pos = wxDefaultPosition,
                            const wxSize& size = wxSize(1000, 700),
                            long style = wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL);
    ~frmReportChart() override = default;

  protected:
    // The constructor sets each of these pointers. The windows belong to their parents, which
    // destroy them, so a derived class must not delete them.
    wxRadioBox* rbb_chart_kind;
    wxPanel* pnl_period;
    wxStaticText* lbl_nendo;
    wxComboBox* cmb_nendo;
    wxComboBox* cmb_tuki;
    wxPanel* pnl_sisan;
    wxStaticText* lbl_sisan;
    wxComboBox* cmb_sisan;
    wxButton* btn_back;
    wxPanel* pnl_chart;
    wxStaticText* lbl_sheet_name;
    wxTextCtrl* txt_sheet_name;
    wxButton* btn_export;

    // Skipping passes the event on to the frame's default handler, which destroys the window. An
    // override that neither skips nor destroys keeps it open.
    virtual void frmReportChartOnClose(wxCloseEvent& event) { event.Skip(); }
    virtual void rbb_chart_kindOnRadioBox(wxCommandEvent& event) { event.Skip(); }
    virtual void cmb_nendoOnCombobox(wxCommandEvent& event) { event.Skip(); }
    virtual void cmb_tukiOnCombobox(wxCommandEvent& event) { event.Skip(); }
    virtual void cmb_sisanOnCombobox(wxCommandEvent& event) { event.Skip(); }
    virtual void btn_backOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    virtual void btn_exportOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    // An override must create a paint DC for pnl_chart even when there is nothing to draw, as
    // wxWidgets asks of paint handlers.
    virtual void pnl_chartOnPaint(wxPaintEvent& event) { event.Skip(); }
    virtual void pnl_chartOnSize(wxSizeEvent& event) { event.Skip(); }
    virtual void pnl_chartOnMotion(wxMouseEvent& event) { event.Skip(); }
    virtual void pnl_chartOnLeaveWindow(wxMouseEvent& event) { event.Skip(); }
    virtual void pnl_chartOnLeftUp(wxMouseEvent& event) { event.Skip(); }
};
