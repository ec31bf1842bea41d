// A card's bills: what each period's entries add up to, when it is paid
// from the bank, and whether the book holds that payment. Paid or not is
// read from the book each time (the transfers into the card from its bank
// near the payment day), never from a stored link to an entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/card_tables.h"
#include "text/records.h"

class TallendoSQL;

inline constexpr const char* kCardCycleLabel = "カードの請求の設定";
inline constexpr const char* kCardPaymentLabel = "カードの支払い";
// A payment counts for a bill this many days before or after its payment day.
inline constexpr int64_t kPaymentReach = 5;

struct CardCycleInput {
    CardCycleRule rule;
    std::optional<int64_t> bank_id;  // 引き落とし口座
};
// Gives the card a cycle, or changes it: the bills already paid keep the
// periods and amounts they were paid for; unpaid ones follow the new cycle.
// Throws ActionRefused naming the field and the reason.
void set_card_cycle(TallendoSQL& store, int64_t card_id, const CardCycleInput& input,
                    int64_t today);
void remove_card_cycle(TallendoSQL& store, int64_t card_id);

enum class BillState { planned, unpaid, paid, differs };

struct CardBill {
    int64_t first = 0;  // the period, both ends included
    int64_t last = 0;
    int64_t payment_day = 0;  // after the holiday rule
    int64_t amount = 0;       // expenses and transfers out, less income
    int64_t entries = 0;
    int64_t paid = 0;  // the payments taken for it
    BillState state = BillState::planned;
    bool info_only = false;  // paid before the cycle was set: never due
    bool kept = false;       // paid under an earlier cycle
    int64_t difference() const { return paid - amount; }
};

struct CardBills {
    std::optional<rcdCardCycle> cycle;
    std::vector<CardBill> bills;  // newest first
};
// The assets that have a cycle, by Id.
std::vector<int64_t> read_cycle_card_ids(TallendoSQL& store);
// The card's bills from its first entry to the period open on `today`.
CardBills read_card_bills(TallendoSQL& store, int64_t card_id, int64_t today);

// A closed bill not yet paid, as the due list offers it.
struct DueCardBill {
    int64_t card_id = 0;
    int64_t bank_id = 0;
    CardBill bill;
    std::string note;  // "○○カード 1月10日支払い（11月16日〜12月15日分）"
};
// Every card's closed, unpaid bills whose payment day is at most `until`.
std::vector<DueCardBill> read_due_card_bills(TallendoSQL& store, int64_t today, int64_t until);
// What the forecast counts as paid from the banks: those bills, and each
// card's open period as it stands, on its coming payment day when that is
// at most `until` and nothing is paid for it yet.
std::vector<DueCardBill> read_card_bills_ahead(TallendoSQL& store, int64_t today, int64_t until);

// Writes the payment as a transfer from the bank to the card, as the entry
// form writes one, and keeps the bill with its period and amount; one action.
struct CardPaymentWrite {
    int64_t card_id = 0;
    int64_t period_last = 0;
    int64_t date = 0;
    std::string kingaku_text;
    std::string bikou;
};
void write_card_payment(TallendoSQL& store, const CardPaymentWrite& payment, int64_t today);
// The date and amount checked as the write checks them, without the book:
// throws ActionRefused naming the field and the reason.
void check_card_payment(const CardPaymentWrite& payment);

// A withdrawal of a bank statement being imported.
struct StatementWithdrawal {
    int64_t date = 0;  // date number
    int64_t amount = 0;
};
// A withdrawal that is a card bill's payment: its amount is the bill's and
// it is dated within five days of the bill's payment day; of two such bills
// the one whose payment day is nearer, then the older. `already_paid`: the
// book holds the payment.
struct CardPaymentMatch {
    size_t withdrawal = 0;  // its place in the list given
    int64_t card_id = 0;
    CardBill bill;
    bool already_paid = false;
};
// Of the cards paid from `bank_id`, reading only the bills whose payment day
// is near the withdrawals' dates.
std::vector<CardPaymentMatch> match_card_payments(
    TallendoSQL& store, int64_t bank_id, const std::vector<StatementWithdrawal>& withdrawals);

// "11月16日〜12月15日", each end with its year where that is not `today`'s.
std::string bill_period_text(const CardBill& bill, int64_t today);
// "1月12日", with the year where it is not `today`'s.
std::string bill_payment_day_text(const CardBill& bill, int64_t today);
// "支払済み", "未払い", "予定", or "差額あり（-500）" with what was paid less
// the bill; "（参考）" after it for a bill listed for information only.
std::string bill_state_text(const CardBill& bill);

// One of a bill's entries as the main window lists it: the entry, and its
// subcategory or " への出金" transfer label.
struct BillEntry {
    rcdItems entry;
    std::string label;
};
// The entries the bill adds up, by date: payments into the card are not
// among them.
std::vector<BillEntry> read_bill_entries(TallendoSQL& store, int64_t card_id, const CardBill& bill);

// A step of the asset deletion, inside its action: the card's cycle goes,
// and a cycle paid from the asset forgets it and stops proposing payments.
void forget_card_asset(TallendoSQL& store, int64_t sisan_id);
