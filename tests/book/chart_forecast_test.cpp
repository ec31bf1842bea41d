// 資産の推移's months ahead on a real book: the written entries up to today's
// month, then the entries dated later and every occurrence neither written
// nor skipped, an overdue one counted today; paused schedules and kept
// occurrences count nothing, and a transfer moves money between the assets
// but not their total. Once every occurrence is written as it falls due, the
// plain history reaches the same month ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "book/card_bills.h"
#include "book/chart_figures.h"
#include "book/schedule_due.h"
#include "book/schedule_ops.h"
#include "himoku_book.h"

namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr int64_t kToday = 20261218;

ScheduleInput monthly(const char* bikou, int64_t kind, int64_t sisan, int64_t target,
                      const char* kingaku, int64_t day, int64_t start) {
    ScheduleInput in;
    in.bikou = bikou;
    in.kind = kind;
    in.sisan_id = sisan;
    in.target_id = target;
    in.kingaku_text = kingaku;
    in.rule.repeat = Repeat::monthly;
    in.rule.day = day;
    in.rule.start = start;
    return in;
}

std::string text_of(const MonthEnd& m) {
    return std::to_string(m.year) + "/" + std::to_string(m.month) + "=" + std::to_string(m.balance);
}

std::vector<std::string> texts_of(const std::vector<MonthEnd>& points) {
    std::vector<std::string> out;
    for (const MonthEnd& m : points) out.push_back(text_of(m));
    return out;
}

// The occurrence of schedule `id` in `period`, as the due list offers it.
DueWrite occurrence_of(TallendoSQL& store, int64_t id, int64_t period, int64_t date) {
    for (const DueOccurrence& d : occurrences_ahead(store, 20271231)) {
        if (d.schedule.Id == id && d.occurrence.period == period) {
            return {id,
                    period,
                    d.occurrence.anchor,
                    date,
                    std::to_string(d.schedule.Kingaku),
                    d.schedule.Bikou};
        }
    }
    ADD_FAILURE() << "no occurrence " << id << " " << period;
    return {};
}

// 財布 (1, 199,000) and 銀行 (2, 1,000), their entries in July 2021. Rent
// of 80,000 from 財布 on the 27th (the bank day before) since November, its
// November skipped; a salary of 250,000 into 銀行 on the 25th since
// December, January's written early on Jan 5; 10,000 moved from 銀行 to
// 財布 on the 1st, three times from January; 5,000 of lunch, paused.
class ChartForecast : public HimokuBookTest {
  protected:
    void SetUp() override {
        open(kCategoryRows);
        ScheduleInput rent = monthly("家賃", 1, 1, 21, "80000", 27, 20261101);
        rent.rule.shift = HolidayShift::before;
        rent_ = create_schedule(store(), rent, 20261101);
        const int64_t salary =
            create_schedule(store(), monthly("給料", 2, 2, 31, "250000", 25, 20261201), 20261201);
        ScheduleInput savings = monthly("貯金", 3, 2, 1, "10000", 1, 20270101);
        savings.rule.end = ScheduleEnd::after_count;
        savings.rule.count = 3;
        create_schedule(store(), savings, 20261201);
        const int64_t lunch =
            create_schedule(store(), monthly("昼", 1, 1, 11, "5000", 10, 20261201), 20261201);
        set_schedule_paused(store(), lunch, true);
        skip_due(store(), {{rent_, 202611, 20261127}});
        write_due(store(), {occurrence_of(store(), salary, 202701, 20270105)});
        ASSERT_THAT(violations(), IsEmpty());
    }
    int64_t rent_ = 0;
};

