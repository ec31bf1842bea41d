#include "forms/TallendoFormWithWXFB.h"

#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>

namespace {
wxString u8(const char* text) {
    return wxString::FromUTF8(text);
}
}  // namespace

frmMain::frmMain(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                 const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style) {
    SetSizeHints(wxDefaultSize, wxDefaultSize);

    wxBoxSizer* frameSizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* upperBand = new wxBoxSizer(wxHORIZONTAL);

    // Assets with their balances and the total.
    pltSisan = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxBoxSizer* sisanSizer = new wxBoxSizer(wxVERTICAL);
    lblSisanGoukei = new wxStaticText(pltSisan, wxID_ANY, "MyLabel", wxDefaultPosition,
                                      wxDefaultSize, wxALIGN_RIGHT);
    sisanSizer->Add(lblSisanGoukei, 0, wxALL | wxALIGN_RIGHT, 5);
    tblSisan = new wxListCtrl(pltSisan, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    sisanSizer->Add(tblSisan, 3, wxALL, 5);
    sisanSizer->Add(0, 0, 1, wxEXPAND, 5);
    pltSisan->SetSizer(sisanSizer);
    upperBand->Add(pltSisan, 1, wxEXPAND | wxALL, 5);

    // Entries of the selected asset.
    pltItems = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxBoxSizer* itemsSizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* headingRow = new wxBoxSizer(wxHORIZONTAL);
    headingRow->Add(0, 0, 1, wxEXPAND, 5);
    lblSisanmei = new wxStaticText(pltItems, wxID_ANY, wxEmptyString);
    headingRow->Add(lblSisanmei, 0, wxALL, 5);
    headingRow->Add(0, 0, 1, wxEXPAND, 5);
    lblToday =
        new wxTextCtrl(pltItems, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(124, -1));
    lblToday->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    // 124 pixels, or wider where the font would clip the date with spaces.
    const int dateWidth = lblToday->GetTextExtent(u8("2000年 00月 00日")).x + 16;
    if (dateWidth > 124) lblToday->SetMinSize(wxSize(dateWidth, -1));
    headingRow->Add(lblToday, 0, wxLEFT, 5);
    itemsSizer->Add(headingRow, 0, wxEXPAND, 5);
    tblItems = new VirtualReportList(pltItems, wxID_ANY, wxLC_SINGLE_SEL | wxLC_VRULES);
    itemsSizer->Add(tblItems, 1, wxALL | wxEXPAND, 5);
    pltItems->SetSizer(itemsSizer);
    upperBand->Add(pltItems, 2, wxEXPAND | wxALL, 5);

    frameSizer->Add(upperBand, 2, wxEXPAND, 5);

    // The entry form.
    wxBoxSizer* lowerBand = new wxBoxSizer(wxVERTICAL);
    pltData = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN);
    wxBoxSizer* dataSizer = new wxBoxSizer(wxHORIZONTAL);

    pltDataType = new wxPanel(pltData);
    wxBoxSizer* dataTypeSizer = new wxBoxSizer(wxVERTICAL);
    const wxString dtypeChoices[] = {u8("新規作成"), u8("編集"), u8("削除")};
    rbtnDtype = new wxRadioBox(pltDataType, wxID_ANY, u8("データの"), wxDefaultPosition,
                               wxDefaultSize, 3, dtypeChoices, 1, wxRA_SPECIFY_COLS);
    rbtnDtype->SetSelection(0);
    dataTypeSizer->Add(rbtnDtype, 0, wxALL, 5);
    pltDataType->SetSizer(dataTypeSizer);
    dataSizer->Add(pltDataType, 0, wxEXPAND | wxALL, 5);

    pltBalanceType = new wxPanel(pltData);
    wxBoxSizer* balanceTypeSizer = new wxBoxSizer(wxVERTICAL);
    const wxString btypeChoices[] = {u8("支出"), u8("収入"), u8("移動出金"), u8("移動入金")};
    rbtnBtype = new wxRadioBox(pltBalanceType, wxID_ANY, u8("資産の処理"), wxDefaultPosition,
                               wxDefaultSize, 4, btypeChoices, 1, wxRA_SPECIFY_COLS);
    rbtnBtype->SetSelection(0);
    balanceTypeSizer->Add(rbtnBtype, 0, wxALL, 5);
    pltBalanceType->SetSizer(balanceTypeSizer);
    dataSizer->Add(pltBalanceType, 0, wxEXPAND | wxALL, 5);

    pltDate = new wxPanel(pltData);
    wxBoxSizer* dateSizer = new wxBoxSizer(wxVERTICAL);
    cldData = new wxCalendarCtrl(pltDate, wxID_ANY, wxDefaultDateTime, wxDefaultPosition,
                                 wxDefaultSize, wxCAL_SEQUENTIAL_MONTH_SELECTION);
    // The native calendar asks for too little width with some fonts, and its
    // day numbers then run together: give each of the seven columns room for
    // two digits with space on both sides.
    const wxSize twoDigits = cldData->GetTextExtent("88");
    const wxSize calendarBest = cldData->GetBestSize();
    cldData->SetMinSize(wxSize(std::max(calendarBest.x, 7 * (twoDigits.x + 14) + 12),
                               std::max(calendarBest.y, 8 * (twoDigits.y + 4))));
    dateSizer->Add(cldData, 0, wxALL, 5);
    pltDate->SetSizer(dateSizer);
    dataSizer->Add(pltDate, 0, wxEXPAND | wxALL, 5);

    pltDataDetail =
        new wxPanel(pltData, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN);
    wxBoxSizer* detailSizer = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* himokuRow = new wxBoxSizer(wxHORIZONTAL);
    m_staticText3 = new wxStaticText(pltDataDetail, wxID_ANY, u8("費目"));
    himokuRow->Add(m_staticText3, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    cmbHimoku = new wxComboBox(pltDataDetail, wxID_ANY, wxEmptyString, wxDefaultPosition,
                               wxSize(300, -1), 0, nullptr, wxCB_READONLY);
    himokuRow->Add(cmbHimoku, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    detailSizer->Add(himokuRow, 1, wxEXPAND, 5);

    wxBoxSizer* kingakuRow = new wxBoxSizer(wxHORIZONTAL);
    m_staticText4 = new wxStaticText(pltDataDetail, wxID_ANY, u8("金額"));
    kingakuRow->Add(m_staticText4, 0, wxALL, 5);
    txtKingaku = new wxTextCtrl(pltDataDetail, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                wxDefaultSize, wxTE_RIGHT);
    kingakuRow->Add(txtKingaku, 0, wxALL, 5);
    detailSizer->Add(kingakuRow, 1, wxEXPAND, 5);

    wxBoxSizer* bikouRow = new wxBoxSizer(wxHORIZONTAL);
    m_staticText5 = new wxStaticText(pltDataDetail, wxID_ANY, u8("備考"));
    bikouRow->Add(m_staticText5, 0, wxALL, 5);
    txtBikou = new wxTextCtrl(pltDataDetail, wxID_ANY, wxEmptyString);
    bikouRow->Add(txtBikou, 1, wxALL, 5);
    detailSizer->Add(bikouRow, 1, wxEXPAND, 5);

    wxBoxSizer* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->Add(0, 0, 1, wxEXPAND, 5);
    btnDataOk = new wxButton(pltDataDetail, wxID_ANY, u8("このデータを新規作成する"));
    buttonRow->Add(btnDataOk, 0, wxALL, 5);
    btnDataCancel = new wxButton(pltDataDetail, wxID_ANY, u8("取り消し"));
    buttonRow->Add(btnDataCancel, 0, wxALL, 5);
    buttonRow->Add(0, 0, 1, wxEXPAND, 5);
    detailSizer->Add(buttonRow, 1, wxEXPAND, 5);

    pltDataDetail->SetSizer(detailSizer);
    dataSizer->Add(pltDataDetail, 1, wxEXPAND | wxALL, 5);
    pltData->SetSizer(dataSizer);
    lowerBand->Add(pltData, 1, wxEXPAND | wxALL, 5);
    frameSizer->Add(lowerBand, 1, wxEXPAND, 5);

    SetSizer(frameSizer);
    Layout();

    // Menus.
    m_menubar1 = new wxMenuBar(0);
    mnuSet = new wxMenu();
    mnuSisanSet = mnuSet->Append(wxID_ANY, u8("資産項目の設定"));
    mnuSet->AppendSeparator();
    mnuHimokuSet = mnuSet->Append(wxID_ANY, u8("費目項目の設定"));
    m_menubar1->Append(mnuSet, u8("設定"));
    mnuReport = new wxMenu();
    mnuReportSisan = mnuReport->Append(wxID_ANY, u8("資産のレポート"));
    mnuReport->AppendSeparator();
    mnuReportBalance = mnuReport->Append(wxID_ANY, u8("収支の年度レポート"));
    m_menubar1->Append(mnuReport, u8("レポート"));
    mnu_help = new wxMenu();
    mnu_about = mnu_help->Append(wxID_ANY, "about");
    m_menubar1->Append(mnu_help, "Help");
    SetMenuBar(m_menubar1);

    Centre(wxBOTH);

    tblSisan->Bind(wxEVT_LIST_ITEM_SELECTED, &frmMain::tblSisanOnListItemSelected, this);
    tblItems->Bind(wxEVT_LIST_ITEM_SELECTED, &frmMain::tblItemsOnListItemSelected, this);
    rbtnDtype->Bind(wxEVT_RADIOBOX, &frmMain::rbtnDtypeOnRadioBox, this);
    rbtnBtype->Bind(wxEVT_RADIOBOX, &frmMain::rbtnBtypeOnRadioBox, this);
    cmbHimoku->Bind(wxEVT_COMBOBOX, &frmMain::cmbHimokuOnCombobox, this);
    btnDataOk->Bind(wxEVT_BUTTON, &frmMain::btnDataOkOnButtonClick, this);
    btnDataCancel->Bind(wxEVT_BUTTON, &frmMain::btnDataCancelOnButtonClick, this);
    Bind(wxEVT_MENU, &frmMain::mnuSisanSetOnMenuSelection, this, mnuSisanSet->GetId());
    Bind(wxEVT_MENU, &frmMain::mnuHimokuSetOnMenuSelection, this, mnuHimokuSet->GetId());
    Bind(wxEVT_MENU, &frmMain::mnuReportSisanOnMenuSelection, this, mnuReportSisan->GetId());
    Bind(wxEVT_MENU, &frmMain::mnuReportBalanceOnMenuSelection, this, mnuReportBalance->GetId());
    Bind(wxEVT_MENU, &frmMain::mnu_aboutOnMenuSelection, this, mnu_about->GetId());
}

frmSetSisan::frmSetSisan(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                         const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style) {
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    wxBoxSizer* frameSizer = new wxBoxSizer(wxHORIZONTAL);

    // Several rows may be selected; the window uses the first.
    ltbl_sisan = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 300),
                                wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
    frameSizer->Add(ltbl_sisan, 2, wxALL, 5);

    pnl_sisanset_data = new wxPanel(this, wxID_ANY);
    wxBoxSizer* dataSizer = new wxBoxSizer(wxVERTICAL);
    dataSizer->Add(0, 0, 1, wxEXPAND, 5);

    wxBoxSizer* modeRow = new wxBoxSizer(wxHORIZONTAL);
    modeRow->Add(0, 0, 1, wxEXPAND, 5);
    const wxString modeChoices[] = {u8("新規作成"), u8("編集"), u8("削除")};
    rbb_setsisan = new wxRadioBox(pnl_sisanset_data, wxID_ANY, u8("資産の"), wxDefaultPosition,
                                  wxDefaultSize, 3, modeChoices, 3, wxRA_SPECIFY_COLS);
    rbb_setsisan->SetSelection(0);
    modeRow->Add(rbb_setsisan, 0, wxALL, 5);
    modeRow->Add(0, 0, 1, wxEXPAND, 5);
    dataSizer->Add(modeRow, 0, wxEXPAND, 5);
    dataSizer->Add(0, 0, 1, wxEXPAND, 5);

    m_staticText8 = new wxStaticText(pnl_sisanset_data, wxID_ANY, u8("名称"));
    dataSizer->Add(m_staticText8, 0, wxALL, 5);
    txt_setsisan_name = new wxTextCtrl(pnl_sisanset_data, wxID_ANY, wxEmptyString);
    dataSizer->Add(txt_setsisan_name, 0, wxALL | wxEXPAND, 5);

    wxBoxSizer* kingakuRow = new wxBoxSizer(wxHORIZONTAL);
    m_staticText9 = new wxStaticText(pnl_sisanset_data, wxID_ANY, u8("初期金額（円）"));
    kingakuRow->Add(m_staticText9, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    txt_setsisan_kingaku = new wxTextCtrl(pnl_sisanset_data, wxID_ANY, wxEmptyString,
                                          wxDefaultPosition, wxDefaultSize, wxTE_RIGHT);
    kingakuRow->Add(txt_setsisan_kingaku, 0, wxALL, 5);
    dataSizer->Add(kingakuRow, 0, wxEXPAND, 5);
    dataSizer->Add(0, 0, 1, wxEXPAND, 5);

    wxBoxSizer* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->Add(0, 0, 1, wxEXPAND, 5);
    btn_setsisan_ok = new wxButton(pnl_sisanset_data, wxID_ANY, u8("この新規処理を実行"),
                                   wxDefaultPosition, wxSize(140, -1));
    buttonRow->Add(btn_setsisan_ok, 0, wxALL, 5);
    buttonRow->Add(0, 0, 1, wxEXPAND, 5);
    btn_setsisan_cancel = new wxButton(pnl_sisanset_data, wxID_ANY, u8("取消"));
    buttonRow->Add(btn_setsisan_cancel, 0, wxALL, 5);
    buttonRow->Add(0, 0, 1, wxEXPAND, 5);
    dataSizer->Add(buttonRow, 0, wxEXPAND, 5);
    dataSizer->Add(0, 0, 1, wxEXPAND, 5);

    pnl_sisanset_data->SetSizer(dataSizer);
    frameSizer->Add(pnl_sisanset_data, 1, wxEXPAND | wxALL, 5);

    SetSizer(frameSizer);
    Layout();
    Centre(wxBOTH);

    Bind(wxEVT_CLOSE_WINDOW, &frmSetSisan::frmSetSisanOnClose, this);
    ltbl_sisan->Bind(wxEVT_LIST_ITEM_SELECTED, &frmSetSisan::ltbl_sisanOnListItemSelected, this);
    rbb_setsisan->Bind(wxEVT_RADIOBOX, &frmSetSisan::rbb_setsisanOnRadioBox, this);
    btn_setsisan_ok->Bind(wxEVT_BUTTON, &frmSetSisan::btn_setsisan_okOnButtonClick, this);
    btn_setsisan_cancel->Bind(wxEVT_BUTTON, &frmSetSisan::btn_setsisan_cancelOnButtonClick, this);
}
