/*
 * Builds the three schedule windows: the list of schedules, the editor dialog and the due list.
 * Each constructor creates its controls, places them in sizers and binds events to virtual
 * handlers that a derived class can override. The two frames put everything on one panel and
 * finish with fill_frame, while the dialog is its own parent window and fits itself to its
 * contents. Texts and ranges that are fixed are set here; the asset and target choices and both
 * lists start without entries.
 */
#include "forms/schedule_forms.h"

#include <wx/panel.h>
#include <wx/sizer.h>

#include "forms/form_parts.h"

namespace {

using form_parts::choice;
using form_parts::label;
using form_parts::u8;

// A number field limited to `least` through `most`, both included, starting at `value`, which
// should lie in that range.
wxSpinCtrl* spin(wxWindow* parent, int least, int most, int value) {
    return new wxSpinCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                          wxSP_ARROW_KEYS, least, most, value);
}

// Kept as a flag so that it can be joined with border sides, as in kCentred | wxLEFT.
constexpr auto kCentred = wxALIGN_CENTER_VERTICAL;

}  // namespace

// A list above a row of buttons, with the list taking the spare height.
frmSchedules::frmSchedules(wxWindow* parent, wxWindowID id, const wxString& title,
                           const wxPoint& pos, const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style) {
    auto* panel = new wxPanel(this);
    ltbl_schedules = new wxListCtrl(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_VRULES);
    ltbl_schedules->SetMinSize(wxSize(700, 240));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    btn_new = new wxButton(panel, wxID_ANY, u8("新規作成"));
    buttons->Add(btn_new, 0, kCentred);
    btn_change = new wxButton(panel, wxID_ANY, u8("変更"));
    buttons->Add(btn_change, 0, kCentred | wxLEFT, 8);
    btn_delete = new wxButton(panel, wxID_ANY, u8("削除"));
    buttons->Add(btn_delete, 0, kCentred | wxLEFT, 8);
    // The stretch sets the pause button apart at the right edge, away from the three that make,
    // change and delete.
    buttons->AddStretchSpacer();
    btn_pause = new wxButton(panel, wxID_ANY, u8("停止"));
    buttons->Add(btn_pause, 0, kCentred);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(ltbl_schedules, 1, wxEXPAND | wxALL, 10);
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    // Called after the column is complete, because it measures the column to set the window's
    // least size. The list gives 700 + 10 + 10 = 720 across, unless the buttons need more.
    form_parts::fill_frame(*this, *panel, column);

    ltbl_schedules->Bind(wxEVT_LIST_ITEM_SELECTED, &frmSchedules::ltbl_schedulesOnListItemSelected,
                         this);
    // Losing the selection runs the same handler as gaining it, so an override must look at what
    // is selected now and allow for no row at all.
    ltbl_schedules->Bind(wxEVT_LIST_ITEM_DESELECTED,
                         &frmSchedules::ltbl_schedulesOnListItemSelected, this);
    // Sent for a double click or Enter on a row.
    ltbl_schedules->Bind(wxEVT_LIST_ITEM_ACTIVATED,
                         &frmSchedules::ltbl_schedulesOnListItemActivated, this);
    btn_new->Bind(wxEVT_BUTTON, &frmSchedules::btn_newOnButtonClick, this);
    btn_change->Bind(wxEVT_BUTTON, &frmSchedules::btn_changeOnButtonClick, this);
    btn_delete->Bind(wxEVT_BUTTON, &frmSchedules::btn_deleteOnButtonClick, this);
    btn_pause->Bind(wxEVT_BUTTON, &frmSchedules::btn_pauseOnButtonClick, this);
}

