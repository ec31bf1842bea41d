/*
 * Works out a card's bills from its entries and billing cycle, and records their payment. Kept
 * bills from the store come first with fixed figures, computed bills follow after the last kept
 * day, payments from the bank are spread over them, and settle then gives each its state; each
 * step reads what the earlier ones left. The due lists and the matching of bank withdrawals build
 * on the same steps. Setting a cycle and writing a payment run inside an Action committed last, so
 * a refusal leaves before the commit.
 */
#include "book/card_bills.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "book/asset_balances.h"
#include "book/entry_label.h"
#include "store/TallendoSQL.h"
#include "text/entry_date.h"
#include "text/kinds.h"
#include "text/text_rules.h"
#include "text/transfer_pair.h"

namespace {

// What one kind of entry does to a bill: use adds, income and refunds take
// away, payments into the card are not part of it.
int64_t bill_sign(int64_t kind) {
    if (kind == kind_sisyutu || kind == kind_idou_sisyutu) return 1;
    return kind == kind_syuunyuu ? -1 : 0;
}

std::optional<rcdCardCycle> cycle_of(TallendoSQL& store, int64_t card_id) {
    for (const rcdCardCycle& c : store.read_card_cycles()) {
        if (c.SisanId == card_id) return c;
    }
    return std::nullopt;
}

// The bills the current cycle makes of the card's entries (all, or those
// dated within `dates`), by closing month, after the last day a kept bill
// covers.
std::vector<CardBill> computed_bills(TallendoSQL& store, const rcdCardCycle& c, int64_t after,
                                     const std::optional<CardDates>& dates = std::nullopt) {
    // Ordered by month, so the bills come out oldest first, as trim_first_after_kept and
    // take_payments need.
    std::map<int64_t, CardBill> by_month;
    for (const CardSum& s : store.read_card_sums(c.SisanId, c.Rule.closing_day, dates)) {
        const int64_t sign = bill_sign(s.SyubetuNo);
        if (sign == 0) continue;
        // The sums come per calendar month in two parts, up to the closing day and after it, and
        // the later part belongs to the next month's bill. With closing day 15, entries of July 16
        // to 31 go to August's bill.
        const BookMonth month =
            s.after_closing ? shifted({s.Nen, s.Tuki}, 1) : BookMonth{s.Nen, s.Tuki};
        const BillPeriod p = bill_period(c.Rule, month);
        // A period wholly covered by kept bills is dropped; one only partly covered begins on the
        // day after them.
        if (p.last <= after) continue;
        CardBill& b = by_month[month.key()];
        b.first = std::max(p.first, add_days(after, 1));
        b.last = p.last;
        b.payment_day = p.payment_day;
        b.amount += sign * s.Kingaku;
        b.entries += s.Entries;
    }
    std::vector<CardBill> out;
    for (auto& [key, bill] : by_month) out.push_back(bill);
    return out;
}

// The period right after a kept bill may have begun under the old cycle:
// its sums by calendar month would count days the kept bill took, so it is
// summed again over its own dates.
void trim_first_after_kept(TallendoSQL& store, int64_t card_id, std::vector<CardBill>& bills,
                           int64_t after) {
    // Only the first computed bill can overlap a kept one, as the periods follow each other. When
    // no bill is kept, after is 0 and the sums stand.
    if (after == 0 || bills.empty()) return;
    CardBill& b = bills.front();
    b.amount = 0;
    b.entries = 0;
    for (const rcdItems& e : store.read_card_entries(card_id, b.first, b.last)) {
        const int64_t sign = bill_sign(e.SyubetuNo);
        if (sign == 0) continue;
        b.amount += sign * e.Kingaku;
        ++b.entries;
    }
}

// Each payment goes to a bill whose payment day is within reach of it: the
// oldest such bill still unpaid, else the one whose payment day is nearest.
void take_payments(const std::vector<CardPayment>& payments, std::vector<CardBill>& oldest_first) {
    // The bills must come oldest first. If 3,000 and then 2,000 are paid on a bill of 5,000, the
    // first payment ends its unpaid state, so the second looks for another unpaid bill in reach
    // and, failing that, goes to the nearest, which may be the same bill and bring it to 5,000.
    for (const CardPayment& p : payments) {
        CardBill* unpaid = nullptr;
        CardBill* nearest = nullptr;
        int64_t nearest_gap = kPaymentReach + 1;
        for (CardBill& b : oldest_first) {
            const int64_t gap = std::llabs(day_index(p.Hizuke) - day_index(b.payment_day));
            if (gap > kPaymentReach) continue;
            if (unpaid == nullptr && b.paid == 0) unpaid = &b;
            if (gap < nearest_gap) nearest = &b, nearest_gap = gap;
        }
        CardBill* taker = unpaid != nullptr ? unpaid : nearest;
        // A payment with no bill in reach is passed over and changes no state.
        if (taker != nullptr) taker->paid += p.Kingaku;
    }
}

// Reads paid, so it must run after take_payments. A period whose last day is today is still
// planned, even when something has been paid; a closed bill of 5,000 with 4,900 paid differs.
// Bills payable before the cycle's SetOn are for information only.
void settle(const rcdCardCycle& c, int64_t today, CardBill& b) {
    b.info_only = b.payment_day < c.SetOn;
    if (b.last >= today) {
        b.state = BillState::planned;
    } else if (b.paid == 0) {
        b.state = BillState::unpaid;
    } else {
        b.state = b.paid == b.amount ? BillState::paid : BillState::differs;
    }
}

CardBill kept_bill(const rcdCardBill& k) {
    CardBill b;
    b.first = k.PeriodFirst;
    b.last = k.PeriodLast;
    b.payment_day = k.PaymentDay;
    b.amount = k.Kingaku;
    b.entries = k.Entries;
    b.kept = true;
    return b;
}

}  // namespace

