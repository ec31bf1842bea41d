/*
 * Builds the widget trees of five top-level windows: the main ledger window, the asset and
 * category settings windows, and the two report windows. Each constructor follows the same path:
 * it creates controls, nests them in sizers, hands the outermost sizer to the frame, centres the
 * frame and, as its last step, binds control events to the class's own member functions. Lists,
 * the grid and the combo boxes get no entries here, so whatever opens a window has to fill them.
 * Four of the constructors also call keep_controls_whole(), which needs the outer sizer to be
 * installed first. Controls belong to their parent window and sizers to the window or sizer they
 * were given to, so there is no delete.
 */
#include "forms/TallendoFormWithWXFB.h"

#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>

#include "forms/calendar_room.h"
#include "forms/form_parts.h"

namespace {

using form_parts::u8;
// A window may be made smaller than it opens, but never so small that its
// controls overlap or fall off its edge.
// What its parts need side by side, not the box sizer's own minimum, which
// keeps their proportions and so asks for more than the window opens with.
void keep_controls_whole(wxTopLevelWindow* window) {
    // The cast is unchecked, so the caller must already have installed a wxBoxSizer with
    // SetSizer(). A grid sizer or a null pointer here would not be noticed until the calls below
    // misbehave.
    auto* sizer = static_cast<wxBoxSizer*>(window->GetSizer());
    sizer->GetMinSize();  // brings each item's own minimum up to date
    const bool across = sizer->GetOrientation() == wxHORIZONTAL;
    int along = 0, beside = 0;
    for (const wxSizerItem* item : sizer->GetChildren()) {
        // The border counts towards the need: an item whose own minimum is 200 by 300, added with
        // wxALL and 5, asks for 210 by 310.
        const wxSize need = item->GetMinSizeWithBorder();
        // Sizes add up in the sizer's direction, and the largest wins across it. Two items needing
        // 210x310 and 330x260 in a horizontal sizer give along = 540 and beside = 310. With
        // proportions 2 and 1 the sizer's own minimum would instead be 330 * 3 = 990 wide, because
        // it gives the first item twice the room of the second.
        along += across ? need.x : need.y;
        beside = std::max(beside, across ? need.y : need.x);
    }
    // The two totals go back into x and y according to the direction. The limit is on the client
    // area, so title bar and window borders come on top of it.
    window->SetMinClientSize(across ? wxSize(along, beside) : wxSize(beside, along));
}
}  // namespace