// Fields are created in the order they are to be reached with Tab, so moving a creation line
// changes the keyboard order as well.
dlgScheduleEditor::dlgScheduleEditor(wxWindow* parent, wxWindowID id, const wxString& title,
                                     const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style) {
    // With three numbers the arguments are columns, vertical gap and horizontal gap: two columns,
    // 8 between rows and 10 between columns.
    auto* grid = new wxFlexGridSizer(2, 8, 10);
    grid->AddGrowableCol(1);
    // Fills one row of the grid, name and then fields. Adding anything to the grid outside this
    // helper would shift the following rows by a cell.
    auto row = [&](wxWindow* name, wxSizer* fields) {
        grid->Add(name, 0, kCentred | wxALIGN_RIGHT);
        grid->Add(fields, 1, wxEXPAND);
    };
    // Puts controls side by side with a gap of 6 before each but the first, so two controls have
    // one gap and four have three. The sizer returned belongs to the grid once `row` adds it.
    auto line = [&](std::initializer_list<wxWindow*> widgets) {
        auto* s = new wxBoxSizer(wxHORIZONTAL);
        bool first = true;
        for (wxWindow* w : widgets) {
            s->Add(w, 0, kCentred | (first ? 0 : wxLEFT), 6);
            first = false;
        }
        return s;
    };

    txt_bikou = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(300, -1));
    auto* bikou = new wxBoxSizer(wxHORIZONTAL);
    bikou->Add(txt_bikou, 1, kCentred);
    row(label(this, "内容"), bikou);

    // The selection index carries the meaning: 0 spending, 1 income, 2 transfer. Reordering the
    // texts changes what code reading the index gets.
    cho_kind = choice(this, {"支出", "収入", "振替"});
    row(label(this, "種別"), line({cho_kind}));
    cho_sisan = new wxChoice(this, wxID_ANY);
    // The choice has no items yet to take a width from, so one is set.
    cho_sisan->SetMinSize(wxSize(220, -1));
    row(label(this, "資産"), line({cho_sisan}));
    wxStaticText* target = label(this, "計上先");
    cho_target = new wxChoice(this, wxID_ANY);
    cho_target->SetMinSize(wxSize(220, -1));
    row(target, line({cho_target}));

    txt_kingaku =
        new wxTextCtrl(this, wxID_ANY, "0", wxDefaultPosition, wxSize(140, -1), wxTE_RIGHT);
    // wxRB_GROUP starts a group, and the next radio button joins it, which makes the two exclude
    // each other. A radio button added after them without the flag would join as well.
    rbt_fixed =
        new wxRadioButton(this, wxID_ANY, u8("固定"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    rbt_estimate = new wxRadioButton(this, wxID_ANY, u8("目安"));
    row(label(this, "金額"), line({txt_kingaku, label(this, "円"), rbt_fixed, rbt_estimate}));

    // Index 0 is monthly, 1 weekly and 2 yearly. The unit label starts with the monthly wording,
    // which matches the first choice.
    cho_repeat = choice(this, {"毎月", "毎週", "毎年"});
    spn_every = spin(this, 1, 99, 1);
    lbl_every_unit = label(this, "か月ごと");
    // Months are in calendar order from index 0, so the month number is the index plus 1: index 11
    // is December.
    cho_month = choice(this, {"1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月",
                              "11月", "12月"});
    spn_day = spin(this, 1, 31, 1);
    lbl_day_unit = label(this, "日");
    // Sunday is first, so the index equals wxDateTime's weekday number, where Sunday is 0 and
    // Saturday 6.
    cho_weekday =
        choice(this, {"日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"});
    row(label(this, "くり返し"), line({cho_repeat, spn_every, lbl_every_unit, cho_month, spn_day,
                                       lbl_day_unit, cho_weekday}));

    // Index 0 leaves the day as it is, 1 moves it to the business day before, 2 to the one after.
    cho_shift = choice(this, {"そのまま", "前の営業日", "次の営業日"});
    row(label(this, "休業日"), line({cho_shift}));
    dp_start = new DayPicker(this, wxID_ANY);
    dp_start->SetMinSize(wxSize(150, -1));
    row(label(this, "開始日"), line({dp_start}));

    cho_end = choice(this, {"なし", "終了日", "回数"});
    // A DayPicker starts on today, so both dates hold a valid day before anything is loaded.
    dp_end = new DayPicker(this, wxID_ANY);
    dp_end->SetMinSize(wxSize(150, -1));
    spn_count = spin(this, 1, 9999, 12);
    lbl_count_unit = label(this, "回");
    row(label(this, "終了"), line({cho_end, dp_end, spn_count, lbl_count_unit}));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    btn_save = new wxButton(this, wxID_ANY, u8("保存"));
    buttons->Add(btn_save, 0, kCentred);
    // The standard id makes the dialog close on this button and on Esc without a handler. The save
    // button has no such id, so its handler has to end the dialog.
    btn_cancel = new wxButton(this, wxID_CANCEL, u8("キャンセル"));
    buttons->Add(btn_cancel, 0, kCentred | wxLEFT, 8);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 1, wxEXPAND | wxALL, 14);
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 14);
    SetSizerAndFit(column);
    // As wide as with every field shown, so that it keeps its width while
    // the repeat and the end show only their own fields.
    SetMinSize(GetSize());
    // Enter presses the save button unless the focused control uses the key itself.
    SetDefaultItem(btn_save);
    CentreOnParent(wxBOTH);

    // Selecting a choice from code sends no wxEVT_CHOICE, so code that loads a schedule must
    // update the dependent fields itself.
    cho_kind->Bind(wxEVT_CHOICE, &dlgScheduleEditor::cho_kindOnChoice, this);
    cho_sisan->Bind(wxEVT_CHOICE, &dlgScheduleEditor::cho_sisanOnChoice, this);
    cho_repeat->Bind(wxEVT_CHOICE, &dlgScheduleEditor::cho_repeatOnChoice, this);
    cho_end->Bind(wxEVT_CHOICE, &dlgScheduleEditor::cho_endOnChoice, this);
    btn_save->Bind(wxEVT_BUTTON, &dlgScheduleEditor::btn_saveOnButtonClick, this);
}

