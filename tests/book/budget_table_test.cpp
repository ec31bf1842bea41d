// The budget window's figures against a real book: 実績 against plain SQL
// over the named month's dates, the budgets a month resolves to, carry-over
// through an overspent month and a month without a budget, the totals and
// the pace line; and a book that never had a budget left byte for byte.
#include "book/budget_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "book/budget_ops.h"
#include "himoku_book.h"
#include "text/entry_date.h"

namespace {

// An expense or income of `kind` on 財布, written by another program.
std::string entry_row(int64_t id, int64_t date, int64_t kind, int64_t himoku, int64_t kingaku) {
    // Items holds the date both as text and as separate year, month and day, so the number is
    // taken apart to fill all four columns alike.
    const DateParts d = date_of_number(date);
    return "INSERT INTO Items VALUES (" + std::to_string(id) + ", '" +
           hizuke_text(d.nen, d.tuki, d.hi) + "', " + std::to_string(d.nen) + ", " +
           std::to_string(d.tuki) + ", " + std::to_string(d.hi) + ", 1, " + std::to_string(kind) +
           ", " + std::to_string(himoku) + ", NULL, -1, " + std::to_string(kingaku) + ", '');";
}

// The result refers into the page passed in, so the table it belongs to must outlive it. A missing
// row throws and ends the test instead of returning something to compare.
const BudgetLine& line_of(const BudgetPage& page, int64_t id) {
    for (const BudgetLine& l : page.lines) {
        if (l.himoku_id == id) return l;
    }
    throw std::runtime_error("no line " + std::to_string(id));
}

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class BudgetTableTest : public HimokuBookTest {
  protected:
    void SetUp() override { open(kCategoryRows); }

    // Entries on the days around the 25th and the months' ends, of both
    // kinds on expense and income rows, and transfers, from November 2025
    // to January 2027.
    void add_entries() {
        std::string rows;
        int64_t id = 100;
        // The dates come in pairs on either side of a possible boundary, such as the 24th and
        // 25th, or a month's last day and the next 1st.
        for (int64_t date :
             {20251124, 20251125, 20251130, 20251224, 20251225, 20251231, 20260101, 20260124,
              20260125, 20260131, 20260201, 20260224, 20260225, 20260228, 20260301, 20260324,
              20260325, 20261224, 20261225, 20261231, 20270101, 20270124, 20270125}) {
            // The amount depends on the date, 224 on 24 November and 225 on the 25th, so taking in
            // one day for another at a boundary changes the sum.
            rows += entry_row(id++, date, kind_sisyutu, 11, 100 + date % 1000);
            rows += entry_row(id++, date, kind_sisyutu, 12, 7 * (date % 100));
            rows += entry_row(id++, date, kind_sisyutu, 21, 10000);
            rows += entry_row(id++, date, kind_syuunyuu, 31, 250000);
            // An income booked on an expense row: counted on no expense line.
            rows += entry_row(id++, date, kind_syuunyuu, 12, 3);
        }
        book().exec("BEGIN;" + rows + "COMMIT;");
    }

    // The reference the table is held against: it builds the same date number from the three
    // columns, includes both ends of the span, and gives 0 when no entry matches.
    int64_t plain_sum(int64_t himoku, int64_t kind, const DateSpan& span) const {
        return book().count("SELECT coalesce(sum(Kingaku), 0) FROM Items WHERE HimokuNo = " +
                            std::to_string(himoku) + " AND SyubetuNo = " + std::to_string(kind) +
                            " AND Nen * 10000 + Tuki * 100 + Hi BETWEEN " +
                            std::to_string(span.first) + " AND " + std::to_string(span.last));
    }
};

// The book's two settings and the period to read: a named month, or with the flag set, the whole
// budget year that month falls in.
struct PeriodCase {
    const char* name;
    int64_t start_day;
    int64_t year_start;
    BudgetPeriod period;
};

void PrintTo(const PeriodCase& c, std::ostream* os) {
    *os << c.name;
}

class BudgetSums : public CaseTable<BudgetTableTest, PeriodCase> {};

TEST_P(BudgetSums, AreWhatPlainSqlSumsOverThePeriodsDates) {
    const PeriodCase& c = GetParam();
    add_entries();
    set_start_day(store(), c.start_day);
    set_year_start(store(), c.year_start);
    const BudgetTable t = read_budget_table(store(), c.period, 20200101);
    const BookCalendar calendar{c.start_day, c.year_start};
    // Any month can stand for its year: December 2026 with an April start means budget year 2026,
    // which for the 25th runs from 25 March 2026 to 24 March 2027.
    const DateSpan span =
        c.period.whole_year
            ? dates_of_budget_year(calendar, budget_year_of(calendar, c.period.month))
            : dates_of(calendar, c.period.month);
    EXPECT_EQ(t.dates.first, span.first);
    EXPECT_EQ(t.dates.last, span.last);
    for (int64_t id : {11, 12, 21}) {
        EXPECT_EQ(line_of(t.expense, id).figures.actual, plain_sum(id, kind_sisyutu, span)) << id;
    }
    EXPECT_EQ(line_of(t.income, 31).figures.actual, plain_sum(31, kind_syuunyuu, span));
    // 食費 has no entries of its own here, so its actual amount has to be the sum of its two
    // subcategories.
    EXPECT_EQ(line_of(t.expense, 10).figures.actual,
              plain_sum(11, kind_sisyutu, span) + plain_sum(12, kind_sisyutu, span));
    // Each subcategory enters once; adding up all lines of the page would count it again through
    // its category.
    EXPECT_EQ(t.expense.total.actual, plain_sum(11, kind_sisyutu, span) +
                                          plain_sum(12, kind_sisyutu, span) +
                                          plain_sum(21, kind_sisyutu, span));
    // Guards against a test that passes because both sides found nothing.
    EXPECT_GT(t.expense.total.actual, 0);
}

// For the 25th, March 2026 must take in the entries of 25 and 28 February and 1 and 24 March, and
// leave out those of 24 February and 25 March.
INSTANTIATE_TEST_SUITE_P(
    Periods, BudgetSums,
    ::testing::Values(PeriodCase{"CalendarMonth", 1, 1, {{2026, 1}, false}},
                      PeriodCase{"PayDayAcrossTheYearsEnd", 25, 1, {{2026, 1}, false}},
                      PeriodCase{"PayDayFebruary", 25, 1, {{2026, 3}, false}},
                      PeriodCase{"Day28", 28, 1, {{2026, 3}, false}},
                      PeriodCase{"CalendarYear", 1, 1, {{2026, 5}, true}},
                      PeriodCase{"PayDayYear", 25, 1, {{2026, 5}, true}},
                      PeriodCase{"FiscalYear", 25, 4, {{2026, 12}, true}}),
    case_name);

TEST_F(BudgetTableTest, ACategorysBudgetIsItsOwnElseItsSubcategoriesSum) {
    set_budget(store(), 11, {2026, 1}, BudgetScope::from_this_month, "30000");
    set_budget(store(), 12, {2026, 1}, BudgetScope::from_this_month, "20000");
    set_budget(store(), 21, {2026, 1}, BudgetScope::from_this_month, "80000");
    set_budget(store(), 20, {2026, 1}, BudgetScope::from_this_month, "90000");
    // Reads February although the budgets were set in January, so they also have to run on into
    // the next month.
    const BudgetTable t = read_budget_table(store(), {{2026, 2}, false}, 20200101);
    // 食費 has no budget of its own and shows 30,000 + 20,000, marked as derived. 住居 has 90,000 of
    // its own, which stands in place of the 80,000 on 家賃.
    EXPECT_EQ(line_of(t.expense, 10).figures.budget, 50000);
    EXPECT_TRUE(line_of(t.expense, 10).figures.derived);
    EXPECT_EQ(line_of(t.expense, 20).figures.budget, 90000);
    EXPECT_FALSE(line_of(t.expense, 20).figures.derived);
    // Categories alone: no budget counted twice.
    EXPECT_EQ(t.expense.total.budget, 140000);
    // With no budget on any income row the total is unset, not 0.
    EXPECT_FALSE(t.income.total.budget);
    // Lines in display order, each category before its subcategories, fixed rows too.
    std::vector<int64_t> ids;
    for (const BudgetLine& l : t.expense.lines) ids.push_back(l.himoku_id);
    EXPECT_THAT(ids, ::testing::ElementsAre(1, 2, 10, 11, 12, 20, 21));
}

TEST_F(BudgetTableTest, TheYearAddsTheMonthsBudgetsWithoutCarryOver) {
    set_budget(store(), 11, {2026, 1}, BudgetScope::from_this_month, "1000");
    set_budget(store(), 11, {2026, 6}, BudgetScope::this_month_only, "5000");
    set_budget(store(), 11, {2026, 10}, BudgetScope::from_this_month, "2000");
    set_carry(store(), 11, {2026, 1}, true);
    const BudgetTable t = read_budget_table(store(), {{2026, 3}, true}, 20200101);
    // January to May and July to September are the eight months at 1,000, June has its own 5,000,
    // and October to December have 2,000 each: 19,000 in all.
    EXPECT_EQ(line_of(t.expense, 11).figures.budget, 8 * 1000 + 5000 + 3 * 2000);
    // Stays 0 although the row is ticked from January, as the whole year already contains what one
    // month hands to the next.
    EXPECT_EQ(line_of(t.expense, 11).figures.carried, 0);
    EXPECT_EQ(t.months.size(), 12u);
}

// What 外食 must show in one month; an empty optional means no budget, and then no remaining amount
// either.
struct CarryMonth {
    BookMonth month;
    std::optional<int64_t> budget;
    int64_t carried;
    std::optional<int64_t> remaining;
    bool over;
};

TEST_F(BudgetTableTest, CarryOverRunsThroughAnOverspentMonthAndStartsAgainAfterAMonthWithout) {
    // 外食: 10,000 a month from January, ticked; nothing in April.
    book().exec(entry_row(100, 20260110, kind_sisyutu, 11, 8000) +
                entry_row(101, 20260210, kind_sisyutu, 11, 13000) +
                entry_row(102, 20260310, kind_sisyutu, 11, 4000) +
                entry_row(103, 20260410, kind_sisyutu, 11, 500) +
                entry_row(104, 20260510, kind_sisyutu, 11, 9000) +
                entry_row(105, 20251210, kind_sisyutu, 11, 1));
    // The budget begins a month before the tick, so that the 9,999 left over in December can be
    // seen not to reach January.
    set_budget(store(), 11, {2025, 12}, BudgetScope::from_this_month, "10000");
    set_carry(store(), 11, {2026, 1}, true);
    // Has to follow the set_budget above, which would replace a later month's own setting.
    remove_budget(store(), 11, {2026, 4}, BudgetScope::this_month_only);
    // Each remaining amount is budget plus carried less spent, and becomes the next month's
    // carried: February 10,000 + 2,000 - 13,000 = -1,000, then March 10,000 - 1,000 - 4,000 =
    // 5,000. April has no budget, so that 5,000 ends there and May begins at 0.
    const std::vector<CarryMonth> expected{
        {{2025, 12}, 10000, 0, 9999, false},  // before the tick
        {{2026, 1}, 10000, 0, 2000, false},   // the first ticked month starts at 0
        {{2026, 2}, 10000, 2000, -1000, true},
        {{2026, 3}, 10000, -1000, 5000, false},
        {{2026, 4}, {}, 0, {}, false},
        {{2026, 5}, 10000, 0, 1000, false},  // starts again after the month without
        {{2026, 6}, 10000, 1000, 11000, false},
    };
    // Each month is read by itself, so the carried amount must be worked out from the months
    // before it without relying on an earlier read.
    for (const CarryMonth& e : expected) {
        const BudgetTable t = read_budget_table(store(), {e.month, false}, 20200101);
        const BudgetLine& l = line_of(t.expense, 11);
        EXPECT_EQ(l.figures.budget, e.budget) << e.month.key();
        EXPECT_EQ(l.figures.carried, e.carried) << e.month.key();
        EXPECT_EQ(l.figures.remaining, e.remaining) << e.month.key();
        EXPECT_EQ(l.figures.over, e.over) << e.month.key();
        // The tick is in force from January 2026 on, April included, even though nothing is
        // carried there.
        EXPECT_EQ(l.carry, e.month.key() >= 202601) << e.month.key();
    }
}

// An amount spent on 外食, the day taken as today, and the pace expected; nullopt when today lies
// outside the month shown.
struct PaceCase {
    const char* name;
    int64_t spent;
    int64_t today;
    std::optional<BudgetPace> pace;
};

void PrintTo(const PaceCase& c, std::ostream* os) {
    *os << c.name;
}

class Pace : public CaseTable<BudgetTableTest, PaceCase> {};

TEST_P(Pace, SharesWhatIsLeftOverTheDaysLeftOrSaysTheOverspending) {
    const PaceCase& c = GetParam();
    // Dated 2 December, yet it counts in the case where today is the 1st: the pace uses all of the
    // month's entries, not just those up to today.
    book().exec(entry_row(100, 20261202, kind_sisyutu, 11, c.spent));
    // Together with 住居's 1,000 the month has 101,000, and the pace is reckoned on that total.
    set_budget(store(), 10, {2026, 1}, BudgetScope::from_this_month, "100000");
    set_budget(store(), 20, {2026, 1}, BudgetScope::from_this_month, "1000");
    const BudgetTable t = read_budget_table(store(), {{2026, 12}, false}, c.today);
    // Stops here if just one side has a pace, so the dereferences below have a value on both.
    ASSERT_EQ(t.pace.has_value(), c.pace.has_value());
    if (!c.pace) return;
    EXPECT_EQ(t.pace->days_left, c.pace->days_left);
    EXPECT_EQ(t.pace->per_day, c.pace->per_day);
    EXPECT_EQ(t.pace->overspent, c.pace->overspent);
}

// What is left is shared over the days including today and rounded down: (101,000 - 1) / 3 gives
// 33,666. Having spent 102,500 leaves nothing per day and an overspending of 1,500.
INSTANTIATE_TEST_SUITE_P(
    Days, Pace,
    ::testing::Values(PaceCase{"FirstDay", 1000, 20261201, BudgetPace{31, 100000 / 31, 0}},
                      PaceCase{"LastDay", 1000, 20261231, BudgetPace{1, 100000, 0}},
                      PaceCase{"RoundedDown", 1, 20261229, BudgetPace{3, 33666, 0}},
                      PaceCase{"Overspent", 102500, 20261215, BudgetPace{17, 0, 1500}},
                      PaceCase{"AnotherMonth", 1000, 20261101, std::nullopt}),
    case_name);

// A stored budget holds the name of its row besides its Id, and it counts only while a row with
// that Id still has that name.
TEST_F(BudgetTableTest, BudgetsOfARowAnotherProgramDeletedOrReusedAreSkippedAndToldOnce) {
    set_budget(store(), 11, {2026, 1}, BudgetScope::from_this_month, "3000");
    set_budget(store(), 12, {2026, 1}, BudgetScope::from_this_month, "4000");
    set_budget(store(), 12, {2026, 2}, BudgetScope::this_month_only, "4500");
    // Makes the three mismatches: Id 11 has no row any more, Id 12 has another name than its
    // budgets, and Id 99 had no row to begin with.
    book().exec(
        "DELETE FROM Himoku WHERE Id = 11; UPDATE Himoku SET Namae = '外食費' WHERE Id = 12;"
        "INSERT INTO Budget VALUES (99, 202601, 0, 700, '旅行');");
    const BudgetTable t = read_budget_table(store(), {{2026, 2}, false}, 20200101);
    // 自炊 has two stored budgets but is named once. The order of the names is left open.
    EXPECT_THAT(t.skipped, ::testing::UnorderedElementsAre("外食", "自炊", "旅行"));
    EXPECT_FALSE(line_of(t.expense, 12).figures.budget);
    EXPECT_FALSE(t.expense.total.budget);
}

TEST_F(BudgetTableTest, ATickFollowsItsRowsRenameButNotAnotherRowGivenItsId) {
    set_budget(store(), 11, {2026, 1}, BudgetScope::from_this_month, "100");
    set_carry(store(), 11, {2026, 1}, true);
    // A rename through the book's own operation takes the tick along, unlike the plain UPDATE
    // further down.
    rename_subcategory(store(), 11, "外食費");
    EXPECT_TRUE(
        line_of(read_budget_table(store(), {{2026, 2}, false}, 20200101).expense, 11).carry);
    // Another program deletes the row and the book gives its Id out again.
    book().exec("UPDATE Himoku SET Namae = '旅行' WHERE Id = 11;");
    // Gives the row under its new name a budget, so that a carried amount of 0 is not just the
    // result of having none.
    set_budget(store(), 11, {2026, 1}, BudgetScope::from_this_month, "100");
    const BudgetTable t = read_budget_table(store(), {{2026, 2}, false}, 20200101);
    EXPECT_FALSE(line_of(t.expense, 11).carry);
    EXPECT_EQ(line_of(t.expense, 11).figures.carried, 0);
}

TEST(UntouchedBook, StaysByteForByteAfterTheBudgetsAreRead) {
    StoreOnBook s{kCategoryRows};
    // Closes the first store before the bytes are taken, so that nothing it still has to write can
    // fall between the two readings.
    s.store.reset();
    const std::string before = file_bytes(s.book.db_path());
    {
        FakeStoreUi ui;
        TallendoSQL store(ui, s.book.db_path());
        // Reads a month and a whole year, as both have to manage without the budget tables.
        for (bool year : {false, true}) {
            const BudgetTable t = read_budget_table(store, {{2021, 7}, year}, 20210709);
            EXPECT_EQ(line_of(t.expense, 11).figures.actual, 1000);
        }
    }
    // The second store went out of scope above, so the comparison also covers whatever closing it
    // might write.
    EXPECT_EQ(file_bytes(s.book.db_path()), before);
    EXPECT_EQ(s.book.count("SELECT count(*) FROM sqlite_master WHERE name LIKE 'Budget%'"), 0);
}

}  // namespace
