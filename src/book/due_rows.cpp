/*
 * Merges the schedules' due occurrences and the cards' due bills into one list by date, and writes
 * back the rows the user chose. On writing, the rows are split by kind again and the bills are
 * compared with a fresh read of the book. After that the occurrences are written together and the
 * payments one by one. Bill rows take their asset names from what reading the bills left in the
 * store, so that read has to come before bill_row.
 */
#include "book/due_rows.h"

#include <algorithm>

#include "book/asset_balances.h"
#include "book/schedule_labels.h"
#include "text/entry_date.h"

namespace {

DueRow occurrence_row(const DueOccurrence& d, const ScheduleLabels& labels) {
    const rcdSchedule& s = d.schedule;
    return {d, d.occurrence.due, s.Bikou, labels.asset(s), labels.target(s), s.Kingaku, d.ticked};
}

// The bills' assets as the read of the bills left them.
std::string asset_name(const TallendoSQL& store, int64_t id) {
    const std::optional<rcdSisan> s = listed_asset(store, id);
    return s ? s->Namae : std::string();
}

// A bill payable today is ticked, one payable tomorrow is listed but not ticked.
DueRow bill_row(const TallendoSQL& store, const DueCardBill& b, int64_t today) {
    return {b,
            b.bill.payment_day,
            b.note,
            asset_name(store, b.bank_id),
            asset_name(store, b.card_id),
            b.bill.amount,
            b.bill.payment_day <= today};
}

const char* const kBillGone =
    "カードの請求が、ほかのウィンドウかプログラムで支払われたか、カードか引き落とし口座が"
    "変更されていました。一覧を読み直しましたので、もう一度確かめてください。"
    "何も書き込んでいません。";

// Another program paid a bill between the check and its write: the rows
// before it stay written, each in its own action.
const char* const kBillGoneAfterOthers =
    "カードの請求が、ほかのプログラムで支払われたか変更されていました。それより前の行は"
    "記帳しました。一覧を読み直しましたので、もう一度確かめてください。";

// Amount and payment day are not compared, so a bill whose sum has changed since the list was read
// still counts as the same.
bool same_bill(const DueCardBill& a, const DueCardBill& b) {
    return a.card_id == b.card_id && a.bill.last == b.bill.last && a.bank_id == b.bank_id;
}

// Each bill to pay is still closed and unpaid, from the same bank.
void check_still_due(TallendoSQL& store, const std::vector<CardPaymentWrite>& payments,
                     const std::vector<const DueCardBill*>& bills, int64_t today) {
    if (bills.empty()) return;
    // The list also holds bills payable after today. The fresh read has to reach the latest of
    // them, or such a bill would be missing from it and be reported as gone.
    int64_t until = today;
    for (const DueCardBill* b : bills) until = std::max(until, b->bill.payment_day);
    const std::vector<DueCardBill> due = read_due_card_bills(store, today, until);
    // payments[i] and bills[i] belong to the same row; write_due_rows fills the two vectors in
    // step.
    for (size_t i = 0; i < bills.size(); ++i) {
        check_card_payment(payments[i]);
        const bool listed = std::any_of(
            due.begin(), due.end(), [&](const DueCardBill& d) { return same_bill(d, *bills[i]); });
        if (!listed) throw DueListChanged(kBillGone, kCardPaymentLabel);
    }
}

}  // namespace

std::vector<DueRow> read_due_rows(TallendoSQL& store, int64_t today) {
    const std::vector<DueOccurrence> occurrences = read_due_list(store, today);
    const std::vector<DueCardBill> bills =
        read_due_card_bills(store, today, add_days(today, due_days_ahead(store)));
    std::vector<DueRow> rows;
    // The labels are read only when there is an occurrence to name.
    if (!occurrences.empty()) {
        const ScheduleLabels labels = ScheduleLabels::read(store);
        for (const DueOccurrence& d : occurrences) rows.push_back(occurrence_row(d, labels));
    }
    for (const DueCardBill& b : bills) rows.push_back(bill_row(store, b, today));
    // On one day the schedules' rows come first, as they were listed before.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const DueRow& a, const DueRow& b) { return a.date < b.date; });
    return rows;
}

// The bills are read only when no occurrence is due.
bool anything_due(TallendoSQL& store, int64_t today) {
    if (!read_due_list(store, today).empty()) return true;
    return !read_due_card_bills(store, today, add_days(today, due_days_ahead(store))).empty();
}

void write_due_rows(TallendoSQL& store, const std::vector<DueRowWrite>& rows, int64_t today) {
    std::vector<DueWrite> occurrences;
    std::vector<CardPaymentWrite> payments;
    // These point into the caller's rows, which have to stay in place until the check is done.
    std::vector<const DueCardBill*> bills;
    for (const DueRowWrite& w : rows) {
        if (const DueOccurrence* d = w.row.occurrence()) {
            occurrences.push_back({d->schedule.Id, d->occurrence.period, d->occurrence.anchor,
                                   w.date, w.kingaku_text, w.bikou});
        } else if (const DueCardBill* b = w.row.bill()) {
            payments.push_back({b->card_id, b->bill.last, w.date, w.kingaku_text, w.bikou});
            bills.push_back(b);
        }
    }
    // Has to come before write_due: a bill found gone later would leave the occurrences already
    // written.
    check_still_due(store, payments, bills, today);
    if (!occurrences.empty()) write_due(store, occurrences);
    for (size_t i = 0; i < payments.size(); ++i) {
        try {
            write_card_payment(store, payments[i], today);
        } catch (const ActionRefused& refused) {
            // The values were checked: the book changed under the list.
            if (occurrences.empty() && i == 0)
                throw DueListChanged(refused.message, refused.caption);
            throw DueListChanged(kBillGoneAfterOthers, refused.caption);
        }
    }
}

std::vector<DueKey> skip_keys(const std::vector<DueRow>& rows) {
    std::vector<DueKey> keys;
    for (const DueRow& r : rows) {
        if (const DueOccurrence* d = r.occurrence())
            keys.push_back({d->schedule.Id, d->occurrence.period, d->occurrence.anchor});
    }
    return keys;
}
