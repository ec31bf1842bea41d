// The budget operations against a real book: what each leaves stored and
// what months it gives a budget, the refusals, undo and redo of each, the
// category deletions and merges that carry the budgets along, and a kill in
// the middle of a budget write.
#include "book/budget_ops.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>

#include "book/budget_table.h"
#include "book/undo_history.h"
#include "himoku_book.h"
#include "kill_now.h"

namespace {

using ::testing::ElementsAre;

// Every row of our own tables as text; empty for a book without them.
std::string budget_rows(const TempBook& book) {
    // Reads through a connection of its own rather than the store's, so the text shows what has
    // reached the book.
    SQLite::Database db = book.open();
    std::string out;
    // The ORDER BY fixes the order of the rows, so two dumps can be compared as plain strings.
    for (const char* sql : {"SELECT * FROM Budget ORDER BY HimokuId, Month, Scope",
                            "SELECT * FROM BudgetCarry ORDER BY HimokuId, Month",
                            "SELECT * FROM BookSetting ORDER BY Name"}) {
        // Cuts the table's name out of the query: "SELECT * FROM " is 14 characters long and the
        // name ends at " ORDER". A query added to the list must keep this form. A missing table is
        // passed over, as preparing a query on it would throw.
        if (!db.tableExists(std::string(sql).substr(14, std::string(sql).find(" ORDER") - 14))) {
            continue;
        }
        SQLite::Statement q(db, sql);
        while (q.executeStep()) {
            for (int i = 0; i < q.getColumnCount(); ++i) {
                // A NULL is spelled out so that it does not look the same as an empty text.
                out += q.getColumn(i).isNull() ? std::string("NULL") : q.getColumn(i).getString();
                out += '\t';
            }
            out += '\n';
        }
        // Written for a table that exists even when it has no rows, so an empty table and a
        // missing one give different texts.
        out += "--\n";
    }
    return out;
}

// The budget of row `id` in each month from 2026年1月 to 2026年8月, -1 for none.
std::vector<int64_t> budgets_by_month(TallendoSQL& store, int64_t id) {
    // A row that is on neither page adds nothing, so its result is shorter than eight entries and
    // matches no expected list, whereas a row that is there without a budget gives -1 each time.
    std::vector<int64_t> out;
    for (int64_t m = 1; m <= 8; ++m) {
        // The day passed as today lies years before the months read; it bears on the pace line,
        // not on a month's budget.
        const BudgetTable t = read_budget_table(store, {{2026, m}, false}, 20200101);
        for (const BudgetPage* page : {&t.expense, &t.income}) {
            for (const BudgetLine& l : page->lines) {
                // -1 can stand for no budget because a negative amount is refused, while 0 is a
                // real budget.
                if (l.himoku_id == id) out.push_back(l.figures.budget.value_or(-1));
            }
        }
    }
    return out;
}

// Binary mode hands over the bytes as they are stored, which a comparison byte for byte needs.
std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// 外食 (11): 1,000 from January, 2,000 from April, 5,000 in June only.
void arrange_budgets(TallendoSQL& store) {
    // The calls must stay in the order of their months: a budget from a month on replaces what is
    // set for later months, so setting January last would wipe out April and June.
    set_budget(store, 11, {2026, 1}, BudgetScope::from_this_month, "1000");
    set_budget(store, 11, {2026, 4}, BudgetScope::from_this_month, "2000");
    // Full-width digits on purpose: the amount is read as 5000, as the expected lists show.
    set_budget(store, 11, {2026, 6}, BudgetScope::this_month_only, "５０００");
}

// One operation and the eight monthly budgets it must leave on 外食, starting from what
// arrange_budgets sets.
struct OpCase {
    const char* name;
    Operation op;
    std::vector<int64_t> months;  // 外食's budget, January to August
};

void PrintTo(const OpCase& c, std::ostream* os) {
    *os << c.name;
}

class BudgetOps : public CaseTable<HimokuBookTest, OpCase> {
  protected:
    void SetUp() override { open(kCategoryRows); }
};

TEST_P(BudgetOps, GiveEachMonthItsBudgetAndUndoRedoAsOneAction) {
    const OpCase& c = GetParam();
    arrange_budgets(store());
    // Checks the starting point first, so that a wrong arrangement stops the case here and is not
    // taken for a fault of the operation.
    ASSERT_THAT(budgets_by_month(store(), 11),
                ElementsAre(1000, 1000, 1000, 2000, 2000, 5000, 2000, 2000));
    // Created after the arrangement, so that the operation is the one action it can undo;
    // can_undo() being false after a single undo relies on this.
    UndoHistory history(store());
    const std::string before = budget_rows(book());
    c.op(store());
    EXPECT_EQ(budgets_by_month(store(), 11), c.months);
    const std::string after = budget_rows(book());
    EXPECT_EQ(history.undo_text(), std::string("元に戻す：") + kBudgetActionLabel);
    ASSERT_EQ(history.undo(), UndoHistory::Outcome::done);
    // Compares the stored rows, not just the budgets shown: different rows could show the same
    // eight amounts.
    EXPECT_EQ(budget_rows(book()), before);
    EXPECT_FALSE(history.can_undo());
    ASSERT_EQ(history.redo(), UndoHistory::Outcome::done);
    EXPECT_EQ(budget_rows(book()), after);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, BudgetOps,
    ::testing::Values(OpCase{"FromThisMonthReplacesLaterMonths",
                             [](TallendoSQL& st) {
                                 // 300 from March also takes out the 2,000 of April and the single
                                 // 5,000 of June, while January and February keep 1,000.
                                 set_budget(st, 11, {2026, 3}, BudgetScope::from_this_month, "300");
                             },
                             {1000, 1000, 300, 300, 300, 300, 300, 300}},
                      OpCase{"ThisMonthOnly",
                             [](TallendoSQL& st) {
                                 // A budget of 0 is stored and shown as 0, which is not the same
                                 // as having none.
                                 set_budget(st, 11, {2026, 2}, BudgetScope::this_month_only, "0");
                             },
                             {1000, 0, 1000, 2000, 2000, 5000, 2000, 2000}},
                      OpCase{"RemoveFromThisMonth",
                             [](TallendoSQL& st) {
                                 // April keeps its 2,000; the removal ends the budget from May on
                                 // and takes June's own amount with it.
                                 remove_budget(st, 11, {2026, 5}, BudgetScope::from_this_month);
                             },
                             {1000, 1000, 1000, 2000, -1, -1, -1, -1}},
                      OpCase{"RemoveFromTheFirstMonth",
                             [](TallendoSQL& st) {
                                 remove_budget(st, 11, {2026, 1}, BudgetScope::from_this_month);
                             },
                             {-1, -1, -1, -1, -1, -1, -1, -1}},
                      OpCase{"RemoveThisMonthOnly",
                             [](TallendoSQL& st) {
                                 // June ends up with no budget at all instead of falling back to
                                 // the 2,000 that runs from April, and July goes on with that
                                 // 2,000.
                                 remove_budget(st, 11, {2026, 6}, BudgetScope::this_month_only);
                             },
                             {1000, 1000, 1000, 2000, 2000, -1, 2000, 2000}}),
    case_name);

// Covers the three situations a row can be in when June is copied to July: 自炊 (12) has a budget in
// June alone, 家賃 (21) in July alone, and 外食 (11) in both.
TEST_F(HimokuBookTest, CopyingThePreviousMonthFillsOnlyRowsWithoutABudget) {
    open(kCategoryRows);
    arrange_budgets(store());
    set_budget(store(), 12, {2026, 6}, BudgetScope::this_month_only, "77");
    set_budget(store(), 21, {2026, 7}, BudgetScope::this_month_only, "88");
    UndoHistory history(store());
    const std::string before = budget_rows(book());
    copy_previous_month(store(), {2026, 7});
    // June's 77 is copied to July and goes no further: August still has none.
    EXPECT_EQ(budgets_by_month(store(), 12),
              (std::vector<int64_t>{-1, -1, -1, -1, -1, 77, 77, -1}));
    EXPECT_EQ(budgets_by_month(store(), 21),
              (std::vector<int64_t>{-1, -1, -1, -1, -1, -1, 88, -1}));
    // July keeps the 2,000 it already had; June's 5,000 does not overwrite it.
    EXPECT_EQ(budgets_by_month(store(), 11),
              (std::vector<int64_t>{1000, 1000, 1000, 2000, 2000, 5000, 2000, 2000}));
    const std::string after = budget_rows(book());
    ASSERT_EQ(history.undo(), UndoHistory::Outcome::done);
    EXPECT_EQ(budget_rows(book()), before);
    ASSERT_EQ(history.redo(), UndoHistory::Outcome::done);
    EXPECT_EQ(budget_rows(book()), after);
}

// A text typed as an amount and the message its refusal must carry.
struct RefusalCase {
    const char* name;
    const char* text;
    const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class AmountRefusals : public CaseTable<HimokuBookTest, RefusalCase> {
  protected:
    void SetUp() override { open(kCategoryRows); }
};

TEST_P(AmountRefusals, NameTheFieldAndTheReasonAndLeaveTheBookAsItWas) {
    const RefusalCase& c = GetParam();
    // Stricter than comparing budget rows: the book has no budget yet, and a refused amount must
    // not change a byte of it, not even by creating tables.
    const std::string before = file_bytes(book().db_path());
    try {
        set_budget(store(), 11, {2026, 1}, BudgetScope::from_this_month, c.text);
        // Reached when set_budget returns normally. An exception of another type passes the catch
        // below and fails the test as well.
        ADD_FAILURE() << "not refused";
    } catch (const ActionRefused& e) {
        EXPECT_EQ(e.caption, "予算の金額");
        EXPECT_EQ(e.message, c.message);
    }
    EXPECT_EQ(file_bytes(book().db_path()), before);
}

// The large amount has 16 digits, one more than the 15 allowed. 五百 is a number in words, and
// unlike full-width digits it is not read as an amount.
INSTANTIATE_TEST_SUITE_P(
    Texts, AmountRefusals,
    ::testing::Values(
        RefusalCase{"Negative", "-500",
                    "予算にマイナスの金額は設定できません。0以上の金額を入力してください。"},
        RefusalCase{"NotANumber", "五百", "数字以外の文字が入っています。"},
        RefusalCase{"TooLarge", "1000000000000000",
                    "金額が大きすぎます。15桁（999,999,999,999,999）までで入力してください。"}),
    case_name);

TEST_F(HimokuBookTest, TheFirstBudgetCreatesTheTablesAndItsUndoRemovesItsRows) {
    open(kCategoryRows);
    UndoHistory history(store());
    const std::string before = dump_rows(book());
    set_budget(store(), 11, {2026, 1}, BudgetScope::from_this_month, "1000");
    EXPECT_EQ(book().count("SELECT count(*) FROM Budget"), 1);
    ASSERT_EQ(history.undo(), UndoHistory::Outcome::done);
    // The count would throw if the table were gone, so this also shows that the undo takes back
    // the row and leaves the table in place.
    EXPECT_EQ(book().count("SELECT count(*) FROM Budget"), 0);
    ASSERT_EQ(history.redo(), UndoHistory::Outcome::done);
    EXPECT_EQ(budgets_by_month(store(), 11).front(), 1000);
    EXPECT_NE(before, "");
}

// Three calls make three separate actions, which is why both loops run three times.
TEST_F(HimokuBookTest, TicksAndSettingsAreUndoneAndRedone) {
    open(kCategoryRows);
    UndoHistory history(store());
    set_carry(store(), 11, {2026, 3}, true);
    set_start_day(store(), 25);
    set_year_start(store(), 4);
    EXPECT_EQ(read_book_calendar(store()).start_day, 25);
    EXPECT_EQ(read_book_calendar(store()).year_start, 4);
    const std::string after = budget_rows(book());
    for (int i = 0; i < 3; ++i) ASSERT_EQ(history.undo(), UndoHistory::Outcome::done);
    // Once undone, both settings read as 1 again, the values a book gives before either has been
    // set.
    EXPECT_EQ(read_book_calendar(store()).start_day, 1);
    EXPECT_EQ(read_book_calendar(store()).year_start, 1);
    EXPECT_EQ(book().count("SELECT count(*) FROM BudgetCarry"), 0);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(history.redo(), UndoHistory::Outcome::done);
    EXPECT_EQ(budget_rows(book()), after);
    // 29 and 3 are values that is_start_day and is_year_start reject; the operations turn that
    // into a refusal.
    EXPECT_THROW(set_start_day(store(), 29), ActionRefused);
    EXPECT_THROW(set_year_start(store(), 3), ActionRefused);
}

// An operation on categories, the budgets that must remain on the rows named, and the rows that
// must have nothing left. A row in neither list is not checked after the operation.
struct CategoryCase {
    const char* name;
    Operation op;
    // Each row's budgets in January to August after the operation; -1 none.
    std::map<int64_t, std::vector<int64_t>> months;
    std::vector<int64_t> gone;  // rows whose budgets and ticks are gone
};

void PrintTo(const CategoryCase& c, std::ostream* os) {
    *os << c.name;
}

class CategoryOpsCarryBudgets : public CaseTable<HimokuBookTest, CategoryCase> {
  protected:
    void SetUp() override { open(kCategoryRows); }
};

TEST_P(CategoryOpsCarryBudgets, InTheSameActionAndBackWithItsUndo) {
    const CategoryCase& c = GetParam();
    arrange_budgets(store());                                                // 外食 11
    set_budget(store(), 12, {2026, 2}, BudgetScope::from_this_month, "10");  // 自炊
    set_budget(store(), 12, {2026, 4}, BudgetScope::this_month_only, "40");
    set_budget(store(), 10, {2026, 1}, BudgetScope::from_this_month, "100");  // 食費
    set_budget(store(), 20, {2026, 3}, BudgetScope::from_this_month, "7");    // 住居
    // Ticks go on each row that has a budget, so that the counts on BudgetCarry below have
    // something to find when a tick is left behind.
    for (int64_t id : {10, 11, 12, 20}) set_carry(store(), id, {2026, 1}, true);
    UndoHistory history(store());
    const std::string before = budget_rows(book());
    c.op(store());
    // Read back through the same store, so the budgets are seen as the budget window would get
    // them.
    for (const auto& [id, months] : c.months)
        EXPECT_EQ(budgets_by_month(store(), id), months) << id;
    for (int64_t id : c.gone) {
        const std::string where = " WHERE HimokuId = " + std::to_string(id);
        EXPECT_EQ(book().count("SELECT count(*) FROM Budget" + where), 0) << id;
        EXPECT_EQ(book().count("SELECT count(*) FROM BudgetCarry" + where), 0) << id;
    }
    ASSERT_EQ(history.undo(), UndoHistory::Outcome::done);
    // The whole text is compared, so the undo has to bring back budgets and ticks of all rows,
    // including those a case does not name.
    EXPECT_EQ(budget_rows(book()), before);
}

// Merges take the source first and the target second, and add month by month: 自炊 into 外食 gives
// 2000 + 40 in April, 5000 + 10 in June, and plain 1000 in January, where 自炊 has none. 食費 into 住居
// gives 100, then 100 + 7 from March, while 外食 keeps its own amounts. Deleting 家賃 (21), the one
// subcategory of 住居 (20), takes 住居 and its budget along.
INSTANTIATE_TEST_SUITE_P(
    Operations, CategoryOpsCarryBudgets,
    ::testing::Values(CategoryCase{"DeleteSubcategory",
                                   [](TallendoSQL& st) { delete_subcategory(st, 11); },
                                   {{12, {-1, 10, 10, 40, 10, 10, 10, 10}}},
                                   {11}},
                      CategoryCase{"DeleteCategory",
                                   [](TallendoSQL& st) { delete_category(st, 10); },
                                   {{20, {-1, -1, 7, 7, 7, 7, 7, 7}}},
                                   {10, 11, 12}},
                      CategoryCase{"DeleteTheLastSubcategory",
                                   [](TallendoSQL& st) { delete_subcategory(st, 21); },
                                   {{12, {-1, 10, 10, 40, 10, 10, 10, 10}}},
                                   {20, 21}},
                      CategoryCase{"MergeSubcategory",
                                   [](TallendoSQL& st) { merge_subcategory(st, 12, 11); },
                                   {{11, {1000, 1010, 1010, 2040, 2010, 5010, 2010, 2010}}},
                                   {12}},
                      CategoryCase{"MergeCategory",
                                   [](TallendoSQL& st) { merge_category(st, 10, 20); },
                                   {{20, {100, 100, 107, 107, 107, 107, 107, 107}},
                                    {11, {1000, 1000, 1000, 2000, 2000, 5000, 2000, 2000}}},
                                   {10}},
                      CategoryCase{"RenameKeepsTheBudgets",
                                   [](TallendoSQL& st) { rename_subcategory(st, 12, "自炊費"); },
                                   {{12, {-1, 10, 10, 40, 10, 10, 10, 10}}},
                                   {}}),
    case_name);

// The two categories to merge, in the order merge_category takes them; the budgets before the
// merge are the same for each case.
struct CategoryMergeCase {
    const char* name;
    int64_t source, target;
};

void PrintTo(const CategoryMergeCase& c, std::ostream* os) {
    *os << c.name;
}

class CategoryMergeAddsWhatEachShows : public CaseTable<HimokuBookTest, CategoryMergeCase> {
  protected:
    void SetUp() override { open(kCategoryRows); }
};

// 食費 (10) has 100 of its own from February; 住居 (20) none, but 家賃 (21)
// has 50 from January: the merged category shows what both showed.
TEST_P(CategoryMergeAddsWhatEachShows, OwnOrTheSubcategoriesSum) {
    set_budget(store(), 10, {2026, 2}, BudgetScope::from_this_month, "100");
    set_budget(store(), 21, {2026, 1}, BudgetScope::from_this_month, "50");
    // 食費 shows this 1 in January, before its own 100 begins. The 3 set next for March must not
    // show, as by then the 100 stands in front of the subcategories' sum.
    set_budget(store(), 11, {2026, 1}, BudgetScope::from_this_month, "1");
    set_budget(store(), 11, {2026, 3}, BudgetScope::this_month_only, "3");
    merge_category(store(), GetParam().source, GetParam().target);
    // January is 1 + 50, the two sums of subcategories; from February it is 100 + 50. Adding just
    // the categories' own budgets would lose January and the 50.
    EXPECT_EQ(budgets_by_month(store(), GetParam().target),
              (std::vector<int64_t>{51, 150, 150, 150, 150, 150, 150, 150}));
    // 家賃 keeps its 50 whether its category was the source or the target.
    EXPECT_EQ(budgets_by_month(store(), 21),
              (std::vector<int64_t>{50, 50, 50, 50, 50, 50, 50, 50}));
}

INSTANTIATE_TEST_SUITE_P(Directions, CategoryMergeAddsWhatEachShows,
                         ::testing::Values(CategoryMergeCase{"IntoTheOneWithItsOwn", 20, 10},
                                           CategoryMergeCase{"FromTheOneWithItsOwn", 10, 20}),
                         case_name);

// Each of these operations has budgets to carry along when there are any; here there are none, so
// they must not create the tables. The LIKE pattern covers both Budget and BudgetCarry.
TEST(CategoryOpsWithoutBudgets, LeaveABookThatNeverHadOneWithoutTheTables) {
    StoreOnBook s{kCategoryRows};
    merge_subcategory(*s.store, 12, 11);
    rename_category(*s.store, 10, "食べ物");
    delete_category(*s.store, 20);
    EXPECT_EQ(s.book.count("SELECT count(*) FROM sqlite_master WHERE name LIKE 'Budget%'"), 0);
}

// A moment at which the writing process dies, and whether the new budget must be in the book
// afterwards.
struct KillPoint {
    const char* name;
    const char* trigger;  // none: killed after the commit
    bool written;
};

class BudgetWriteKilled : public ::testing::TestWithParam<KillPoint> {};

void PrintTo(const KillPoint& p, std::ostream* os) {
    *os << p.name;
}

TEST_P(BudgetWriteKilled, LeavesTheBookAsBeforeOrAsAfter) {
    StoreOnBook s{kCategoryRows};
    arrange_budgets(*s.store);
    s.store.reset();  // the child opens the book
    // Needs arrange_budgets to have run: the trigger hangs on the Budget table, and the delete
    // trigger fires only if there are later months to take out, here April and June.
    if (*GetParam().trigger != '\0') s.book.exec(GetParam().trigger);
    // Taken after the trigger is in place; budget_rows reads the budget tables and not the schema,
    // so the trigger itself does not show in the comparison.
    const std::string before = budget_rows(s.book);
    const std::string book_path = s.book.db_path();
    // The child opens the book with a store and a UI of its own, so no SQLite connection is shared
    // with the parent.
    ASSERT_TRUE(run_in_killed_child([&] {
        FakeStoreUi ui;
        TallendoSQL store(ui, book_path);
        set_budget(store, 11, {2026, 2}, BudgetScope::from_this_month, "900");
    }));
    // Opening the book again and reading it lets SQLite discard a transaction the dead process
    // left unfinished.
    FakeStoreUi ui;
    TallendoSQL reopened(ui, book_path);
    if (GetParam().written) {
        // 900 from February has replaced both the 2,000 from April and June's 5,000.
        EXPECT_EQ(budgets_by_month(reopened, 11),
                  (std::vector<int64_t>{1000, 900, 900, 900, 900, 900, 900, 900}));
    } else {
        EXPECT_EQ(budget_rows(s.book), before);
    }
}

// The first two points strike on the first row taken out of or put into Budget. Both must leave
// the old rows: keeping half of the write could lose the later months without the new amount.
INSTANTIATE_TEST_SUITE_P(
    Steps, BudgetWriteKilled,
    ::testing::Values(
        KillPoint{"AfterTheLaterMonthsWentOut",
                  "CREATE TRIGGER k AFTER DELETE ON Budget BEGIN SELECT kill_now(); END;", false},
        KillPoint{"AfterTheNewBudget",
                  "CREATE TRIGGER k AFTER INSERT ON Budget BEGIN SELECT kill_now(); END;", false},
        KillPoint{"AfterTheCommit", "", true}),
    case_name);

}  // namespace
