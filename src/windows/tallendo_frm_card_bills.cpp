/*
 * Shows a card's bills and the entries behind the selected bill, and sets or removes the cycle the
 * bills follow. Data runs one way: the chosen card gives bills_ through read_bills, the selected
 * bill gives entries_ through show_entries, and the lists are drawn from what was read. cards_,
 * bank_ids_ and entries_ keep the order of their controls, because a position in the control
 * serves as the index. Activating an entry notes its id and closes the window, and the main window
 * shows it once it has input back.
 */
#include "windows/tallendo_frm_card_bills.h"

#include <algorithm>

#include "book/asset_balances.h"
#include "text/entry_date.h"
#include "text/kinds.h"
#include "ui_support/amount_text.h"
#include "ui_support/boxes.h"
#include "ui_support/today.h"
#include "ui_support/wx_text.h"

namespace {

struct Column {
    const char* heading;
    int width;
    bool right;
};
const Column kBillColumns[] = {{"締め期間", 240, false},
                               {"件数", 60, true},
                               {"請求額", 110, true},
                               {"支払日", 130, false},
                               {"状態", 200, false}};
const Column kEntryColumns[] = {{"日付", 110, false},
                                {"費目", 220, false},
                                {"収入", 100, true},
                                {"支出", 100, true},
                                {"備考", 200, false}};

// The number of columns comes from the array, while show_bills and show_entries write by fixed
// index, so a column put in the middle shifts theirs.
template <size_t N>
void insert(wxListCtrl* list, const Column (&columns)[N]) {
    for (size_t c = 0; c < N; ++c) {
        list->InsertColumn(static_cast<long>(c), u8(columns[c].heading),
                           columns[c].right ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT,
                           columns[c].width);
    }
}

// The cycle's day choices list 1日 to 30日, then 末日 for 31.
int day_choice_of(int64_t day) {
    // Day 1 is index 0 and day 31 is index 30; read_cycle_form adds the 1 back.
    return static_cast<int>(day) - 1;
}

// The first state that applies wins: no cycle, then no bank to pay from, then a bill marked
// info_only, and an empty text otherwise.
const char* cycle_state_text(const CardBills& bills) {
    if (!bills.cycle) {
        return "この資産には請求の設定がありません。\n締め日と支払日、引き落とし口座を選んで"
               "「設定する」を押してください。";
    }
    if (bills.cycle->State == rcdCardCycle::bank_gone || !bills.cycle->BankSisanId) {
        return "引き落とし口座の資産が削除されたため、支払いの予定を出していません。\n"
               "引き落とし口座を選び直して「設定する」を押してください。";
    }
    for (const CardBill& b : bills.bills) {
        if (b.info_only) return "（参考）：請求の設定より前に支払日が来た請求です。";
    }
    return "";
}

}  // namespace

TallendofrmCardBills::TallendofrmCardBills(wxWindow* parent, BookWindowHost& host)
    : SecondaryWindow(parent, host, Closing::redraws_main) {
    const wxDateTime today = today_date();
    // Read once, so the bills, their texts and a cycle being set go by the same day while the
    // window is open.
    today_ = date_number(today.GetYear(), today.GetMonth() + 1, today.GetDay());
    insert_columns();
    cards_ = read_asset_balances(pobj->book()).assets;
    // The first card with a cycle is the one a user most likely came for.
    const std::vector<int64_t> with_cycle = read_cycle_card_ids(pobj->book());
    std::optional<int64_t> first;
    // Starts with the first asset and goes on to the first with a cycle. For assets 2, 5 and 7
    // with cycles on 5 and 7, `first` is 2, then 5, where the loop stops; with no cycles it stays
    // 2, and with no assets it is empty.
    for (const rcdSisan& s : cards_) {
        const bool has_cycle =
            std::find(with_cycle.begin(), with_cycle.end(), s.Id) != with_cycle.end();
        if (!first || has_cycle) first = s.Id;
        if (has_cycle) break;
    }
    show_cards(first);
    read_bills();
}

void TallendofrmCardBills::insert_columns() {
    insert(ltbl_bills, kBillColumns);
    insert(ltbl_entries, kEntryColumns);
}