std::vector<int64_t> read_cycle_card_ids(TallendoSQL& store) {
    std::vector<int64_t> ids;
    for (const rcdCardCycle& c : store.read_card_cycles()) ids.push_back(c.SisanId);
    return ids;
}

// Without a cycle the result is empty. The newest kept bill must come last in the store's list, as
// its last day is where computing starts. Without a bank no payments are looked up, so closed
// bills show as unpaid. The list is turned newest first at the end.
CardBills read_card_bills(TallendoSQL& store, int64_t card_id, int64_t today) {
    CardBills out;
    out.cycle = cycle_of(store, card_id);
    if (!out.cycle) return out;
    std::vector<CardBill> bills;
    for (const rcdCardBill& k : store.read_card_bills(card_id)) bills.push_back(kept_bill(k));
    const int64_t after = bills.empty() ? 0 : bills.back().last;
    std::vector<CardBill> computed = computed_bills(store, *out.cycle, after);
    trim_first_after_kept(store, card_id, computed, after);
    bills.insert(bills.end(), computed.begin(), computed.end());
    if (out.cycle->BankSisanId) {
        take_payments(store.read_card_payments(card_id, *out.cycle->BankSisanId), bills);
    }
    for (CardBill& b : bills) settle(*out.cycle, today, b);
    out.bills.assign(bills.rbegin(), bills.rend());
    return out;
}

namespace {

std::string day_text(int64_t date, int64_t today) {
    const DateParts d = date_of_number(date);
    std::string text = std::to_string(d.tuki) + "月" + std::to_string(d.hi) + "日";
    // The year is written only when it is not today's: on 20211220, 20211227 gives 12月27日 and
    // 20220127 gives 2022年1月27日.
    return d.nen == today / 10000 ? text : std::to_string(d.nen) + "年" + text;
}

}  // namespace

std::string bill_period_text(const CardBill& bill, int64_t today) {
    return day_text(bill.first, today) + "〜" + day_text(bill.last, today);
}

