// 資産の推移's months ahead: the written entries to today's month, then the
// entries dated later, the schedules' open occurrences and the cards' bills
// to pay, read in one go (the month sums the chart reads anyway, the
// schedules and their kept rows, the cycles and their cards' sums).
#include <algorithm>

#include "book/card_bills.h"
#include "book/chart_figures.h"
#include "book/schedule_due.h"
#include "store/TallendoSQL.h"
#include "store/store_caches.h"
#include "text/entry_date.h"
#include "text/kinds.h"

namespace {

// Months counted from year 0, as month_ends counts them.
int64_t month_index(int64_t nen, int64_t tuki) {
    return nen * 12 + (tuki - 1);
}

MonthEnd month_end_at(int64_t index, int64_t balance) {
    const int64_t y = index >= 0 ? index / 12 : (index - 11) / 12;
    return {y, static_cast<int>(index - y * 12) + 1, balance};
}

int64_t opening_of(TallendoSQL& store, std::optional<int64_t> sisan_id, std::string& name) {
    int64_t opening = 0;
    for (const rcdSisan& s : StoreCaches(store).SisanTblValues) {
        if (sisan_id && s.Id != *sisan_id) continue;
        opening = wrapping_balance_after(opening, kind_syuunyuu, s.SyokiKingaku);
        if (sisan_id) name = s.Namae;
    }
    return opening;
}

// The month ends up to today's month, which ends the list even when the
// last entry is older.
std::vector<MonthEnd> points_to(int64_t opening, const std::vector<MonthChange>& changes,
                                int64_t current) {
    std::vector<MonthEnd> points = month_ends(opening, changes);
    if (points.empty()) points.push_back(month_end_at(current, opening));
    for (int64_t m = month_index(points.back().year, points.back().month) + 1; m <= current; ++m)
        points.push_back(month_end_at(m, points.back().balance));
    return points;
}

// What an occurrence does to the balance charted, in the month it counts in:
// an overdue one counts today. For every asset a transfer nets to nothing.
MonthChange change_of(const DueOccurrence& d, std::optional<int64_t> sisan_id, int64_t today) {
    const rcdSchedule& s = d.schedule;
    const DateParts when = date_of_number(std::max(d.occurrence.due, today));
    MonthChange c{when.nen, when.tuki, 0, 0, 1};
    const bool out = !sisan_id || s.SisanId == sisan_id;
    if (s.SyubetuNo == kind_sisyutu && out) c.minus = s.Kingaku;
    if (s.SyubetuNo == kind_syuunyuu && out) c.plus = s.Kingaku;
    if (s.SyubetuNo == kind_idou_sisyutu && sisan_id) {
        if (s.SisanId == sisan_id) c.minus = s.Kingaku;
        if (s.IdouSisanId == sisan_id) c.plus = s.Kingaku;
    }
    return c;
}

// A bill's payment moves its amount from the bank to the card on its
// payment day, an overdue one today.
MonthChange change_of(const DueCardBill& b, std::optional<int64_t> sisan_id, int64_t today) {
    const DateParts when = date_of_number(std::max(b.bill.payment_day, today));
    MonthChange c{when.nen, when.tuki, 0, 0, 1};
    if (sisan_id == b.bank_id) c.minus = b.bill.amount;
    if (sisan_id == b.card_id) c.plus = b.bill.amount;
    return c;
}

int64_t last_day_ahead(int64_t current) {
    const MonthEnd last = month_end_at(current + kForecastMonths, 0);
    return date_number(last.year, last.month, days_in_month(last.year, last.month));
}

}  // namespace

std::vector<MonthEnd> months_ahead(const MonthEnd& from, const std::vector<MonthChange>& changes) {
    const int64_t first = month_index(from.year, from.month) + 1;
    std::vector<MonthEnd> out;
    int64_t balance = from.balance;
    for (int64_t m = first; m < first + kForecastMonths; ++m) {
        for (const MonthChange& c : changes) {
            const int64_t at = std::max(first, month_index(c.Nen, c.Tuki));
            if (at != m) continue;
            balance = wrapping_balance_after(balance, kind_syuunyuu, c.plus);
            balance = wrapping_balance_after(balance, kind_sisyutu, c.minus);
        }
        out.push_back(month_end_at(m, balance));
    }
    return out;
}

AssetHistory read_asset_history(TallendoSQL& store, std::optional<int64_t> sisan_id,
                                int64_t today) {
    AssetHistory out;
    out.sisan_id = sisan_id;
    const int64_t opening = opening_of(store, sisan_id, out.name);
    std::vector<MonthChange> changes = store.read_month_changes(sisan_id);
    const DateParts now = date_of_number(today);
    const int64_t current = month_index(now.nen, now.tuki);
    const std::vector<DueOccurrence> due = occurrences_ahead(store, last_day_ahead(current));
    const std::vector<DueCardBill> bills =
        read_card_bills_ahead(store, today, last_day_ahead(current));
    if (due.empty() && bills.empty()) {
        out.points = month_ends(opening, changes);
        return out;
    }
    // The entries dated after today's month join the occurrences ahead.
    const auto later = std::stable_partition(changes.begin(), changes.end(), [&](const auto& c) {
        return month_index(c.Nen, c.Tuki) <= current;
    });
    std::vector<MonthChange> ahead(later, changes.end());
    changes.erase(later, changes.end());
    for (const DueOccurrence& d : due) ahead.push_back(change_of(d, sisan_id, today));
    for (const DueCardBill& b : bills) ahead.push_back(change_of(b, sisan_id, today));
    out.points = points_to(opening, changes, current);
    out.forecast = months_ahead(out.points.back(), ahead);
    return out;
}