void TallendofrmCardBills::show_cards(std::optional<int64_t> select_id) {
    cho_card->Clear();
    for (size_t i = 0; i < cards_.size(); ++i) {
        cho_card->Append(to_wx(cards_[i].Namae));
        if (select_id && cards_[i].Id == *select_id) cho_card->SetSelection(static_cast<int>(i));
    }
}

std::optional<int64_t> TallendofrmCardBills::chosen_card() const {
    const int i = cho_card->GetSelection();
    if (i < 0 || static_cast<size_t>(i) >= cards_.size()) return std::nullopt;
    return cards_[static_cast<size_t>(i)].Id;
}

// The card itself is left out of the banks, so from there on the positions no longer match cards_,
// which is why the ids are kept apart. With assets 2, 5 and 7 and card 5, index 1 is asset 7.
void TallendofrmCardBills::show_banks(int64_t card_id) {
    cho_bank->Clear();
    bank_ids_.clear();
    for (const rcdSisan& s : cards_) {
        if (s.Id == card_id) continue;
        cho_bank->Append(to_wx(s.Namae));
        bank_ids_.push_back(s.Id);
    }
}

void TallendofrmCardBills::read_bills() {
    const std::optional<int64_t> card = chosen_card();
    bills_ = card ? read_card_bills(pobj->book(), *card, today_) : CardBills{};
    show_cycle();
    show_bills();
}

void TallendofrmCardBills::show_cycle() {
    const std::optional<int64_t> card = chosen_card();
    show_banks(card.value_or(0));
    // Without a cycle the days are left for the user to choose: a guess
    // would be set as easily as read past.
    const CardCycleRule rule = bills_.cycle ? bills_.cycle->Rule : CardCycleRule{};
    cho_closing_day->SetSelection(bills_.cycle ? day_choice_of(rule.closing_day) : wxNOT_FOUND);
    cho_payment_month->SetSelection(rule.payment_months == 2 ? 1 : 0);
    cho_payment_day->SetSelection(bills_.cycle ? day_choice_of(rule.payment_day) : wxNOT_FOUND);
    cho_shift->SetSelection(static_cast<int>(rule.shift));
    // Cleared first, so a bank that is not listed leaves the choice empty instead of pointing at
    // another.
    cho_bank->SetSelection(wxNOT_FOUND);
    if (bills_.cycle && bills_.cycle->BankSisanId) {
        for (size_t i = 0; i < bank_ids_.size(); ++i) {
            if (bank_ids_[i] == *bills_.cycle->BankSisanId) {
                cho_bank->SetSelection(static_cast<int>(i));
            }
        }
    }
    lbl_cycle_state->SetLabel(u8(cycle_state_text(bills_)));
    btn_set->Enable(card.has_value());
    btn_remove->Enable(bills_.cycle.has_value());
    // The label sits in the cycle's box, on the window's panel.
    lbl_cycle_state->GetParent()->GetParent()->Layout();
}

void TallendofrmCardBills::show_bills() {
    ltbl_bills->Freeze();
    ltbl_bills->DeleteAllItems();
    for (size_t i = 0; i < bills_.bills.size(); ++i) {
        const CardBill& b = bills_.bills[i];
        const long r =
            ltbl_bills->InsertItem(static_cast<long>(i), to_wx(bill_period_text(b, today_)));
        // A bill has no Id: its period's last day names it.
        ltbl_bills->SetItemData(r, static_cast<long>(b.last));
        ltbl_bills->SetItem(r, 1, wxString::Format("%lld", static_cast<long long>(b.entries)));
        ltbl_bills->SetItem(r, 2, format_amount(b.amount));
        ltbl_bills->SetItem(r, 3, to_wx(bill_payment_day_text(b, today_)));
        ltbl_bills->SetItem(r, 4, to_wx(bill_state_text(b)));
        ltbl_bills->SetItemBackgroundColour(r, wxColour(list_row_colour_name(r)));
    }
    ltbl_bills->Thaw();
    // The rows were just rebuilt, so no bill is selected and this empties the entries list.
    show_entries();
}

// Finds the bill by the last day stored with its row, so that day has to differ between bills. The
// pointer leads into bills_ and is good until read_bills runs again.
const CardBill* TallendofrmCardBills::selected_bill() const {
    const long r = ltbl_bills->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (r < 0) return nullptr;
    const int64_t last = ltbl_bills->GetItemData(r);
    for (const CardBill& b : bills_.bills) {
        if (b.last == last) return &b;
    }
    return nullptr;
}

