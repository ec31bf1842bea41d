/*
 * Lays out the import window on one panel and wires its controls to virtual handlers. From top to
 * bottom come the file and its asset, the combo boxes for reading the file beside the default
 * bookings, a state text, the list of rows, and the row of booking and import buttons. The combo
 * boxes are made empty and the two status texts blank, to be filled by a derived class. Several
 * combo boxes share one handler, so a change in one of them is handled as a change of the whole
 * group.
 */
#include "forms/import_form.h"

#include <wx/sizer.h>

#include "forms/form_parts.h"

namespace {

using form_parts::u8;
// A group's title above its choices.
wxStaticText* heading(wxWindow* parent, const char* text) {
    auto* label = new wxStaticText(parent, wxID_ANY, u8(text));
    // Bold() returns a changed copy of the font and leaves the label's own alone, so the copy has
    // to be set back.
    label->SetFont(label->GetFont().Bold());
    return label;
}

// The text can only come from the items, so an empty box stays blank until items are added and one
// is selected.
wxComboBox* read_only_combo(wxWindow* parent, int width) {
    return new wxComboBox(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(width, -1), 0,
                          nullptr, wxCB_READONLY);
}
}  // namespace

// Adds exactly two cells to the grid, the label and then its combo box, and returns the box for
// the caller to keep. The grid's column count must therefore be even, or labels and boxes would
// drift out of their columns.
wxComboBox* frmImport::add_choice(wxWindow* parent, wxSizer* grid, const char* label, int width) {
    grid->Add(new wxStaticText(parent, wxID_ANY, u8(label)), 0,
              wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxLEFT, 8);
    wxComboBox* combo = read_only_combo(parent, width);
    grid->Add(combo, 0, wxALIGN_CENTER_VERTICAL | wxEXPAND);
    return combo;
}

