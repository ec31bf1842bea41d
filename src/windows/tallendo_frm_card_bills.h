// The window "カードの請求": gives a card asset its cycle (closing day,
// payment day, the bank that pays, the holiday rule), changes or removes it
// (undone from the main window as "カードの請求の設定"), lists the card's
// bills newest first and the entries of the bill chosen; a double-click on
// an entry takes the main window to it.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "book/card_bills.h"
#include "forms/card_bills_form.h"
#include "windows/secondary_window.h"

class TallendofrmCardBills : public SecondaryWindow<frmCardBills> {
  public:
    TallendofrmCardBills(wxWindow* parent, BookWindowHost& host);

  protected:
    void cho_cardOnChoice(wxCommandEvent& event) override;
    void btn_setOnButtonClick(wxCommandEvent& event) override;
    void btn_removeOnButtonClick(wxCommandEvent& event) override;
    void ltbl_billsOnListItemSelected(wxListEvent& event) override;
    void ltbl_entriesOnListItemActivated(wxListEvent& event) override;
    void after_hand_back() override;

  private:
    void insert_columns();
    // The chosen card; none when the book has no asset.
    std::optional<int64_t> chosen_card() const;
    void show_cards(std::optional<int64_t> select_id);
    void show_banks(int64_t card_id);
    // The card's cycle and bills read again and shown.
    void read_bills();
    void show_cycle();
    void show_bills();
    void show_entries();
    CardCycleInput read_cycle_form() const;
    const CardBill* selected_bill() const;

    int64_t today_ = 0;
    std::vector<rcdSisan> cards_;
    std::vector<int64_t> bank_ids_;  // behind cho_bank's choices, in order
    CardBills bills_;
    std::vector<BillEntry> entries_;
    // The entry double-clicked: shown in the main window once it is back.
    std::optional<std::pair<int64_t, int64_t>> chosen_entry_;
};