TEST_F(ChartForecast, TheMonthsAheadFollowEveryOpenOccurrenceOnceEachAsset) {
    const struct {
        std::optional<int64_t> sisan_id;
        int64_t today_balance;       // December 2026, written entries only
        std::vector<int64_t> ahead;  // January to December 2027
    } cases[] = {
        // December's rent and salary, overdue or still to come, count in
        // January with January's own; the salary written on Jan 5 counts once.
        {std::nullopt,
         200000,
         {540000, 710000, 880000, 1050000, 1220000, 1390000, 1560000, 1730000, 1900000, 2070000,
          2240000, 2410000}},
        {1,
         199000,
         {49000, -21000, -91000, -171000, -251000, -331000, -411000, -491000, -571000, -651000,
          -731000, -811000}},
        {2,
         1000,
         {491000, 731000, 971000, 1221000, 1471000, 1721000, 1971000, 2221000, 2471000, 2721000,
          2971000, 3221000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sisan_id.value_or(0));
        const AssetHistory h = read_asset_history(store(), c.sisan_id, kToday);
        // July 2021 to today's month, carried on without entries.
        ASSERT_EQ(h.points.size(), 66u);
        EXPECT_EQ(text_of(h.points.front()), "2021/7=" + std::to_string(h.points.front().balance));
        EXPECT_EQ(text_of(h.points.back()), "2026/12=" + std::to_string(c.today_balance));
        std::vector<std::string> expected;
        for (size_t m = 0; m < c.ahead.size(); ++m)
            expected.push_back(text_of({2027, static_cast<int>(m) + 1, c.ahead[m]}));
        EXPECT_THAT(texts_of(h.forecast), ElementsAreArray(expected));
    }
}

TEST_F(ChartForecast, WrittenAsTheyFallDueTheHistoryReachesTheForecast) {
    std::vector<AssetHistory> forecasts;
    for (std::optional<int64_t> id :
         {std::optional<int64_t>{}, std::optional<int64_t>{1}, std::optional<int64_t>{2}}) {
        forecasts.push_back(read_asset_history(store(), id, kToday));
    }
    // Every open occurrence of the year ahead written, the overdue ones today.
    std::vector<DueWrite> rows;
    for (const DueOccurrence& d : occurrences_ahead(store(), 20271231)) {
        rows.push_back({d.schedule.Id, d.occurrence.period, d.occurrence.anchor,
                        std::max(d.occurrence.due, kToday), std::to_string(d.schedule.Kingaku),
                        d.schedule.Bikou});
    }
    write_due(store(), rows);
    for (const AssetHistory& f : forecasts) {
        SCOPED_TRACE(f.sisan_id.value_or(0));
        const AssetHistory plain = read_asset_history(store(), f.sisan_id);
        ASSERT_GE(plain.points.size(), f.forecast.size());
        const std::vector<MonthEnd> last(plain.points.end() - 12, plain.points.end());
        EXPECT_THAT(texts_of(last), ElementsAreArray(texts_of(f.forecast)));
    }
}

TEST_F(ChartForecast, NothingAheadDrawsTheHistoryAsBefore) {
    // Every schedule paused: the points are the written ones, no forecast,
    // even with an entry written past today's month.
    for (const ScheduleRow& r : read_schedule_rows(store()))
        set_schedule_paused(store(), r.schedule.Id, true);
    for (std::optional<int64_t> id : {std::optional<int64_t>{}, std::optional<int64_t>{2}}) {
        const AssetHistory with_today = read_asset_history(store(), id, kToday);
        EXPECT_THAT(with_today.forecast, IsEmpty());
        EXPECT_THAT(texts_of(with_today.points),
                    ElementsAreArray(texts_of(read_asset_history(store(), id).points)));
        EXPECT_EQ(with_today.points.back().year * 100 + with_today.points.back().month, 202701);
    }
}

TEST(MonthsAhead, StartAfterTheMonthAndCountEarlierChangesInTheFirst) {
    const struct {
        const char* what;
        std::vector<MonthChange> changes;
        std::vector<std::string> expected;  // the first three and the last
    } cases[] = {
        {"nothing changes", {}, {"2027/1=1000", "2027/2=1000", "2027/3=1000", "2027/12=1000"}},
        {"in and out in one month",
         {{2027, 2, 500, 200}},
         {"2027/1=1000", "2027/2=1300", "2027/3=1300", "2027/12=1300"}},
        {"overdue and this month's count in the first",
         {{2026, 3, 0, 100}, {2026, 12, 0, 10}, {2027, 1, 1, 0}},
         {"2027/1=891", "2027/2=891", "2027/3=891", "2027/12=891"}},
        {"after the last month: left out",
         {{2027, 12, 5, 0}, {2028, 1, 0, 999}},
         {"2027/1=1000", "2027/2=1000", "2027/3=1000", "2027/12=1005"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<MonthEnd> ahead = months_ahead({2026, 12, 1000}, c.changes);
        ASSERT_EQ(ahead.size(), static_cast<size_t>(kForecastMonths));
        EXPECT_THAT((std::vector<std::string>{text_of(ahead[0]), text_of(ahead[1]),
                                              text_of(ahead[2]), text_of(ahead.back())}),
                    ElementsAreArray(c.expected));
    }
}

// 銀行 (1) pays Aカード (2), closing the 15th and paid the 10th of next month
// on the next bank day: the 2026-11-16 to 12-15 bill of 5,000 less a refund
// of 1,000 on 2027-01-12, the open period's 700 and 300 (dated ahead, on Jan
// 5) on 2027-02-10. No schedule.
const char* const kCardRows =
    "INSERT INTO Himoku VALUES (10, 1, '食費', 10, 1, 3, 0), (11, 1, '外食', 10, 0, 3, 1),"
    " (30, 2, '給与', 30, 1, 5, 0), (31, 2, '給料', 30, 0, 5, 1);"
    "INSERT INTO Sisan VALUES (1, '銀行', 500000, 500000), (2, 'Aカード', 0, -5000);"
    "INSERT INTO Items VALUES"
    " (1, '2026/11/20', 2026, 11, 20, 2, 1, 11, NULL, -1, 5000, ''),"
    " (2, '2026/12/1', 2026, 12, 1, 2, 2, 31, NULL, -1, 1000, '返品'),"
    " (3, '2026/12/16', 2026, 12, 16, 2, 1, 11, NULL, -1, 700, ''),"
    " (4, '2027/1/5', 2027, 1, 5, 2, 1, 11, NULL, -1, 300, '');";

class CardForecast : public HimokuBookTest {
  protected:
    void SetUp() override { arrange(); }

    void arrange() {
        open(kCardRows);
        set_card_cycle(store(), 2, {{15, 10, 1, HolidayShift::after}, 1}, 20261101);
    }
};

TEST_F(CardForecast, TheBillsMoveTheirAmountsFromTheBankToTheCardOnTheirPaymentDays) {
    const struct {
        const char* what;
        int64_t today;
        bool paid;  // the closed bill paid on its day
        std::optional<int64_t> sisan_id;
        const char* last;                   // today's month
        std::vector<std::string> expected;  // the first three and the last
    } cases[] = {
        // January pays the closed bill; February the open period's 1,000,
        // its 300 dated ahead taken off the card in January.
        {"the bank",
         20261218,
         false,
         1,
         "2026/12=500000",
         {"2027/1=496000", "2027/2=495000", "2027/3=495000", "2027/12=495000"}},
        {"the card",
         20261218,
         false,
         2,
         "2026/12=-4700",
         {"2027/1=-1000", "2027/2=0", "2027/3=0", "2027/12=0"}},
        {"all assets: the payments net to nothing",
         20261218,
         false,
         std::nullopt,
         "2026/12=495300",
         {"2027/1=495000", "2027/2=495000", "2027/3=495000", "2027/12=495000"}},
        // Paid on its day, the payment is an entry ahead and the bill is
        // counted no more: the same months.
        {"the bank, the bill paid",
         20261218,
         true,
         1,
         "2026/12=500000",
         {"2027/1=496000", "2027/2=495000", "2027/3=495000", "2027/12=495000"}},
        {"the card, the bill paid",
         20261218,
         true,
         2,
         "2026/12=-4700",
         {"2027/1=-1000", "2027/2=0", "2027/3=0", "2027/12=0"}},
        // Both closed and unpaid, the overdue one counted today: in the
        // first month ahead.
        {"the bank, a bill overdue",
         20270120,
         false,
         1,
         "2027/1=500000",
         {"2027/2=495000", "2027/3=495000", "2027/4=495000", "2028/1=495000"}},
        {"the card, a bill overdue",
         20270120,
         false,
         2,
         "2027/1=-5000",
         {"2027/2=0", "2027/3=0", "2027/4=0", "2028/1=0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        arrange();
        if (c.paid) write_card_payment(store(), {2, 20261215, 20270112, "4000", ""}, c.today);
        const AssetHistory h = read_asset_history(store(), c.sisan_id, c.today);
        ASSERT_FALSE(h.points.empty());
        EXPECT_EQ(text_of(h.points.back()), c.last);
        ASSERT_EQ(h.forecast.size(), static_cast<size_t>(kForecastMonths));
        EXPECT_THAT((std::vector<std::string>{text_of(h.forecast[0]), text_of(h.forecast[1]),
                                              text_of(h.forecast[2]), text_of(h.forecast.back())}),
                    ElementsAreArray(c.expected));
    }
}

TEST_F(CardForecast, ABillPaidFromAnAssetGoneCountsNothing) {
    // The bank deleted by another program's hand: the cycle stays, the
    // bill has no bank to be paid from.
    book().exec("DELETE FROM Sisan WHERE Id = 1; DELETE FROM Items WHERE SisanNo = 1");
    const AssetHistory h = read_asset_history(store(), 2, 20261218);
    EXPECT_THAT(h.forecast, IsEmpty());
}

}  // namespace
