/*
 * Builds the search window's controls and connects their events, while the searching itself is
 * left to overrides of the handlers. The constructor lays out the criteria first, then the result
 * list and the summary line, and binds events last, once the controls exist. The handlers are
 * virtual and the bindings go through member pointers, so a derived class changes the behaviour by
 * overriding them, without binding again.
 */
#include "forms/search_form.h"

#include <wx/sizer.h>

#include "forms/form_parts.h"
#include "text/kinds.h"

using form_parts::label;
using form_parts::u8;

frmSearch::frmSearch(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                     const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style) {
    auto* panel = new wxPanel(this);
    // Two columns filled in order of adding, a label and then its field. Each row must add exactly
    // two items, so the dates, amounts and kinds are gathered in box sizers first; a stray item
    // would shift every later row.
    auto* criteria = new wxFlexGridSizer(2, 5, 10);
    const auto centred = wxALIGN_CENTER_VERTICAL;

    criteria->Add(label(panel, "検索語"), 0, centred);
    // Without wxTE_PROCESS_ENTER the field would send no wxEVT_TEXT_ENTER, which is bound below.
    txt_words = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(360, -1),
                               wxTE_PROCESS_ENTER);
    txt_words->SetToolTip(
        u8("備考・費目・項目に含まれる語。空白で区切ると、すべてを含むものを探します"));
    criteria->Add(txt_words, 0, wxEXPAND);

    criteria->Add(label(panel, "期間"), 0, centred);
    auto* dates = new wxBoxSizer(wxHORIZONTAL);
    chk_date = new wxCheckBox(panel, wxID_ANY, u8("指定する"));
    dates->Add(chk_date, 0, centred | wxRIGHT, 10);
    dp_date_from = new DayPicker(panel, wxID_ANY);
    dates->Add(dp_date_from, 0, centred);
    dates->Add(label(panel, "〜"), 0, centred | wxLEFT | wxRIGHT, 5);
    dp_date_to = new DayPicker(panel, wxID_ANY);
    dates->Add(dp_date_to, 0, centred);
    criteria->Add(dates);

    criteria->Add(label(panel, "金額"), 0, centred);
    auto* amounts = new wxBoxSizer(wxHORIZONTAL);
    txt_kingaku_from = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                      wxSize(140, -1), wxTE_PROCESS_ENTER | wxTE_RIGHT);
    amounts->Add(txt_kingaku_from, 0, centred);
    amounts->Add(label(panel, "円 〜"), 0, centred | wxLEFT | wxRIGHT, 5);
    txt_kingaku_to = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                    wxSize(140, -1), wxTE_PROCESS_ENTER | wxTE_RIGHT);
    amounts->Add(txt_kingaku_to, 0, centred);
    amounts->Add(label(panel, "円"), 0, centred | wxLEFT, 5);
    criteria->Add(amounts);

    criteria->Add(label(panel, "資産"), 0, centred);
    // Starts without choices and, being read-only, accepts no typed text, so it must be filled
    // before an asset can be picked.
    cmb_sisan = new wxComboBox(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(240, -1),
                               0, nullptr, wxCB_READONLY);
    criteria->Add(cmb_sisan);

    criteria->Add(label(panel, "種別"), 0, centred);
    auto* kinds = new wxBoxSizer(wxHORIZONTAL);
    for (int k = 0; k < 4; ++k) {
        // The index is the kind's offset from kind_sisyutu: box 0 is kind_sisyutu itself, box 3 is
        // kind_sisyutu + 3. Code reading the boxes must add the same offset.
        chk_kinds[k] = new wxCheckBox(panel, wxID_ANY, u8(kind_list_name(kind_sisyutu + k)));
        chk_kinds[k]->SetValue(true);
        kinds->Add(chk_kinds[k], 0, wxRIGHT, 15);
    }
    criteria->Add(kinds);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(criteria, 0, wxALL, 10);
    top->AddStretchSpacer();
    btn_search = new wxButton(panel, wxID_ANY, u8("検索"));
    // Enter in a control that doesn't handle the key itself presses this button; the text fields
    // take the other path, txtOnTextEnter.
    btn_search->SetDefault();
    top->Add(btn_search, 0, wxALL | wxALIGN_BOTTOM, 10);

    ltbl_found =
        new VirtualReportList(panel, wxID_ANY, wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_VRULES);
    ltbl_found->SetMinSize(wxSize(400, 150));
    lbl_summary = new wxStaticText(panel, wxID_ANY, wxEmptyString);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 0, wxEXPAND);
    // Proportion 1 here and 0 for the others gives the list all the spare height.
    column->Add(ltbl_found, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    column->Add(lbl_summary, 0, wxALL | wxEXPAND, 10);
    form_parts::fill_frame(*this, *panel, column);

    Bind(wxEVT_CLOSE_WINDOW, &frmSearch::frmSearchOnClose, this);
    btn_search->Bind(wxEVT_BUTTON, &frmSearch::btn_searchOnButtonClick, this);
    for (wxTextCtrl* field : {txt_words, txt_kingaku_from, txt_kingaku_to}) {
        field->Bind(wxEVT_TEXT_ENTER, &frmSearch::txtOnTextEnter, this);
    }
    chk_date->Bind(wxEVT_CHECKBOX, &frmSearch::chk_dateOnCheckBox, this);
    ltbl_found->Bind(wxEVT_LIST_ITEM_ACTIVATED, &frmSearch::ltbl_foundOnListItemActivated, this);
}