std::string bill_payment_day_text(const CardBill& bill, int64_t today) {
    return day_text(bill.payment_day, today);
}

std::string bill_state_text(const CardBill& bill) {
    std::string text;
    switch (bill.state) {
        case BillState::planned:
            text = "予定";
            break;
        case BillState::unpaid:
            text = "未払い";
            break;
        case BillState::paid:
            text = "支払済み";
            break;
        case BillState::differs: {
            const int64_t d = bill.difference();
            text = "差額あり（" + std::string(d > 0 ? "+" : "") + grouped_amount(d) + "）";
            break;
        }
    }
    return bill.info_only ? text + "（参考）" : text;
}

std::vector<BillEntry> read_bill_entries(TallendoSQL& store, int64_t card_id,
                                         const CardBill& bill) {
    std::vector<BillEntry> out;
    for (rcdItems& e : store.read_card_entries(card_id, bill.first, bill.last)) {
        // Leaves out the same kinds as the sums do, so the list shows what a computed bill counts.
        if (bill_sign(e.SyubetuNo) == 0) continue;
        std::string label = entry_label(store, e);
        out.push_back({std::move(e), std::move(label)});
    }
    return out;
}

namespace {

const char* const kCycleCaption = "カードの請求";

void check_cycle(TallendoSQL& store, int64_t card_id, const CardCycleInput& in) {
    const CardCycleRule& r = in.rule;
    if (r.closing_day < 1 || r.closing_day > 31) {
        throw ActionRefused("締め日は1日から31日までの中から選んでください。", "締め日");
    }
    if (r.payment_day < 1 || r.payment_day > 31 ||
        (r.payment_months != 1 && r.payment_months != 2)) {
        throw ActionRefused("支払日は翌月か翌々月の1日から31日までの中から選んでください。",
                            "支払日");
    }
    if (!is_holiday_shift(static_cast<int64_t>(r.shift))) {
        throw ActionRefused("休業日の扱いを選んでください。", "休業日");
    }
    // The tests run left to right, so bank_id is dereferenced only once it is known to be set. A
    // card cannot be its own bank, as a payment is a transfer between two assets.
    if (!in.bank_id || *in.bank_id == card_id || !store.sisan_exists(*in.bank_id)) {
        throw ActionRefused("カードとは別の、引き落とし口座の資産を選んでください。",
                            "引き落とし口座");
    }
    if (!store.sisan_exists(card_id)) {
        throw ActionRefused("このカードの資産は、ほかのプログラムで削除されていました。",
                            kCycleCaption);
    }
}

// The bills paid under the cycle that is about to change, kept as they
// were paid for, and with them every older bill: the new cycle's bills
// start after the last one kept, so an older unpaid bill keeps its period
// too rather than drop out of the list. Those kept already stay as they are.
void keep_paid_bills(TallendoSQL& store, int64_t card_id, int64_t today) {
    // Reads the bills under the stored cycle, so set_card_cycle must call this before it writes
    // the new one. With periods ending in May unpaid, June paid and July unpaid, last_paid is
    // June's end: May and June are kept, and July is worked out anew.
    const std::vector<CardBill> bills = read_card_bills(store, card_id, today).bills;
    int64_t last_paid = 0;
    for (const CardBill& b : bills) {
        if (b.state == BillState::paid || b.state == BillState::differs) {
            last_paid = std::max(last_paid, b.last);
        }
    }
    std::vector<rcdCardBill> kept;
    for (const CardBill& b : bills) {
        if (b.kept || b.last > last_paid) continue;
        kept.push_back({card_id, b.last, b.first, b.payment_day, b.amount, b.entries});
    }
    if (!kept.empty()) store.write_card_bills(kept);
}

}  // namespace