void TallendofrmCardBills::show_entries() {
    const CardBill* bill = selected_bill();
    const std::optional<int64_t> card = chosen_card();
    entries_ = bill != nullptr && card ? read_bill_entries(pobj->book(), *card, *bill)
                                       : std::vector<BillEntry>{};
    ltbl_entries->Freeze();
    ltbl_entries->DeleteAllItems();
    for (size_t i = 0; i < entries_.size(); ++i) {
        const rcdItems& e = entries_[i].entry;
        const bool income = adds_to_balance(e.SyubetuNo);
        const long r = ltbl_entries->InsertItem(static_cast<long>(i), to_wx(e.Hizuke));
        ltbl_entries->SetItemData(r, static_cast<long>(e.Id));
        ltbl_entries->SetItem(r, 1, to_wx(entries_[i].label));
        ltbl_entries->SetItem(r, income ? 2 : 3, format_amount(e.Kingaku));
        ltbl_entries->SetItem(r, 4, to_wx(e.Bikou));
        ltbl_entries->SetItemBackgroundColour(r, wxColour(list_row_colour_name(r)));
    }
    ltbl_entries->Thaw();
}

// Turns positions back into values by adding 1: index 30 of the days is 31, index 1 of the payment
// months is 2. With no bank chosen, bank_id is left at its default.
CardCycleInput TallendofrmCardBills::read_cycle_form() const {
    CardCycleInput in;
    // A day not chosen reads as day 0, which the book refuses naming its field.
    in.rule.closing_day = cho_closing_day->GetSelection() + 1;
    in.rule.payment_months = cho_payment_month->GetSelection() + 1;
    in.rule.payment_day = cho_payment_day->GetSelection() + 1;
    in.rule.shift = static_cast<HolidayShift>(cho_shift->GetSelection());
    const int bank = cho_bank->GetSelection();
    if (bank >= 0 && static_cast<size_t>(bank) < bank_ids_.size()) {
        in.bank_id = bank_ids_[static_cast<size_t>(bank)];
    }
    return in;
}

void TallendofrmCardBills::cho_cardOnChoice(wxCommandEvent& /*event*/) {
    read_bills();
}

void TallendofrmCardBills::btn_setOnButtonClick(wxCommandEvent& /*event*/) {
    const std::optional<int64_t> card = chosen_card();
    if (!card) return;
    const CardCycleInput input = read_cycle_form();
    // A refusal returns before read_bills, so the user's choices stay in the fields to be
    // corrected.
    if (!run_book_operation([&] { set_card_cycle(pobj->book(), *card, input, today_); })) return;
    read_bills();
}

void TallendofrmCardBills::btn_removeOnButtonClick(wxCommandEvent& /*event*/) {
    const std::optional<int64_t> card = chosen_card();
    if (!card || !bills_.cycle) return;
    if (!confirmed("このカードの請求の設定を解除しますか？\n記帳済みの明細はそのまま残ります。",
                   "請求の設定の解除", Confirm::no_default)) {
        return;
    }
    // The result is not looked at: done or refused, the bills are read again and the window shows
    // what the book holds.
    run_book_operation([&] { remove_card_cycle(pobj->book(), *card); });
    read_bills();
}

void TallendofrmCardBills::ltbl_billsOnListItemSelected(wxListEvent& /*event*/) {
    show_entries();
}

void TallendofrmCardBills::ltbl_entriesOnListItemActivated(wxListEvent& event) {
    const long row = event.GetIndex();
    const std::optional<int64_t> card = chosen_card();
    if (!card || row < 0 || static_cast<size_t>(row) >= entries_.size()) return;
    // The card's id is kept with the entry's because show_entry takes both. Close then leads
    // through on_close to after_hand_back.
    chosen_entry_ = std::make_pair(*card, entries_[static_cast<size_t>(row)].entry.Id);
    Close();
}

// Runs after the main window has input again. A window closed without an entry being activated
// leaves chosen_entry_ empty, and nothing is shown.
void TallendofrmCardBills::after_hand_back() {
    if (chosen_entry_) pobj->show_entry(chosen_entry_->first, chosen_entry_->second);
}