// The due list stands above the days-ahead field and the buttons, and alone grows with the
// window's height.
frmDue::frmDue(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
               const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style) {
    auto* panel = new wxPanel(this);
    dvl_due = new wxDataViewListCtrl(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxDV_MULTIPLE | wxDV_ROW_LINES | wxDV_VERT_RULES);
    // The columns must be appended in the order of the enum Column, since its values serve as
    // column indexes: the tick is col_tick, 0, and the amount col_kingaku, 5. Tick, date, text and
    // amount can be changed in place; asset and target cannot.
    dvl_due->AppendToggleColumn(u8("記帳"), wxDATAVIEW_CELL_ACTIVATABLE, 50, wxALIGN_CENTER);
    dvl_due->AppendTextColumn(u8("日付"), wxDATAVIEW_CELL_EDITABLE, 120);
    dvl_due->AppendTextColumn(u8("内容"), wxDATAVIEW_CELL_EDITABLE, 380);
    dvl_due->AppendTextColumn(u8("資産"), wxDATAVIEW_CELL_INERT, 140);
    dvl_due->AppendTextColumn(u8("計上先"), wxDATAVIEW_CELL_INERT, 200);
    dvl_due->AppendTextColumn(u8("金額"), wxDATAVIEW_CELL_EDITABLE, 120, wxALIGN_RIGHT);
    dvl_due->SetMinSize(wxSize(700, 240));

    auto* ahead = new wxBoxSizer(wxHORIZONTAL);
    // From 0 to 31 days, starting at 3. Setting the value from code sends no wxEVT_SPINCTRL.
    spn_days_ahead = spin(panel, 0, 31, 3);
    ahead->Add(spn_days_ahead, 0, kCentred);
    ahead->Add(label(panel, "日前から表示"), 0, kCentred | wxLEFT, 6);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    btn_write = new wxButton(panel, wxID_ANY, u8("記帳する"));
    buttons->Add(btn_write, 0, kCentred);
    btn_skip = new wxButton(panel, wxID_ANY, u8("今回は記帳しない"));
    buttons->Add(btn_skip, 0, kCentred | wxLEFT, 8);
    buttons->AddStretchSpacer();
    btn_close = new wxButton(panel, wxID_ANY, u8("閉じる"));
    buttons->Add(btn_close, 0, kCentred);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(dvl_due, 1, wxEXPAND | wxALL, 10);
    column->Add(ahead, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    column->Add(buttons, 0, wxEXPAND | wxALL, 10);
    form_parts::fill_frame(*this, *panel, column);

    spn_days_ahead->Bind(wxEVT_SPINCTRL, &frmDue::spn_days_aheadOnSpinCtrl, this);
    btn_write->Bind(wxEVT_BUTTON, &frmDue::btn_writeOnButtonClick, this);
    btn_skip->Bind(wxEVT_BUTTON, &frmDue::btn_skipOnButtonClick, this);
    btn_close->Bind(wxEVT_BUTTON, &frmDue::btn_closeOnButtonClick, this);
}