void set_card_cycle(TallendoSQL& store, int64_t card_id, const CardCycleInput& input,
                    int64_t today) {
    TallendoSQL::Action action(store, kCardCycleLabel);
    check_cycle(store, card_id, input);
    const std::optional<rcdCardCycle> before = cycle_of(store, card_id);
    if (before) keep_paid_bills(store, card_id, today);
    // The record is built afresh, so State takes its default rather than the stored value.
    rcdCardCycle c;
    c.SisanId = card_id;
    c.Rule = input.rule;
    c.BankSisanId = input.bank_id;
    // The first SetOn stays when a rule is edited; a new day would turn bills payable before it
    // into information only and take them off the due list.
    c.SetOn = before ? before->SetOn : today;
    store.write_card_cycle(c);
    action.commit();
}

void remove_card_cycle(TallendoSQL& store, int64_t card_id) {
    TallendoSQL::Action action(store, kCardCycleLabel);
    store.delete_card_cycle(card_id);
    action.commit();
}

// An asset may be a card itself or the bank of several cards, so the loop goes on through all
// cycles. A cycle that loses its bank keeps its rule but is no longer running, which takes it out
// of the due lists and the matching. No Action is opened here.
void forget_card_asset(TallendoSQL& store, int64_t sisan_id) {
    for (rcdCardCycle c : store.read_card_cycles()) {
        if (c.SisanId == sisan_id) {
            store.delete_card_cycle(sisan_id);
        } else if (c.BankSisanId == sisan_id) {
            c.BankSisanId.reset();
            c.State = rcdCardCycle::bank_gone;
            store.write_card_cycle(c);
        }
    }
}

namespace {

std::string payment_note(const std::string& card_name, const CardBill& b, int64_t today) {
    const DateParts d = date_of_number(b.payment_day);
    return card_name + " " + std::to_string(d.tuki) + "月" + std::to_string(d.hi) + "日支払い（" +
           bill_period_text(b, today) + "分）";
}

// A closed bill not yet paid: the due list offers it.
bool is_due(const CardBill& b) {
    // An amount of 0 or below, as when refunds cover the use, leaves nothing to pay.
    return b.state == BillState::unpaid && !b.info_only && b.amount > 0;
}

// The open period's bill with nothing paid for it yet.
bool is_open_unpaid(const CardBill& b, int64_t today) {
    // The test on first shuts out later periods, which exist when entries are dated ahead.
    return b.state == BillState::planned && b.first <= today && b.paid == 0 && b.amount > 0;
}

// The chosen bills of every running cycle whose card and bank are in the
// book, due by `until`, by payment day.
template <class Chosen>
std::vector<DueCardBill> collect_bills(TallendoSQL& store, int64_t today, int64_t until,
                                       Chosen chosen) {
    std::vector<DueCardBill> out;
    const std::vector<rcdCardCycle> cycles = store.read_card_cycles();
    if (cycles.empty()) return out;
    read_asset_balances(store);  // the names as the book holds them now
    for (const rcdCardCycle& c : cycles) {
        // A cycle needs a bank to pay from, and this test also guards the dereferences below.
        if (c.State != rcdCardCycle::running || !c.BankSisanId) continue;
        const std::optional<rcdSisan> card = listed_asset(store, c.SisanId);
        if (!card || !listed_asset(store, *c.BankSisanId)) continue;
        for (const CardBill& b : read_card_bills(store, c.SisanId, today).bills) {
            if (b.payment_day > until || !chosen(b)) continue;
            out.push_back({c.SisanId, *c.BankSisanId, b, payment_note(card->Namae, b, today)});
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const DueCardBill& a, const DueCardBill& b) {
        return a.bill.payment_day < b.bill.payment_day;
    });
    return out;
}

// The bank's half of the payment, from the row as the user left it.
rcdItems payment_entry(int64_t bank_id, const CardPaymentWrite& p) {
    const DateParts d = date_of_number(p.date);
    // Years are held to four digits. The date is tested before the amount, so a row wrong in both
    // is refused for its date.
    if (!is_calendar_date(d.nen, d.tuki, d.hi) || d.nen < 1000 || d.nen > 9999) {
        throw ActionRefused("日付が正しくありません。", "日付");
    }
    const AmountField amount = read_amount_field(p.kingaku_text, "数字以外の文字が入っています。");
    if (amount.refusal != nullptr) throw ActionRefused(amount.refusal, "金額");
    if (amount.value <= 0) {
        throw ActionRefused("支払いの金額は1円以上にしてください。", "金額");
    }
    rcdItems e;
    e.Hizuke = hizuke_text(d.nen, d.tuki, d.hi);
    e.Nen = d.nen;
    e.Tuki = d.tuki;
    e.Hi = d.hi;
    e.SisanNo = bank_id;
    // A transfer out, not an expense: the purchases are already entered on the card, and an
    // expense here would count them twice.
    e.SyubetuNo = kind_idou_sisyutu;
    e.Kingaku = amount.value;
    e.Bikou = p.bikou;
    return e;
}

}  // namespace