// Lays out the main window in two bands: asset list and entry list side by side above, the entry
// form below, sharing the height 2 to 1. The menu bar is attached after the layout, and the event
// bindings come last. Unlike the other four frames, this one does not call keep_controls_whole().
frmMain::frmMain(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                 const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style) {
    // Default sizes mean that no lower or upper limit is set for the frame.
    SetSizeHints(wxDefaultSize, wxDefaultSize);

    // Sizers are plain heap objects. SetSizer() passes the outer one to the window, and each Add()
    // of a sizer passes the inner one to its parent, so the whole tree goes when the frame goes.
    // Deleting one by hand would free it twice.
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
    // The list and the spacer after it split the height left under the total 3 to 1. Without
    // wxEXPAND the list keeps its own width instead of filling the panel, so its minimum width
    // decides how wide it appears.
    sisanSizer->Add(tblSisan, 3, wxALL, 5);
    sisanSizer->Add(0, 0, 1, wxEXPAND, 5);
    pltSisan->SetSizer(sisanSizer);
    upperBand->Add(pltSisan, 1, wxEXPAND | wxALL, 5);

    // Entries of the selected asset.
    pltItems = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxBoxSizer* itemsSizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* headingRow = new wxBoxSizer(wxHORIZONTAL);
    // This spacer and the one after the label have equal weight, so the label sits in the middle
    // of the room that the date field leaves, and the date field is pushed to the right edge.
    headingRow->Add(0, 0, 1, wxEXPAND, 5);
    lblSisanmei = new wxStaticText(pltItems, wxID_ANY, wxEmptyString);
    headingRow->Add(lblSisanmei, 0, wxALL, 5);
    headingRow->Add(0, 0, 1, wxEXPAND, 5);
    // A text control in spite of its prefix. The button-face colour set below makes it look like
    // part of the panel instead of an input field.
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

    // The border of 5 has no effect here, because no direction flag such as wxALL is given. The
    // gaps come from the panels inside the band, which do have one. The same holds for the other
    // rows and spacers added with wxEXPAND alone.
    frameSizer->Add(upperBand, 2, wxEXPAND, 5);

    // The entry form.
    wxBoxSizer* lowerBand = new wxBoxSizer(wxVERTICAL);
    // The form is four panels in a row: operation, kind of entry, date and details. The first
    // three have proportion 0 and keep their width, so extra width goes to the details panel.
    pltData = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN);
    wxBoxSizer* dataSizer = new wxBoxSizer(wxHORIZONTAL);

    pltDataType = new wxPanel(pltData);
    wxBoxSizer* dataTypeSizer = new wxBoxSizer(wxVERTICAL);
    // The position in the array is the selection index that handlers read: 0 create, 1 edit, 2
    // delete. Inserting or reordering a choice changes those numbers, and the count passed to the
    // radio box must match the array's length. One column stacks the choices vertically.
    const wxString dtypeChoices[] = {u8("新規作成"), u8("編集"), u8("削除")};
    rbtnDtype = new wxRadioBox(pltDataType, wxID_ANY, u8("データの"), wxDefaultPosition,
                               wxDefaultSize, 3, dtypeChoices, 1, wxRA_SPECIFY_COLS);
    // Setting the selection from code raises no wxEVT_RADIOBOX, so a change made this way does not
    // run the handler. Code that switches the mode has to update the dependent controls itself.
    rbtnDtype->SetSelection(0);
    dataTypeSizer->Add(rbtnDtype, 0, wxALL, 5);
    pltDataType->SetSizer(dataTypeSizer);
    dataSizer->Add(pltDataType, 0, wxEXPAND | wxALL, 5);

    pltBalanceType = new wxPanel(pltData);
    wxBoxSizer* balanceTypeSizer = new wxBoxSizer(wxVERTICAL);
    // Indexes again carry the meaning: 0 expense, 1 income, 2 transfer out, 3 transfer in. The
    // transfers come as a pair, one for each side of the movement.
    const wxString btypeChoices[] = {u8("支出"), u8("収入"), u8("移動出金"), u8("移動入金")};
    rbtnBtype = new wxRadioBox(pltBalanceType, wxID_ANY, u8("資産の処理"), wxDefaultPosition,
                               wxDefaultSize, 4, btypeChoices, 1, wxRA_SPECIFY_COLS);
    rbtnBtype->SetSelection(0);
    balanceTypeSizer->Add(rbtnBtype, 0, wxALL, 5);
    pltBalanceType->SetSizer(balanceTypeSizer);
    dataSizer->Add(pltBalanceType, 0, wxEXPAND | wxALL, 5);

    pltDate = new wxPanel(pltData);
    wxBoxSizer* dateSizer = new wxBoxSizer(wxVERTICAL);
    // With no valid date given, the calendar starts on today.
    cldData = new wxCalendarCtrl(pltDate, wxID_ANY, wxDefaultDateTime, wxDefaultPosition,
                                 wxDefaultSize, wxCAL_SEQUENTIAL_MONTH_SELECTION);
    // The sizer reads this minimum when it measures the calendar, so it has to be set before the
    // frame is laid out. A later change would need a new Layout() to show.
    cldData->SetMinSize(calendar_room(*cldData));
    dateSizer->Add(cldData, 0, wxALL, 5);
    pltDate->SetSizer(dateSizer);
    dataSizer->Add(pltDate, 0, wxEXPAND | wxALL, 5);

    pltDataDetail =
        new wxPanel(pltData, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN);
    wxBoxSizer* detailSizer = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* himokuRow = new wxBoxSizer(wxHORIZONTAL);
    m_staticText3 = new wxStaticText(pltDataDetail, wxID_ANY, u8("費目"));
    himokuRow->Add(m_staticText3, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // Being read-only, the box takes a value from its list alone. It starts with no entries, so
    // there is nothing to choose until it is filled.
    cmbHimoku = new wxComboBox(pltDataDetail, wxID_ANY, wxEmptyString, wxDefaultPosition,
                               wxSize(300, -1), 0, nullptr, wxCB_READONLY);
    himokuRow->Add(cmbHimoku, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // The four rows of this panel all have proportion 1 and so get equal heights. The tallest row
    // therefore sets the height of each, and the panel needs about four times that.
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
    // Proportion 1 lets the remarks field take the rest of its row, while the amount field above
    // keeps its default width.
    bikouRow->Add(txtBikou, 1, wxALL, 5);
    detailSizer->Add(bikouRow, 1, wxEXPAND, 5);

    wxBoxSizer* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->Add(0, 0, 1, wxEXPAND, 5);
    // The caption names the create operation, in step with index 0 selected in rbtnDtype. When the
    // operation changes, the caption has to be changed along with it.
    btnDataOk = new wxButton(pltDataDetail, wxID_ANY, u8("このデータを新規作成する"));
    btnDataOk->SetDefault();  // Enter in a field of the form presses it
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

    // By now every panel has its own sizer, so the frame's sizer can measure the whole tree from
    // the inside out. Layout() then places the children at the frame's present size; without it
    // they could stay at their default positions until the first resize.
    SetSizer(frameSizer);
    Layout();

    // Menus.
    m_menubar1 = new wxMenuBar(0);
    mnuFile = new wxMenu();
    mnuImport = mnuFile->Append(wxID_ANY, u8("CSVの取り込み..."));
    m_menubar1->Append(mnuFile, u8("ファイル"));
    mnuEdit = new wxMenu();
    // wxWidgets reads the text after the tab as the shortcut and shows it apart from the label.
    // Code that replaces this label, for example to name the step to undo, must add the tab part
    // again or the shortcut is lost.
    mnuUndo = mnuEdit->Append(wxID_ANY, u8("元に戻す") + "\tCtrl+Z");
    mnuRedo = mnuEdit->Append(wxID_ANY, u8("やり直す") + "\tCtrl+Y");
    // A second shortcut for the same item: Ctrl+Shift+Z redoes as well as Ctrl+Y. An extra
    // accelerator works without being shown in the menu text.
    mnuRedo->AddExtraAccel(wxAcceleratorEntry(wxACCEL_CTRL | wxACCEL_SHIFT, 'Z'));
    mnuEdit->AppendSeparator();
    mnuSearch = mnuEdit->Append(wxID_ANY, u8("検索...") + "\tCtrl+F");
    m_menubar1->Append(mnuEdit, u8("編集"));
    mnuSet = new wxMenu();
    mnuSisanSet = mnuSet->Append(wxID_ANY, u8("資産項目の設定"));
    mnuSet->AppendSeparator();
    mnuHimokuSet = mnuSet->Append(wxID_ANY, u8("費目項目の設定"));
    mnuSet->AppendSeparator();
    mnuSchedules = mnuSet->Append(wxID_ANY, u8("定期的な記帳..."));
    mnuSet->AppendSeparator();
    mnuDueList = mnuSet->Append(wxID_ANY, u8("記帳の予定..."));
    mnuSet->AppendSeparator();
    mnuCardBills = mnuSet->Append(wxID_ANY, u8("カードの請求..."));
    m_menubar1->Append(mnuSet, u8("設定"));
    mnuReport = new wxMenu();
    mnuReportSisan = mnuReport->Append(wxID_ANY, u8("資産のレポート"));
    mnuReport->AppendSeparator();
    mnuReportBalance = mnuReport->Append(wxID_ANY, u8("収支の年度レポート"));
    mnuReport->AppendSeparator();
    mnuReportBudget = mnuReport->Append(wxID_ANY, u8("予算..."));
    mnuReport->AppendSeparator();
    mnuReportChart = mnuReport->Append(wxID_ANY, u8("グラフ"));
    m_menubar1->Append(mnuReport, u8("レポート"));
    mnu_help = new wxMenu();
    mnu_about = mnu_help->Append(wxID_ANY, "about");
    m_menubar1->Append(mnu_help, "Help");
    SetMenuBar(m_menubar1);

#ifdef __WXGTK__
    // Under a window manager the toolkit would first map the frame one or
    // two pixels wide while it learns the borders, too narrow for the menu
    // bar, and GTK would print a critical warning at every start. Shown at
    // once, the frame takes its borders on top of its size instead.
    m_deferShow = false;
#endif
    Centre(wxBOTH);

    // Binding comes after all controls exist, so an event raised during construction cannot reach
    // a handler that uses a member not yet set. Control events are bound on the control itself,
    // which keeps the two lists and the two radio boxes apart without ids.
    tblSisan->Bind(wxEVT_LIST_ITEM_SELECTED, &frmMain::tblSisanOnListItemSelected, this);
    tblItems->Bind(wxEVT_LIST_ITEM_SELECTED, &frmMain::tblItemsOnListItemSelected, this);
    rbtnDtype->Bind(wxEVT_RADIOBOX, &frmMain::rbtnDtypeOnRadioBox, this);
    rbtnBtype->Bind(wxEVT_RADIOBOX, &frmMain::rbtnBtypeOnRadioBox, this);
    cmbHimoku->Bind(wxEVT_COMBOBOX, &frmMain::cmbHimokuOnCombobox, this);
    btnDataOk->Bind(wxEVT_BUTTON, &frmMain::btnDataOkOnButtonClick, this);
    btnDataCancel->Bind(wxEVT_BUTTON, &frmMain::btnDataCancelOnButtonClick, this);
    // Menu commands arrive at the frame, and all items share the event type wxEVT_MENU, so the id
    // is what selects the handler. The ids were generated through wxID_ANY and are therefore read
    // back from the items. A binding without an id would match every menu command.
    Bind(wxEVT_MENU, &frmMain::mnuImportOnMenuSelection, this, mnuImport->GetId());
    Bind(wxEVT_MENU, &frmMain::mnuUndoOnMenuSelection, this, mnuUndo->GetId());
    Bind(wxEVT_MENU, &frmMain::mnuRedoOnMenuSelection, this, mnuRedo->GetId());
    Bind(wxEVT_MENU, &frmMain::mnuSearchOnMenuSelection, this, mnuSearch->GetId());
    Bind(wxEVT_MENU, &frmMain::mnuSisanSetOnMenuSelection, this, mnuSisanSet->GetId());
    Bind(wxEVT_MENU, &frmMain::mnuHimokuSetOnMenuSelection, this, mnuHimokuSet->GetId());
    Bind(wxEVT_MENU, &frmMain::mnuSchedulesOnMenuSelection, this, mnuSchedules->GetId());
    Bind(wxEVT_MENU, &frmMain::mnuDueListOnMenuSelection, this, mnuDueList->GetId());
    Bind(wxEVT_MENU, &frmMain::mnuCardBillsOnMenuSelection, this, mnuCardBills->GetId());
    Bind(wxEVT_MENU, &frmMain::mnuReportSisanOnMenuSelection, this, mnuReportSisan->GetId());
    Bind(wxEVT_MENU, &frmMain::mnuReportBalanceOnMenuSelection, this, mnuReportBalance->GetId());
    Bind(wxEVT_MENU, &frmMain::mnuReportBudgetOnMenuSelection, this, mnuReportBudget->GetId());
    Bind(wxEVT_MENU, &frmMain::mnuReportChartOnMenuSelection, this, mnuReportChart->GetId());
    Bind(wxEVT_MENU, &frmMain::mnu_aboutOnMenuSelection, this, mnu_about->GetId());
}

// Lays out the asset settings window: the list of assets on the left and the form for one asset on
// the right, sharing the width 2 to 1. It opens in create mode, with the radio box at index 0 and
// the button captioned to match.
frmSetSisan::frmSetSisan(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                         const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style) {
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    wxBoxSizer* frameSizer = new wxBoxSizer(wxHORIZONTAL);

    // Several rows may be selected; the window uses the first.
    ltbl_sisan = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 300),
                                wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
    // Narrower than its columns, the list scrolls them.
    ltbl_sisan->SetMinSize(wxSize(200, 300));
    // Without wxEXPAND the list widens with the window but does not grow taller: it stays at its
    // 300 pixels of height, while the form beside it stretches.
    frameSizer->Add(ltbl_sisan, 2, wxALL, 5);

    pnl_sisanset_data = new wxPanel(this, wxID_ANY);
    wxBoxSizer* dataSizer = new wxBoxSizer(wxVERTICAL);
    // Four spacers of equal weight separate the groups of this column, so each takes a quarter of
    // the spare height and the groups spread evenly. At the window's minimum height they shrink to
    // nothing.
    dataSizer->Add(0, 0, 1, wxEXPAND, 5);

    wxBoxSizer* modeRow = new wxBoxSizer(wxHORIZONTAL);
    modeRow->Add(0, 0, 1, wxEXPAND, 5);
    // Index 0 creates, 1 edits and 2 deletes, the same order as in the main window's form. Three
    // columns put the choices on one line.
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
    btn_setsisan_ok->SetDefault();  // Enter in a field of the form presses it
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
    // Reads the sizer installed just above, so it cannot move before SetSizer(). The list counts
    // as 210 by 310 with its borders, and the form's needs are added to the width.
    keep_controls_whole(this);
    // Centre() places the window relative to its parent if it has one. The category and report
    // windows use CentreOnScreen() and ignore the parent.
    Centre(wxBOTH);

    // A bound close handler takes the place of the default one, which destroys the frame. The
    // window goes away only if the handler destroys it or skips the event; hiding it instead keeps
    // the frame and its contents for the next showing.
    Bind(wxEVT_CLOSE_WINDOW, &frmSetSisan::frmSetSisanOnClose, this);
    ltbl_sisan->Bind(wxEVT_LIST_ITEM_SELECTED, &frmSetSisan::ltbl_sisanOnListItemSelected, this);
    rbb_setsisan->Bind(wxEVT_RADIOBOX, &frmSetSisan::rbb_setsisanOnRadioBox, this);
    btn_setsisan_ok->Bind(wxEVT_BUTTON, &frmSetSisan::btn_setsisan_okOnButtonClick, this);
    btn_setsisan_cancel->Bind(wxEVT_BUTTON, &frmSetSisan::btn_setsisan_cancelOnButtonClick, this);
}

