// Layout of the window "カードの請求": the card, its cycle (closing day,
// payment day, the bank that pays, the holiday rule), its bills, and the
// entries of the bill chosen.
#pragma once

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

class frmCardBills : public wxFrame {
  public:
    explicit frmCardBills(wxWindow* parent, wxWindowID id = wxID_ANY,
                          const wxString& title = wxString::FromUTF8("カードの請求"),
                          const wxPoint& pos = wxDefaultPosition,
                          const wxSize& size = wxSize(900, 720),
                          long style = wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL);
    ~frmCardBills() override = default;

  protected:
    wxChoice* cho_card;
    wxChoice* cho_closing_day;    // 1日 … 30日, 末日
    wxChoice* cho_payment_month;  // 翌月, 翌々月
    wxChoice* cho_payment_day;    // 1日 … 30日, 末日
    wxChoice* cho_bank;
    wxChoice* cho_shift;  // そのまま, 前の営業日, 次の営業日
    wxStaticText* lbl_cycle_state;
    wxButton* btn_set;
    wxButton* btn_remove;
    wxListCtrl* ltbl_bills;
    wxListCtrl* ltbl_entries;

    virtual void cho_cardOnChoice(wxCommandEvent& event) { event.Skip(); }
    virtual void btn_setOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    virtual void btn_removeOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    virtual void ltbl_billsOnListItemSelected(wxListEvent& event) { event.Skip(); }
    virtual void ltbl_entriesOnListItemActivated(wxListEvent& event) { event.Skip(); }
};