std::vector<DueCardBill> read_due_card_bills(TallendoSQL& store, int64_t today, int64_t until) {
    return collect_bills(store, today, until, is_due);
}

std::vector<DueCardBill> read_card_bills_ahead(TallendoSQL& store, int64_t today, int64_t until) {
    return collect_bills(store, today, until, [today](const CardBill& b) {
        return is_due(b) || is_open_unpaid(b, today);
    });
}

void check_card_payment(const CardPaymentWrite& payment) {
    // Runs the same checks as the write and discards the entry, so the bank id of 0 never reaches
    // the store.
    payment_entry(0, payment);
}

void write_card_payment(TallendoSQL& store, const CardPaymentWrite& p, int64_t today) {
    TallendoSQL::Action action(store, kCardPaymentLabel);
    const std::optional<rcdCardCycle> c = cycle_of(store, p.card_id);
    if (!c || !c->BankSisanId || !store.sisan_exists(*c->BankSisanId) ||
        !store.sisan_exists(p.card_id)) {
        throw ActionRefused(
            "カードか引き落とし口座が、ほかのプログラムで削除または変更されていました。"
            "一覧を読み直しました。何も書き込んでいません。",
            "カードの支払い");
    }
    // Read again inside the Action, because the row the user chose may be out of date. The bill is
    // found by its period's last day and must still be unpaid, or a second payment would be
    // entered for it.
    const CardBills bills = read_card_bills(store, p.card_id, today);
    const auto bill = std::find_if(bills.bills.begin(), bills.bills.end(),
                                   [&](const CardBill& b) { return b.last == p.period_last; });
    if (bill == bills.bills.end() || bill->state != BillState::unpaid) {
        throw ActionRefused(
            "この請求は、ほかのウィンドウかプログラムで支払いが記帳されていました。"
            "一覧を読み直しました。何も書き込んでいません。",
            "カードの支払い");
    }
    rcdItems half = payment_entry(*c->BankSisanId, p);
    half.IdouSisanNo = p.card_id;
    const int64_t id = store.next_id(items_tbl_idx);
    // Each half needs an Id of its own, so two following ones are used. Both halves must be in the
    // store before the balances of the bank and the card are updated from the entries.
    auto [out, in] = make_transfer_pair(std::move(half), id, id + 1);
    store.insert_items_bulk({out, in});
    store.update_sisan_zankin_from_items(*c->BankSisanId);
    store.update_sisan_zankin_from_items(p.card_id);
    store.write_card_bills(
        {{p.card_id, bill->last, bill->first, bill->payment_day, bill->amount, bill->entries}});
    action.commit();
}

