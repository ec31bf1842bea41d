/*
 * Builds the window for a card's billing cycle: the card choice on top, a box with the cycle's
 * settings and its two buttons, then the list of bills above the list of one bill's entries. The
 * card and bank choices start empty, and the lists have no columns yet. Choosing a card, pressing
 * a button, selecting a bill or activating an entry each leads to a virtual handler for a derived
 * class to override.
 */
#include "forms/card_bills_form.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include <string>

#include "forms/form_parts.h"

namespace {

using form_parts::choice;
using form_parts::label;
using form_parts::u8;

// The days of a month; a day the month lacks means its last, so 31 reads 末日.
wxChoice* day_choice(wxWindow* parent) {
    auto* c = new wxChoice(parent, wxID_ANY);
    // The index is always the day less one: 0 is 1日, 29 is 30日, and the last entry, index 30,
    // stands for 31. Code that reads or sets the choice relies on this, so nothing may be inserted
    // before or between the days.
    for (int d = 1; d <= 30; ++d) c->Append(wxString::FromUTF8(std::to_string(d) + "日"));
    c->Append(u8("末日"));
    c->SetSelection(0);
    return c;
}

wxListCtrl* report_list(wxWindow* parent, int height) {
    auto* list = new wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_VRULES);
    list->SetMinSize(wxSize(760, height));
    return list;
}

constexpr auto kCentred = wxALIGN_CENTER_VERTICAL;

}  // namespace

frmCardBills::frmCardBills(wxWindow* parent, wxWindowID id, const wxString& title,
                           const wxPoint& pos, const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style) {
    auto* panel = new wxPanel(this);

    auto* card_line = new wxBoxSizer(wxHORIZONTAL);
    cho_card = new wxChoice(panel, wxID_ANY);
    cho_card->SetMinSize(wxSize(220, -1));
    card_line->Add(label(panel, "カード"), 0, kCentred);
    card_line->Add(cho_card, 0, kCentred | wxLEFT, 8);

    auto* box = new wxStaticBoxSizer(wxVERTICAL, panel, u8("請求の設定"));
    // Controls inside the frame of a static box should be its children, so those of the settings
    // are created with in_box as parent, not panel.
    wxWindow* in_box = box->GetStaticBox();
    auto* fields = new wxBoxSizer(wxHORIZONTAL);
    // The gap goes to the left of each control: 20 before a new label sets the pairs apart, while
    // 4 or 6 keeps a control close to what it belongs to.
    auto add = [&](wxWindow* w, int gap) { fields->Add(w, 0, kCentred | wxLEFT, gap); };
    cho_closing_day = day_choice(in_box);
    cho_payment_month = choice(in_box, {"翌月", "翌々月"});
    cho_payment_day = day_choice(in_box);
    cho_bank = new wxChoice(in_box, wxID_ANY);
    cho_bank->SetMinSize(wxSize(160, -1));
    cho_shift = choice(in_box, {"そのまま", "前の営業日", "次の営業日"});
    add(label(in_box, "締め日"), 0);
    add(cho_closing_day, 6);
    add(label(in_box, "支払日"), 20);
    add(cho_payment_month, 6);
    add(cho_payment_day, 4);
    add(label(in_box, "引き落とし口座"), 20);
    add(cho_bank, 6);
    add(label(in_box, "休業日"), 20);
    add(cho_shift, 6);
    box->Add(fields, 0, wxALL, 8);

    auto* state_line = new wxBoxSizer(wxHORIZONTAL);
    lbl_cycle_state = new wxStaticText(in_box, wxID_ANY, wxEmptyString);
    // Room for the two lines of the longest state, so the lists below stay put.
    lbl_cycle_state->SetMinSize(wxSize(-1, 2 * lbl_cycle_state->GetCharHeight() + 4));
    state_line->Add(lbl_cycle_state, 1, kCentred);
    btn_set = new wxButton(in_box, wxID_ANY, u8("設定する"));
    state_line->Add(btn_set, 0, kCentred | wxLEFT, 8);
    btn_remove = new wxButton(in_box, wxID_ANY, u8("解除する"));
    state_line->Add(btn_remove, 0, kCentred | wxLEFT, 8);
    box->Add(state_line, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    ltbl_bills = report_list(panel, 220);
    ltbl_entries = report_list(panel, 200);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(card_line, 0, wxALL, 10);
    column->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    column->Add(label(panel, "請求"), 0, wxLEFT | wxTOP, 10);
    // The lists share the spare height 3 to 2; the other rows keep their own.
    column->Add(ltbl_bills, 3, wxEXPAND | wxALL, 10);
    column->Add(label(panel, "請求の明細"), 0, wxLEFT, 10);
    column->Add(ltbl_entries, 2, wxEXPAND | wxALL, 10);
    form_parts::fill_frame(*this, *panel, column);

    cho_card->Bind(wxEVT_CHOICE, &frmCardBills::cho_cardOnChoice, this);
    btn_set->Bind(wxEVT_BUTTON, &frmCardBills::btn_setOnButtonClick, this);
    btn_remove->Bind(wxEVT_BUTTON, &frmCardBills::btn_removeOnButtonClick, this);
    ltbl_bills->Bind(wxEVT_LIST_ITEM_SELECTED, &frmCardBills::ltbl_billsOnListItemSelected, this);
    // Deselection goes to the same handler, so it also runs when no bill is left selected. An
    // override must look up the current row and cope with there being none.
    ltbl_bills->Bind(wxEVT_LIST_ITEM_DESELECTED, &frmCardBills::ltbl_billsOnListItemSelected, this);
    // Activation means a double click or Enter, so merely selecting an entry does nothing here.
    ltbl_entries->Bind(wxEVT_LIST_ITEM_ACTIVATED, &frmCardBills::ltbl_entriesOnListItemActivated,
                       this);
}
