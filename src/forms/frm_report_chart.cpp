/*
 * Builds the chart window's controls, lays them out and binds their events. Three rows are stacked
 * in one sizer: the choices at the top, the drawing panel that takes the spare height, and the
 * export row at the bottom. The combo boxes start with no items, so they show nothing to choose
 * until they are filled. Events go to the class's virtual handlers, so an override in a derived
 * class gets them without binding again.
 */
#include "forms/frm_report_chart.h"

#include <wx/sizer.h>

#include "forms/form_parts.h"

namespace {

using form_parts::u8;

// A list the user can pick from but not type into. The height of -1 leaves the height to the
// toolkit.
wxComboBox* read_only_combo(wxWindow* parent, int width) {
    return new wxComboBox(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(width, -1), 0,
                          nullptr, wxCB_READONLY);
}

}  // namespace

frmReportChart::frmReportChart(wxWindow* parent, wxWindowID id, const wxString& title,
                               const wxPoint& pos, const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style) {
    wxBoxSizer* frameSizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* topRow = new wxBoxSizer(wxHORIZONTAL);

    // The order here is the index the radio box reports: 0 monthly balance, 1 spending by item, 2
    // course of the assets. Code that tests the selection depends on it.
    const wxString kinds[] = {u8("月別の収支"), u8("費目別の支出"), u8("資産の推移")};
    rbb_chart_kind = new wxRadioBox(this, wxID_ANY, u8("グラフ"), wxDefaultPosition, wxDefaultSize,
                                    3, kinds, 3, wxRA_SPECIFY_COLS);
    topRow->Add(rbb_chart_kind, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    // The year label and both combo boxes are children of this one panel, so a single Show call on
    // it hides or shows them together. The asset's label and list have a panel of their own for
    // the same effect.
    pnl_period = new wxPanel(this, wxID_ANY);
    wxBoxSizer* periodSizer = new wxBoxSizer(wxHORIZONTAL);
    lbl_nendo = new wxStaticText(pnl_period, wxID_ANY, u8("年"));
    periodSizer->Add(lbl_nendo, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    cmb_nendo = read_only_combo(pnl_period, 100);
    periodSizer->Add(cmb_nendo, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    cmb_tuki = read_only_combo(pnl_period, 100);
    periodSizer->Add(cmb_tuki, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    pnl_period->SetSizer(periodSizer);
    topRow->Add(pnl_period, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    pnl_sisan = new wxPanel(this, wxID_ANY);
    wxBoxSizer* sisanSizer = new wxBoxSizer(wxHORIZONTAL);
    lbl_sisan = new wxStaticText(pnl_sisan, wxID_ANY, u8("資産"));
    sisanSizer->Add(lbl_sisan, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    cmb_sisan = read_only_combo(pnl_sisan, 180);
    sisanSizer->Add(cmb_sisan, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    pnl_sisan->SetSizer(sisanSizer);
    topRow->Add(pnl_sisan, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    btn_back = new wxButton(this, wxID_ANY, u8("費目の一覧に戻る"));
    topRow->Add(btn_back, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    frameSizer->Add(topRow, 0, wxEXPAND, 5);

    // Painted whole on every resize, by the window's own paint handler.
    pnl_chart = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxFULL_REPAINT_ON_RESIZE | wxBORDER_SUNKEN);
    // With this style the system does not erase the background, so the paint handler must cover
    // the whole panel or old pixels stay.
    pnl_chart->SetBackgroundStyle(wxBG_STYLE_PAINT);
    pnl_chart->SetMinSize(wxSize(480, 300));
    frameSizer->Add(pnl_chart, 1, wxALL | wxEXPAND, 5);

    wxBoxSizer* exportRow = new wxBoxSizer(wxHORIZONTAL);
    // An empty item with proportion 1 takes the spare width and pushes the export controls to the
    // right.
    exportRow->Add(0, 0, 1, wxEXPAND, 5);
    lbl_sheet_name = new wxStaticText(this, wxID_ANY, u8("シート名"));
    exportRow->Add(lbl_sheet_name, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    txt_sheet_name =
        new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(220, -1));
    txt_sheet_name->SetHint(u8("空欄ならグラフの題名"));
    exportRow->Add(txt_sheet_name, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    btn_export = new wxButton(this, wxID_ANY, u8("ブックに書き出す"));
    exportRow->Add(btn_export, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    frameSizer->Add(exportRow, 0, wxEXPAND, 5);

    SetSizer(frameSizer);
    // The least size follows from the sizers: the canvas alone asks for 480 + 5 + 5 = 490 across,
    // and a wider row raises that.
    SetMinClientSize(frameSizer->GetMinSize());
    Layout();
    CentreOnScreen(wxBOTH);

    // Bound last, when every control exists. The handlers are virtual, and a call to one before
    // this constructor ends would still run the base version.
    Bind(wxEVT_CLOSE_WINDOW, &frmReportChart::frmReportChartOnClose, this);
    rbb_chart_kind->Bind(wxEVT_RADIOBOX, &frmReportChart::rbb_chart_kindOnRadioBox, this);
    cmb_nendo->Bind(wxEVT_COMBOBOX, &frmReportChart::cmb_nendoOnCombobox, this);
    cmb_tuki->Bind(wxEVT_COMBOBOX, &frmReportChart::cmb_tukiOnCombobox, this);
    cmb_sisan->Bind(wxEVT_COMBOBOX, &frmReportChart::cmb_sisanOnCombobox, this);
    btn_back->Bind(wxEVT_BUTTON, &frmReportChart::btn_backOnButtonClick, this);
    btn_export->Bind(wxEVT_BUTTON, &frmReportChart::btn_exportOnButtonClick, this);
    pnl_chart->Bind(wxEVT_PAINT, &frmReportChart::pnl_chartOnPaint, this);
    pnl_chart->Bind(wxEVT_SIZE, &frmReportChart::pnl_chartOnSize, this);
    pnl_chart->Bind(wxEVT_MOTION, &frmReportChart::pnl_chartOnMotion, this);
    pnl_chart->Bind(wxEVT_LEAVE_WINDOW, &frmReportChart::pnl_chartOnLeaveWindow, this);
    pnl_chart->Bind(wxEVT_LEFT_UP, &frmReportChart::pnl_chartOnLeftUp, this);
}