namespace {

// A bill's entries are dated at most this many days before its payment day:
// a month's period, then up to two months and the longest run of closed days.
constexpr int64_t kBillReach = 110;

// The card's bills whose payment day falls within `span`, paid or not.
std::vector<CardBill> bills_paid_within(TallendoSQL& store, const rcdCardCycle& c, CardDates span) {
    std::vector<CardBill> bills;
    for (const rcdCardBill& k : store.read_card_bills(c.SisanId)) bills.push_back(kept_bill(k));
    const int64_t after = bills.empty() ? 0 : bills.back().last;
    // Reading starts kBillReach days before the span, so a bill payable within it has all its
    // earlier entries. One cut short at the start is payable before the span and is erased below.
    std::vector<CardBill> computed =
        computed_bills(store, c, after, CardDates{add_days(span.first, -kBillReach), span.last});
    if (!computed.empty() && computed.front().first <= after + 1) {
        trim_first_after_kept(store, c.SisanId, computed, after);
    }
    bills.insert(bills.end(), computed.begin(), computed.end());
    take_payments(store.read_card_payments(c.SisanId, *c.BankSisanId), bills);
    // No period reaches this date, so no bill counts as planned and the state depends on the
    // payments alone.
    for (CardBill& b : bills) settle(c, 99991231, b);
    // Erased only after take_payments, since bills outside the span may take payments that would
    // otherwise fall to those inside.
    bills.erase(std::remove_if(bills.begin(), bills.end(),
                               [&](const CardBill& b) {
                                   return b.payment_day < span.first || b.payment_day > span.last;
                               }),
                bills.end());
    return bills;
}

struct Candidate {
    int64_t card_id;
    const CardBill* bill;
};

}  // namespace

std::vector<CardPaymentMatch> match_card_payments(
    TallendoSQL& store, int64_t bank_id, const std::vector<StatementWithdrawal>& withdrawals) {
    // Matches greedily in date order: a withdrawal takes at most one bill, of exactly its amount,
    // and a taken bill is not offered again. With two cards both billed 5,000 for the same day,
    // two withdrawals of 5,000 within reach find one bill each.
    std::vector<CardPaymentMatch> out;
    if (withdrawals.empty()) return out;
    CardDates span{withdrawals.front().date, withdrawals.front().date};
    for (const StatementWithdrawal& w : withdrawals) {
        span.first = std::min(span.first, w.date);
        span.last = std::max(span.last, w.date);
    }
    // Widened by the reach on both sides, so a bill payable shortly before the first or after the
    // last withdrawal is still found.
    span = {add_days(span.first, -kPaymentReach), add_days(span.last, kPaymentReach)};
    std::map<int64_t, std::vector<CardBill>> by_card;
    for (const rcdCardCycle& c : store.read_card_cycles()) {
        // An empty bank never equals bank_id, so bills_paid_within can dereference it.
        if (c.State != rcdCardCycle::running || c.BankSisanId != bank_id) continue;
        by_card[c.SisanId] = bills_paid_within(store, c, span);
    }
    std::vector<size_t> order(withdrawals.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return withdrawals[a].date < withdrawals[b].date; });
    // Bills are told apart by their address in by_card, so by_card must not change from here on.
    std::set<const CardBill*> taken;
    for (size_t i : order) {
        const StatementWithdrawal& w = withdrawals[i];
        std::optional<Candidate> best;
        int64_t best_gap = 0;
        for (const auto& [card_id, bills] : by_card) {
            for (const CardBill& b : bills) {
                const int64_t gap = std::llabs(day_index(w.date) - day_index(b.payment_day));
                if (b.amount != w.amount || gap > kPaymentReach || taken.count(&b) != 0) continue;
                // The nearest payment day wins, then the period that ends earlier, then the lower
                // card id, as the map is walked in that order.
                if (!best || gap < best_gap || (gap == best_gap && b.last < best->bill->last)) {
                    best = Candidate{card_id, &b};
                    best_gap = gap;
                }
            }
        }
        if (!best) continue;
        taken.insert(best->bill);
        const bool paid = best->bill->paid > 0;
        // The index is the withdrawal's place in the input, though matches come out in date order.
        // Bills already paid are reported too, marked by the flag.
        out.push_back({i, best->card_id, *best->bill, paid});
    }
    return out;
}