// Lays out the category settings window as a notebook with one page for categories and one for the
// subcategories inside them. Both pages are built at once and follow the same pattern: a radio box
// with the operation on top, lists on the left, and the operation's inputs with its buttons on the
// right.
frmSetHimoku::frmSetHimoku(wxWindow* parent, wxWindowID id, const wxString& title,
                           const wxPoint& pos, const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style) {
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    wxBoxSizer* frameSizer = new wxBoxSizer(wxVERTICAL);
    // Each page panel is created with the notebook as its parent, which AddPage() requires. The
    // controls in turn are children of their page, so they show and hide with it.
    ntbSetHimoku = new wxNotebook(this, wxID_ANY);

    // --- category page ---
    tab_set_himoku =
        new wxPanel(ntbSetHimoku, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxBoxSizer* himokuPage = new wxBoxSizer(wxVERTICAL);

    // The index tells the operation: 0 new, 1 delete, 2 rename, 3 change the display order, 4
    // merge into another category, 5 no operation chosen. The subcategory page lists its
    // operations in the same order, so a change here should be matched there.
    const wxString himokuChoices[] = {u8("新規"),           u8("削除"),
                                      u8("名称変更"),       u8("表示順変更"),
                                      u8("別費目への統合"), u8("処理が未指定状態")};
    rbb_set_himoku =
        new wxRadioBox(tab_set_himoku, wxID_ANY, u8("処理"), wxDefaultPosition, wxDefaultSize, 6,
                       himokuChoices, 6, wxRA_SPECIFY_COLS | wxBORDER_SUNKEN);
    // Set before the page is measured further down, so the radio box gets the room its larger text
    // needs.
    rbb_set_himoku->SetFont(wxFont(wxFontInfo(12)));
    rbb_set_himoku->SetSelection(0);
    himokuPage->Add(rbb_set_himoku, 0, wxALL, 5);

    // The compiler joins the two literals into one text, so the break in the source is not a line
    // break on screen. It tells the user that changes across expense and income are not possible,
    // and to mind this when choosing a target for reordering or merging.
    m_staticText13 = new wxStaticText(
        tab_set_himoku, wxID_ANY,
        u8("(＊種別が異なる変更はできません。「表示順変更」と「他費目への統合」での移動先指定に注"
           "意してください）"),
        wxDefaultPosition, wxDefaultSize, wxALIGN_CENTER_HORIZONTAL);
    himokuPage->Add(m_staticText13, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);

    wxBoxSizer* himokuBody = new wxBoxSizer(wxHORIZONTAL);

    wxBoxSizer* himokuLeft = new wxBoxSizer(wxVERTICAL);
    // The width given at creation also serves as the control's minimum, and the left column has
    // proportion 0, so the list stays 300 wide. Height is free and follows the window.
    ltbl_himoku = new wxListCtrl(tab_set_himoku, wxID_ANY, wxDefaultPosition, wxSize(300, -1),
                                 wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    himokuLeft->Add(ltbl_himoku, 1, wxALL | wxEXPAND, 5);
    // Legend for the type numbers: 1 is expense and 2 is income. The radio box for the type counts
    // from 0, so its index is one less than the number given here.
    m_staticText121 =
        new wxStaticText(tab_set_himoku, wxID_ANY, u8("（種別番号：　１　支出、２　収入）"));
    himokuLeft->Add(m_staticText121, 0, wxALL, 5);
    himokuBody->Add(himokuLeft, 0, wxEXPAND, 5);

    // The status line and the operation's inputs, spread over the height
    // beside the list.
    wxBoxSizer* himokuRight = new wxBoxSizer(wxVERTICAL);
    himokuRight->Add(0, 0, 1, wxEXPAND, 5);
    lbl_status = new wxStaticText(tab_set_himoku, wxID_ANY, u8("　　　　費目の処理の状態"));
    lbl_status->SetFont(wxFont(wxFontInfo(14).Underlined()));
    himokuRight->Add(lbl_status, 0, wxALL, 5);
    himokuRight->Add(0, 0, 1, wxEXPAND, 5);

    // Each group of inputs on this page has its own panel, so disabling the panel disables its
    // label and controls together. Hiding one instead would need a new Layout() to close the gap.
    plt_syubetu = new wxPanel(tab_set_himoku, wxID_ANY);
    wxBoxSizer* syubetuSizer = new wxBoxSizer(wxHORIZONTAL);
    // Index 0 is expense and 1 is income, so selection 1 corresponds to type number 2 in the
    // legend under the list.
    const wxString syubetuChoices[] = {u8("支出"), u8("収入")};
    rbb_set_syubetu = new wxRadioBox(plt_syubetu, wxID_ANY, u8("種別"), wxDefaultPosition,
                                     wxDefaultSize, 2, syubetuChoices, 2, wxRA_SPECIFY_COLS);
    rbb_set_syubetu->SetSelection(0);
    syubetuSizer->Add(rbb_set_syubetu, 0, wxALL, 5);
    plt_syubetu->SetSizer(syubetuSizer);
    himokuRight->Add(plt_syubetu, 0, wxALL | wxEXPAND, 5);
    himokuRight->Add(0, 0, 1, wxEXPAND, 5);

    plt_namae = new wxPanel(tab_set_himoku, wxID_ANY);
    wxBoxSizer* namaeSizer = new wxBoxSizer(wxHORIZONTAL);
    m_staticText14 = new wxStaticText(plt_namae, wxID_ANY, u8("費目の名称"));
    namaeSizer->Add(m_staticText14, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    txt_himoku_namae =
        new wxTextCtrl(plt_namae, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(240, -1));
    namaeSizer->Add(txt_himoku_namae, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    plt_namae->SetSizer(namaeSizer);
    himokuRight->Add(plt_namae, 0, wxALL | wxEXPAND, 5);
    himokuRight->Add(0, 0, 1, wxEXPAND, 5);

    // Read-only, so the position is always one of the listed categories.
    plt_hvorder = new wxPanel(tab_set_himoku, wxID_ANY);
    wxBoxSizer* hvorderSizer = new wxBoxSizer(wxHORIZONTAL);
    m_staticText16 = new wxStaticText(plt_hvorder, wxID_ANY, u8("表示順序"));
    hvorderSizer->Add(m_staticText16, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    cmb_hvorder = new wxComboBox(plt_hvorder, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                 wxSize(240, -1), 0, nullptr, wxCB_READONLY);
    hvorderSizer->Add(cmb_hvorder, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // Says on which side of the category chosen in the combo box the moved one goes: 0 before it,
    // 1 after it. Two choices are needed because "before" alone could not name the last place.
    const wxString hvorderChoices[] = {u8("の前"), u8("の後")};
    rbb_hvorder = new wxRadioBox(plt_hvorder, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                 wxDefaultSize, 2, hvorderChoices, 2, wxRA_SPECIFY_COLS);
    rbb_hvorder->SetSelection(0);
    hvorderSizer->Add(rbb_hvorder, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    plt_hvorder->SetSizer(hvorderSizer);
    himokuRight->Add(plt_hvorder, 0, wxALL | wxEXPAND, 5);
    himokuRight->Add(0, 0, 1, wxEXPAND, 5);

    // Read-only, so the merge target is always one of the listed categories.
    plt_to = new wxPanel(tab_set_himoku, wxID_ANY);
    wxBoxSizer* toSizer = new wxBoxSizer(wxHORIZONTAL);
    m_staticText17 = new wxStaticText(plt_to, wxID_ANY, u8("統合先費目"));
    toSizer->Add(m_staticText17, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    cmb_to_himoku_namae = new wxComboBox(plt_to, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                         wxSize(240, -1), 0, nullptr, wxCB_READONLY);
    toSizer->Add(cmb_to_himoku_namae, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    plt_to->SetSizer(toSizer);
    himokuRight->Add(plt_to, 0, wxALL | wxEXPAND, 5);
    himokuRight->Add(0, 0, 1, wxEXPAND, 5);

    m_panel19 = new wxPanel(tab_set_himoku, wxID_ANY);
    wxBoxSizer* himokuButtons = new wxBoxSizer(wxHORIZONTAL);
    btn_set_himoku_ok =
        new wxButton(m_panel19, wxID_ANY, u8("「新規」を実行"), wxDefaultPosition, wxSize(160, -1));
    himokuButtons->Add(btn_set_himoku_ok, 0, wxALL, 5);
    btn_set_himoku_cancel = new wxButton(m_panel19, wxID_ANY, u8("取消"));
    himokuButtons->Add(btn_set_himoku_cancel, 0, wxALL, 5);
    m_panel19->SetSizer(himokuButtons);
    himokuRight->Add(m_panel19, 0, wxALL | wxEXPAND, 5);
    himokuRight->Add(0, 0, 1, wxEXPAND, 5);

    himokuBody->Add(himokuRight, 1, wxEXPAND, 5);
    himokuPage->Add(himokuBody, 1, wxEXPAND, 5);
    tab_set_himoku->SetSizer(himokuPage);
    tab_set_himoku->Layout();
    // Sizes the page to what its sizer needs. This happens before AddPage(), so the page comes to
    // the notebook with its controls already measured.
    himokuPage->Fit(tab_set_himoku);
    // The last argument selects the page. The second page is added with false, so the category
    // page is in front when the window opens.
    ntbSetHimoku->AddPage(tab_set_himoku, "a page", true);

    // --- subcategory page ---
    tab_set_koumoku =
        new wxPanel(ntbSetHimoku, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxBoxSizer* koumokuPage = new wxBoxSizer(wxVERTICAL);

    // Same meaning by index as on the category page, with 4 for merging and 5 for no operation
    // chosen.
    const wxString koumokuChoices[] = {u8("新規作成"),         u8("削除"),
                                       u8("名称変更"),         u8("表示順変更"),
                                       u8("他の項目への統合"), u8("未指定状態")};
    rbb_set_koumoku = new wxRadioBox(tab_set_koumoku, wxID_ANY, u8("項目の"), wxDefaultPosition,
                                     wxDefaultSize, 6, koumokuChoices, 6, wxRA_SPECIFY_COLS);
    rbb_set_koumoku->SetSelection(0);
    koumokuPage->Add(rbb_set_koumoku, 0, wxALL, 5);

    m_staticText15 = new wxStaticText(tab_set_koumoku, wxID_ANY,
                                      u8("費目を選択して、その費目内の項目を処理します"));
    koumokuPage->Add(m_staticText15, 0, wxALL, 5);

    wxBoxSizer* koumokuBody = new wxBoxSizer(wxHORIZONTAL);
    // The two lists work as a pair: a category is picked in this one, and its subcategories belong
    // in the one to its right. Both have fixed widths, 240 and 200, and leave further width to the
    // column of inputs.
    ltbl_himoku_of_koumoku = new wxListCtrl(tab_set_koumoku, wxID_ANY, wxDefaultPosition,
                                            wxSize(240, -1), wxLC_REPORT | wxLC_SINGLE_SEL);
    koumokuBody->Add(ltbl_himoku_of_koumoku, 0, wxALL | wxEXPAND, 5);
    ltbl_koumoku = new wxListCtrl(tab_set_koumoku, wxID_ANY, wxDefaultPosition, wxSize(200, -1),
                                  wxLC_REPORT | wxLC_SINGLE_SEL);
    koumokuBody->Add(ltbl_koumoku, 0, wxALL | wxEXPAND, 5);

    wxBoxSizer* koumokuRight = new wxBoxSizer(wxVERTICAL);
    koumokuRight->Add(0, 0, 1, wxEXPAND, 5);
    lbl_set_koumoku_status =
        new wxStaticText(tab_set_koumoku, wxID_ANY, u8("　　　　項目の処理の状態"));
    lbl_set_koumoku_status->SetFont(wxFont(wxFontInfo(14)));
    koumokuRight->Add(lbl_set_koumoku_status, 0, wxALL, 5);
    koumokuRight->Add(0, 0, 1, wxEXPAND, 5);

    // The inputs on this page sit directly on the page and not on panels of their own. Enabling or
    // disabling a group therefore means calling each of its controls.
    wxBoxSizer* koumokuNameRow = new wxBoxSizer(wxHORIZONTAL);
    m_staticText18 = new wxStaticText(tab_set_koumoku, wxID_ANY, u8("項目の名称"));
    koumokuNameRow->Add(m_staticText18, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    txt_koumoku_namae = new wxTextCtrl(tab_set_koumoku, wxID_ANY, wxEmptyString);
    koumokuNameRow->Add(txt_koumoku_namae, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    koumokuRight->Add(koumokuNameRow, 0, wxEXPAND, 5);
    koumokuRight->Add(0, 0, 1, wxEXPAND, 5);

    // Read-only, so the position is always one of the listed subcategories.
    wxBoxSizer* kvorderRow = new wxBoxSizer(wxHORIZONTAL);
    m_staticText19 = new wxStaticText(tab_set_koumoku, wxID_ANY, u8("費目内での項目表示順序"));
    kvorderRow->Add(m_staticText19, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    cmb_kvorder = new wxComboBox(tab_set_koumoku, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                 wxDefaultSize, 0, nullptr, wxCB_READONLY);
    kvorderRow->Add(cmb_kvorder, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // Index 0 is before and 1 is after the chosen subcategory, as in the category page's
    // rbb_hvorder.
    const wxString kvorderChoices[] = {u8("前"), u8("後")};
    rbb_kvorder = new wxRadioBox(tab_set_koumoku, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                 wxDefaultSize, 2, kvorderChoices, 2, wxRA_SPECIFY_COLS);
    rbb_kvorder->SetSelection(0);
    kvorderRow->Add(rbb_kvorder, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    koumokuRight->Add(kvorderRow, 0, wxEXPAND, 5);
    koumokuRight->Add(0, 0, 1, wxEXPAND, 5);

    // Only the merge operation turns this on.
    wxBoxSizer* tougouRow = new wxBoxSizer(wxHORIZONTAL);
    lbl0 = new wxStaticText(tab_set_koumoku, wxID_ANY, u8("項目の統合先"));
    tougouRow->Add(lbl0, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    cmb_koumoku_tougou = new wxComboBox(tab_set_koumoku, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                        wxDefaultSize, 0, nullptr, wxCB_READONLY);
    // Agrees with the page's starting operation, index 0, which needs no merge target. Code that
    // changes the operation has to set this state again in both directions.
    cmb_koumoku_tougou->Enable(false);
    tougouRow->Add(cmb_koumoku_tougou, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    koumokuRight->Add(tougouRow, 0, wxEXPAND, 5);
    koumokuRight->Add(0, 0, 1, wxEXPAND, 5);

    wxBoxSizer* koumokuButtons = new wxBoxSizer(wxHORIZONTAL);
    btn_set_koumoku_ok = new wxButton(tab_set_koumoku, wxID_ANY, u8("処理の実行"));
    koumokuButtons->Add(btn_set_koumoku_ok, 0, wxALL, 5);
    btn_set_koumoku_cancel = new wxButton(tab_set_koumoku, wxID_ANY, u8("取消"));
    koumokuButtons->Add(btn_set_koumoku_cancel, 0, wxALL, 5);
    koumokuRight->Add(koumokuButtons, 0, wxEXPAND, 5);
    koumokuRight->Add(0, 0, 1, wxEXPAND, 5);

    koumokuBody->Add(koumokuRight, 1, wxEXPAND, 5);
    koumokuPage->Add(koumokuBody, 1, wxEXPAND, 5);
    tab_set_koumoku->SetSizer(koumokuPage);
    tab_set_koumoku->Layout();
    koumokuPage->Fit(tab_set_koumoku);
    ntbSetHimoku->AddPage(tab_set_koumoku, "a page", false);

    frameSizer->Add(ntbSetHimoku, 1, wxEXPAND | wxALL, 5);
    SetSizer(frameSizer);
    Layout();
    // The notebook is the frame's single item, and its best size is worked out from its pages.
    // Both pages must have been added by this point, or the window could be made too small for the
    // wider one.
    keep_controls_whole(this);
    CentreOnScreen(wxBOTH);

    Bind(wxEVT_CLOSE_WINDOW, &frmSetHimoku::frmHimokuOnClose, this);
    // Bound after the pages were added, so a page change raised while the notebook is being filled
    // finds no handler yet.
    ntbSetHimoku->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED,
                       &frmSetHimoku::ntbSetHimokuOnNotebookPageChanged, this);
    // No handler is bound here for cmb_hvorder or cmb_to_himoku_namae, so a choice in them has to
    // be read when the operation is carried out. The two combo boxes of the subcategory page do
    // report each choice through the bindings below.
    rbb_set_himoku->Bind(wxEVT_RADIOBOX, &frmSetHimoku::rbb_set_himokuOnRadioBox, this);
    ltbl_himoku->Bind(wxEVT_LIST_ITEM_SELECTED, &frmSetHimoku::ltbl_himokuOnListItemSelected, this);
    rbb_set_syubetu->Bind(wxEVT_RADIOBOX, &frmSetHimoku::rbb_set_syubetuOnRadioBox, this);
    rbb_hvorder->Bind(wxEVT_RADIOBOX, &frmSetHimoku::rbb_hvorderOnRadioBox, this);
    btn_set_himoku_ok->Bind(wxEVT_BUTTON, &frmSetHimoku::btn_set_himoku_okOnButtonClick, this);
    btn_set_himoku_cancel->Bind(wxEVT_BUTTON, &frmSetHimoku::btn_set_himoku_cancelOnButtonClick,
                                this);
    rbb_set_koumoku->Bind(wxEVT_RADIOBOX, &frmSetHimoku::rbb_set_koumokuOnRadioBox, this);
    ltbl_himoku_of_koumoku->Bind(wxEVT_LIST_ITEM_SELECTED,
                                 &frmSetHimoku::ltbl_himoku_of_koumokuOnListItemSelected, this);
    ltbl_koumoku->Bind(wxEVT_LIST_ITEM_SELECTED, &frmSetHimoku::ltbl_koumokuOnListItemSelected,
                       this);
    cmb_kvorder->Bind(wxEVT_COMBOBOX, &frmSetHimoku::cmb_kvorderOnCombobox, this);
    rbb_kvorder->Bind(wxEVT_RADIOBOX, &frmSetHimoku::rbb_kvorderOnRadioBox, this);
    cmb_koumoku_tougou->Bind(wxEVT_COMBOBOX, &frmSetHimoku::cmb_koumoku_tougouOnCombobox, this);
    btn_set_koumoku_ok->Bind(wxEVT_BUTTON, &frmSetHimoku::btn_set_koumoku_okOnButtonClick, this);
    btn_set_koumoku_cancel->Bind(wxEVT_BUTTON, &frmSetHimoku::btn_set_koumoku_cancelOnButtonClick,
                                 this);
}

// Lays out the asset report window: instructions across the top, below them the list of assets,
// and beside it the sheet name with the export button. The user goes through them in that order,
// and the list and the button each report to a handler.
frmReportSisan::frmReportSisan(wxWindow* parent, wxWindowID id, const wxString& title,
                               const wxPoint& pos, const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style) {
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    wxBoxSizer* frameSizer = new wxBoxSizer(wxVERTICAL);

    // The one "\n" makes the text two lines; the other breaks between the literals are joined by
    // the compiler. Since the window's minimum width depends on these lines, a longer text also
    // makes the smallest window wider.
    m_staticText22 = new wxStaticText(this, wxID_ANY,
                                      u8("資産の収支明細または全資産残高のレポートを作成し、EXCELシ"
                                         "ートをTallendo.xlsxに書き出します。\n"
                                         "下のテーブルから資産を選び、シート名を入力後、「シート作"
                                         "成」のボタンを押してください。"),
                                      wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN);
    // Its two lines as written: the window is never narrower than they are.
    frameSizer->Add(m_staticText22, 0, wxALL | wxEXPAND, 5);

    wxBoxSizer* lowerRow = new wxBoxSizer(wxHORIZONTAL);
    ltbl_report_sisan = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(240, -1),
                                       wxLC_REPORT | wxLC_SINGLE_SEL);
    lowerRow->Add(ltbl_report_sisan, 0, wxALL | wxEXPAND, 5);

    wxBoxSizer* rightColumn = new wxBoxSizer(wxVERTICAL);
    rightColumn->Add(0, 0, 1, wxEXPAND, 5);
    wxBoxSizer* nameRow = new wxBoxSizer(wxHORIZONTAL);
    m_staticText23 = new wxStaticText(this, wxID_ANY, u8("シート名 ->"));
    nameRow->Add(m_staticText23, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    txt_sheet_name =
        new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(150, -1));
    nameRow->Add(txt_sheet_name, 0, wxALL, 5);
    // The row is centred as a block at its own width. Flexible space above it, between it and the
    // button, and below the button spreads the two over the height of the list.
    rightColumn->Add(nameRow, 0, wxALIGN_CENTER_HORIZONTAL, 5);
    rightColumn->Add(0, 0, 1, wxEXPAND, 5);
    btn_export_sisansheet = new wxButton(this, wxID_ANY, u8("シート作成"), wxDefaultPosition,
                                         wxSize(280, -1), wxBORDER_SUNKEN);
    rightColumn->Add(btn_export_sisansheet, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    rightColumn->Add(0, 0, 1, wxEXPAND, 5);
    lowerRow->Add(rightColumn, 1, wxEXPAND, 5);
    frameSizer->Add(lowerRow, 1, wxEXPAND, 5);

    SetSizer(frameSizer);
    // Here the sizer is vertical, so heights add up and the widest row sets the width: a text of
    // 610x50 with borders above a row of 560x200 gives 610x250. Running before Layout() makes no
    // difference to the result, because the helper has the items measured itself.
    keep_controls_whole(this);
    Layout();
    CentreOnScreen(wxBOTH);

    Bind(wxEVT_CLOSE_WINDOW, &frmReportSisan::frmReportSisanOnClose, this);
    ltbl_report_sisan->Bind(wxEVT_LIST_ITEM_SELECTED,
                            &frmReportSisan::ltbl_report_sisanOnListItemSelected, this);
    btn_export_sisansheet->Bind(wxEVT_BUTTON, &frmReportSisan::btn_export_sisansheetOnButtonClick,
                                this);
}

// Lays out the yearly report window: a year chooser and the export controls in the top row, then a
// heading, then a grid that takes the remaining height. Picking a year raises the event that
// drives the report, and the export panel stays disabled until other code enables it.
frmReportBalance::frmReportBalance(wxWindow* parent, wxWindowID id, const wxString& title,
                                   const wxPoint& pos, const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style) {
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    wxBoxSizer* frameSizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* topRow = new wxBoxSizer(wxHORIZONTAL);

    m_panel17 = new wxPanel(this, wxID_ANY);
    wxBoxSizer* yearSizer = new wxBoxSizer(wxHORIZONTAL);
    m_staticText19 = new wxStaticText(m_panel17, wxID_ANY, u8("レポートする年度"));
    yearSizer->Add(m_staticText19, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // Left editable, unlike the other combo boxes, so it can show the word for "fiscal year"
    // although that is not one of its entries. Code that reads the value must allow for this word,
    // or for typed text, where it expects a year.
    cmb_nendo4report = new wxComboBox(m_panel17, wxID_ANY, u8("年度"), wxDefaultPosition,
                                      wxSize(100, -1), 0, nullptr, wxCB_DROPDOWN);
    yearSizer->Add(cmb_nendo4report, 0, wxALL, 5);
    m_panel17->SetSizer(yearSizer);
    topRow->Add(m_panel17, 0, wxALL, 5);

    topRow->Add(0, 0, 1, wxEXPAND, 5);
    pnl_to_tbl2sheet = new wxPanel(this, wxID_ANY);
    wxBoxSizer* exportSizer = new wxBoxSizer(wxHORIZONTAL);
    m_staticText21 = new wxStaticText(pnl_to_tbl2sheet, wxID_ANY,
                                      u8("下に表示されているレポートを指定のシート名 ->\n"
                                         "で作成し、Tallendo.xlsxに書き出します"));
    exportSizer->Add(m_staticText21, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    txt_sheet_name = new wxTextCtrl(pnl_to_tbl2sheet, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                    wxSize(120, -1));
    txt_sheet_name->SetToolTip(u8("ここにシート名を入力してください"));
    exportSizer->Add(txt_sheet_name, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    btn_export2excel = new wxButton(pnl_to_tbl2sheet, wxID_ANY, u8("エクセルシートの作成"));
    exportSizer->Add(btn_export2excel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    pnl_to_tbl2sheet->SetSizer(exportSizer);
    // Disabling the panel also disables the sheet name field and the button on it. The grid starts
    // with no rows, so there is nothing to export yet. Enable the panel, not the single controls,
    // to turn export on.
    pnl_to_tbl2sheet->Disable();
    topRow->Add(pnl_to_tbl2sheet, 0, wxALL, 5);
    topRow->Add(0, 0, 1, wxEXPAND, 5);
    frameSizer->Add(topRow, 0, wxEXPAND, 5);

    lbl_report_nendo = new wxStaticText(this, wxID_ANY, u8("2021年度の費目別収支"));
    frameSizer->Add(lbl_report_nendo, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);

    // The 1200 pixels asked for here would also become the grid's minimum width, and with borders
    // hold the window at 1210 or more. The smaller minimum set after the labels replaces it.
    grd_nendo_report = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxSize(1200, -1));
    // No rows and 14 columns: the category and subcategory names, twelve months and the year's
    // total. Rows have to be appended before cells can be set, and CreateGrid() has to come before
    // the settings that refer to columns.
    grd_nendo_report->CreateGrid(0, 14);
    // The grid is for display: the user cannot type into cells, while code can still set their
    // values.
    grd_nendo_report->EnableEditing(false);
    grd_nendo_report->EnableGridLines(true);
    grd_nendo_report->EnableDragGridSize(true);
    grd_nendo_report->SetMargins(0, 0);
    // Columns cannot be dragged to another place, so the months stay in calendar order on screen.
    // Widths and heights can still be changed.
    grd_nendo_report->EnableDragColMove(false);
    grd_nendo_report->EnableDragColSize(true);
    grd_nendo_report->EnableDragRowSize(true);
    grd_nendo_report->SetColLabelSize(30);
    grd_nendo_report->SetColLabelAlignment(wxALIGN_CENTER, wxALIGN_CENTER);
    // A width of 0 hides the row labels; the names are shown in column 0 instead, which scrolls
    // with the other columns.
    grd_nendo_report->SetRowLabelSize(0);
    // Right alignment suits the amounts, but as a default it covers column 0 as well. Names that
    // should start at the left need an alignment of their own.
    grd_nendo_report->SetDefaultCellAlignment(wxALIGN_RIGHT, wxALIGN_CENTER);
    const char* const labels[] = {"費目\u3000項目", "１月",   "２月",   "３月",  "４月",
                                  "５月",           "６月",   "７月",   "８月",  "９月",
                                  "１０月",         "１１月", "１２月", "年合計"};
    // The bound of 14 must agree with both CreateGrid() and the length of labels. A larger bound
    // would read past the array, and a smaller one would leave default letters as headings.
    for (int c = 0; c < 14; ++c) grd_nendo_report->SetColLabelValue(c, u8(labels[c]));
    // Narrower than its columns, the grid scrolls them instead of cutting them.
    grd_nendo_report->SetMinSize(wxSize(400, 200));
    frameSizer->Add(grd_nendo_report, 1, wxALL | wxEXPAND, 5);

    SetSizer(frameSizer);
    // The grid counts as 410 by 210 with its borders, from its minimum of 400 by 200. The width
    // limit is the larger of that and what the top row and the heading need.
    keep_controls_whole(this);
    Layout();
    CentreOnScreen(wxBOTH);

    Bind(wxEVT_CLOSE_WINDOW, &frmReportBalance::frmReportBalanceOnClose, this);
    // Choosing an entry raises this event, but typing in the field does not, so typed text alone
    // does not call the handler.
    cmb_nendo4report->Bind(wxEVT_COMBOBOX, &frmReportBalance::cmb_nendo4reportOnCombobox, this);
    btn_export2excel->Bind(wxEVT_BUTTON, &frmReportBalance::btn_export2excelOnButtonClick, this);
}