frmImport::frmImport(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                     const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style) {
    // Default sizes mean no limit in either direction; the real least size is set further down,
    // once the sizers can be measured.
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    pnl_import = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxBoxSizer* panelSizer = new wxBoxSizer(wxVERTICAL);

    // The file and the asset it goes into.
    wxBoxSizer* fileRow = new wxBoxSizer(wxHORIZONTAL);
    fileRow->Add(new wxStaticText(pnl_import, wxID_ANY, u8("ファイル")), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Read-only for the user, while code can still set the text, so the file shown comes from code
    // and not from typing.
    txt_import_file = new wxTextCtrl(pnl_import, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                     wxSize(300, -1), wxTE_READONLY);
    // Proportion 1 gives this field the row's spare width; 300 is only where it starts from.
    fileRow->Add(txt_import_file, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    btn_import_file = new wxButton(pnl_import, wxID_ANY, u8("ファイルを選ぶ..."));
    fileRow->Add(btn_import_file, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    fileRow->Add(new wxStaticText(pnl_import, wxID_ANY, u8("取り込む資産")), 0,
                 wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP | wxBOTTOM, 15);
    cmb_import_sisan = read_only_combo(pnl_import, 200);
    fileRow->Add(cmb_import_sisan, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    panelSizer->Add(fileRow, 0, wxEXPAND | wxALL, 5);

    // How the file is read, and the default bookings beside it.
    wxBoxSizer* choiceRow = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* formatBox = new wxBoxSizer(wxVERTICAL);
    formatBox->Add(heading(pnl_import, "読み方"), 0, wxBOTTOM, 5);
    // Six columns hold three label and box pairs a row, and 0 lets the rows grow as needed. The 13
    // choices below make 26 cells: four full rows of six and a fifth with one pair. Their order in
    // the code is their order on the screen, left to right and then down.
    wxFlexGridSizer* formatGrid = new wxFlexGridSizer(0, 6, 5, 5);
    cmb_encoding = add_choice(pnl_import, formatGrid, "文字コード", 130);
    cmb_separator = add_choice(pnl_import, formatGrid, "区切り", 130);
    cmb_header = add_choice(pnl_import, formatGrid, "見出しの行", 260);
    cmb_date_column = add_choice(pnl_import, formatGrid, "日付の列", 130);
    cmb_note_column = add_choice(pnl_import, formatGrid, "摘要の列", 130);
    cmb_layout = add_choice(pnl_import, formatGrid, "金額の形", 260);
    cmb_amount_column = add_choice(pnl_import, formatGrid, "金額の列", 130);
    cmb_withdrawal_column = add_choice(pnl_import, formatGrid, "出金の列", 130);
    cmb_deposit_column = add_choice(pnl_import, formatGrid, "入金の列", 130);
    cmb_sign = add_choice(pnl_import, formatGrid, "符号", 150);
    cmb_century = add_choice(pnl_import, formatGrid, "2桁の年", 130);
    cmb_note_fallback_column = add_choice(pnl_import, formatGrid, "摘要が空なら", 130);
    cmb_counted_column = add_choice(pnl_import, formatGrid, "集計対象の列", 130);
    formatBox->Add(formatGrid, 0);
    choiceRow->Add(formatBox, 0, wxALL, 5);

    wxBoxSizer* defaultBox = new wxBoxSizer(wxVERTICAL);
    defaultBox->Add(heading(pnl_import, "既定の計上先"), 0, wxBOTTOM, 5);
    // Two columns here, so each default booking gets a line of its own.
    wxFlexGridSizer* defaultGrid = new wxFlexGridSizer(0, 2, 5, 5);
    cmb_default_sisyutu = add_choice(pnl_import, defaultGrid, "支出", 200);
    cmb_default_syuunyuu = add_choice(pnl_import, defaultGrid, "収入", 200);
    defaultBox->Add(defaultGrid, 0);
    choiceRow->AddSpacer(20);
    choiceRow->Add(defaultBox, 0, wxALL, 5);
    panelSizer->Add(choiceRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    // Starts blank. It spans the panel's width, which leaves room for a longer text set later.
    lbl_import_state = new wxStaticText(pnl_import, wxID_ANY, wxEmptyString);
    panelSizer->Add(lbl_import_state, 0, wxEXPAND | wxALL, 10);

    tbl_import_rows =
        new VirtualReportList(pnl_import, wxID_ANY, wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    // A floor for the list, which otherwise takes the spare height through its proportion of 1.
    // With the 10 at each side the panel needs at least 620 across, more if another row is wider.
    tbl_import_rows->SetMinSize(wxSize(600, 160));
    panelSizer->Add(tbl_import_rows, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);

    // The chosen row's booking, then the import.
    wxBoxSizer* bookingRow = new wxBoxSizer(wxHORIZONTAL);
    bookingRow->Add(new wxStaticText(pnl_import, wxID_ANY, u8("選んだ行の計上先")), 0,
                    wxALIGN_CENTER_VERTICAL | wxALL, 5);
    cmb_row_booking = read_only_combo(pnl_import, 240);
    bookingRow->Add(cmb_row_booking, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    btn_book_row = new wxButton(pnl_import, wxID_ANY, u8("この行だけ"));
    bookingRow->Add(btn_book_row, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    btn_book_note = new wxButton(pnl_import, wxID_ANY, u8("同じ摘要の行すべて"));
    bookingRow->Add(btn_book_note, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Parts the row in two: the booking controls stay at the left, the count and the last two
    // buttons at the right.
    bookingRow->AddStretchSpacer(1);
    lbl_import_count = new wxStaticText(pnl_import, wxID_ANY, wxEmptyString);
    bookingRow->Add(lbl_import_count, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    btn_import = new wxButton(pnl_import, wxID_ANY, u8("取り込む"));
    bookingRow->Add(btn_import, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    btn_import_close = new wxButton(pnl_import, wxID_ANY, u8("閉じる"));
    bookingRow->Add(btn_import_close, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    panelSizer->Add(bookingRow, 0, wxEXPAND | wxALL, 5);

    pnl_import->SetSizer(panelSizer);
    // The frame's sizer holds only the panel, so the panel fills the window at any size and the
    // panel's own sizer shares out the space inside it.
    wxBoxSizer* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(pnl_import, 1, wxEXPAND);
    SetSizer(frameSizer);
    // Never so small that a control is cut: what the panel's parts need.
    SetMinClientSize(panelSizer->GetMinSize());
    Layout();
    Centre(wxBOTH);

    // From here on events reach the virtual handlers. Selecting an item from code sends no
    // wxEVT_COMBOBOX, so code that presets a box must also do whatever its handler would have
    // done.
    Bind(wxEVT_CLOSE_WINDOW, &frmImport::frmImportOnClose, this);
    btn_import_file->Bind(wxEVT_BUTTON, &frmImport::btn_import_fileOnButtonClick, this);
    cmb_import_sisan->Bind(wxEVT_COMBOBOX, &frmImport::cmb_import_sisanOnCombobox, this);
    // One handler serves all 13 boxes of how the file is read. A box added to the grid must be
    // added to this list too, or its changes go unnoticed.
    for (wxComboBox* c : {cmb_encoding, cmb_separator, cmb_header, cmb_date_column, cmb_note_column,
                          cmb_layout, cmb_amount_column, cmb_withdrawal_column, cmb_deposit_column,
                          cmb_sign, cmb_century, cmb_note_fallback_column, cmb_counted_column}) {
        c->Bind(wxEVT_COMBOBOX, &frmImport::cmb_formatOnCombobox, this);
    }
    // Both defaults share a handler; the event's object tells which one changed when that matters.
    cmb_default_sisyutu->Bind(wxEVT_COMBOBOX, &frmImport::cmb_defaultOnCombobox, this);
    cmb_default_syuunyuu->Bind(wxEVT_COMBOBOX, &frmImport::cmb_defaultOnCombobox, this);
    tbl_import_rows->Bind(wxEVT_LIST_ITEM_SELECTED, &frmImport::tbl_import_rowsOnListItemSelected,
                          this);
    // List key events come from the list control itself, unlike the mouse presses bound below.
    tbl_import_rows->Bind(wxEVT_LIST_KEY_DOWN, &frmImport::tbl_import_rowsOnListKeyDown, this);
    // The rows are drawn by the list's inner window, which gets the mouse.
    tbl_import_rows->GetTargetWindow()->Bind(wxEVT_LEFT_DOWN, &frmImport::tbl_import_rowsOnLeftDown,
                                             this);
    btn_book_row->Bind(wxEVT_BUTTON, &frmImport::btn_book_rowOnButtonClick, this);
    btn_book_note->Bind(wxEVT_BUTTON, &frmImport::btn_book_noteOnButtonClick, this);
    btn_import->Bind(wxEVT_BUTTON, &frmImport::btn_importOnButtonClick, this);
    btn_import_close->Bind(wxEVT_BUTTON, &frmImport::btn_import_closeOnButtonClick, this);
}
