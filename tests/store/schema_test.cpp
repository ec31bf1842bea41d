// The tables a new book gets: the store reads and inserts rows by position, so
// column order and declared types are the file format; its main queries must
// find their rows through the indexes.
#include <SQLiteCpp/Statement.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "book_invariants.h"
#include "store/store_sql.h"
#include "temp_book.h"

namespace {

using Columns = std::vector<std::pair<std::string, std::string>>;  // name, declared type

// Checks a newly made book against the layout the store relies on, without starting the store
// itself. The first part asks SQLite for each table's columns and compares names, declared types
// and order with a fixed list, then checks the set of tables and the rows a new book begins with.
// The second part takes the SQL texts the store runs, has SQLite explain how it would carry them
// out, and searches that description for index use, full passes and sorting. A change to a table,
// an index or a query can therefore fail here although the results would still be right.
struct TableCase {
    const char* table;
    Columns columns;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TableCase& c, std::ostream* os) {
    *os << c.table;
}

class SchemaTable : public testing::TestWithParam<TableCase> {};

TEST_P(SchemaTable, HasExactlyTheColumnsInOrderWithIdAsIntegerKey) {
    const TableCase& c = GetParam();
    TempBook book;
    SQLite::Database db = book.open();
    SQLite::Statement q(db, std::string("PRAGMA table_info(") + c.table + ")");
    Columns got;
    std::vector<std::string> keys;
    while (q.executeStep()) {
        const std::string name = q.getColumn(1).getString();
        got.emplace_back(name, q.getColumn(2).getString());
        // The key position is 0 for a column outside the primary key and counts from 1 within it,
        // so a key made of two columns would put two names into the list.
        if (q.getColumn(5).getInt() != 0) keys.push_back(name);
    }
    // Vectors compare element by element, so a column that is swapped, added or missing fails as
    // surely as a wrong type.
    EXPECT_EQ(got, c.columns);
    // Exactly "INTEGER PRIMARY KEY" makes Id the rowid: unique, and unordered reads in Id order.
    EXPECT_THAT(keys, testing::ElementsAre("Id"));
    // Together with the key check this fixes the first column. The spelling matters: a key
    // declared INT would be an ordinary column with its own index, not the rowid.
    EXPECT_EQ(got.at(0).second, "INTEGER");
}

// The two date columns named Hizuke differ: text in Items, where Nen, Tuki and Hi hold the parts
// as numbers, but a single integer in LastItems.
INSTANTIATE_TEST_SUITE_P(SchemaNewBook, SchemaTable,
                         testing::Values(TableCase{"Sisan",
                                                   {{"Id", "INTEGER"},
                                                    {"Namae", "TEXT"},
                                                    {"SyokiKingaku", "INTEGER"},
                                                    {"Zankin", "INTEGER"}}},
                                         TableCase{"Items",
                                                   {{"Id", "INTEGER"},
                                                    {"Hizuke", "TEXT"},
                                                    {"Nen", "INTEGER"},
                                                    {"Tuki", "INTEGER"},
                                                    {"Hi", "INTEGER"},
                                                    {"SisanNo", "INTEGER"},
                                                    {"SyubetuNo", "INTEGER"},
                                                    {"HimokuNo", "INTEGER"},
                                                    {"IdouSisanNo", "INTEGER"},
                                                    {"IdouId", "INTEGER"},
                                                    {"Kingaku", "INTEGER"},
                                                    {"Bikou", "TEXT"}}},
                                         TableCase{"LastItems",
                                                   {{"Id", "INTEGER"},
                                                    {"Hizuke", "INTEGER"},
                                                    {"Kingaku", "INTEGER"},
                                                    {"Bikou", "TEXT"}}},
                                         TableCase{"Himoku",
                                                   {{"Id", "INTEGER"},
                                                    {"SyubetuNo", "INTEGER"},
                                                    {"Namae", "TEXT"},
                                                    {"Hno", "INTEGER"},
                                                    {"Ucount", "INTEGER"},
                                                    {"HVorder", "INTEGER"},
                                                    {"KVorder", "INTEGER"}}}),
                         [](const testing::TestParamInfo<TableCase>& p) {
                             return std::string(p.param.table);
                         });

// Indexes have another type in sqlite_master and are left out. SQLite's own tables would be
// listed, for example sqlite_sequence, which appears as soon as a key is declared AUTOINCREMENT.
TEST(SchemaBook, HasNoTablesBeyondTheFour) {
    TempBook book;
    SQLite::Database db = book.open();
    EXPECT_THAT(book_invariants::rows_as_text(
                    db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
                testing::ElementsAre("Himoku", "Items", "LastItems", "Sisan"));
}

TEST(SchemaBook, FixedCategoriesAreAnExpenseAndAnIncomeCategoryEachWithItsOther) {
    TempBook book;
    SQLite::Database db = book.open();
    // The columns are Id, SyubetuNo, Namae, Hno, Ucount, HVorder and KVorder. Hno holds the Id of
    // the category a row belongs to, and a category names itself: row 3 has Hno 3, and row 4, its
    // その他, also has 3.
    EXPECT_THAT(
        book_invariants::rows_as_text(db, "SELECT * FROM Himoku ORDER BY Id"),
        testing::ElementsAre("1 | 1 | 雑支出 | 1 | 1 | 1 | 0", "2 | 1 | その他 | 1 | 0 | 1 | 1",
                             "3 | 2 | 雑収入 | 3 | 1 | 2 | 0", "4 | 2 | その他 | 3 | 0 | 2 | 1"));
    EXPECT_THAT(book_invariants::himoku_hierarchy_violations(db), testing::IsEmpty());
    // The other tables start empty, so numbering of entries and assets starts at 1.
    EXPECT_EQ(book.count("SELECT count(*) FROM Items"), 0);
    EXPECT_EQ(book.count("SELECT count(*) FROM Sisan"), 0);
    EXPECT_EQ(book.count("SELECT count(*) FROM LastItems"), 0);
}

// What the query planner says for a statement the store runs, one step per line.
std::string query_plan(SQLite::Database& db, const std::string& sql) {
    // The statement is only explained, not run, so the store's DELETE texts can be passed in
    // without removing anything, and their parameters may stay unbound. Result column 3 holds the
    // readable description of a step.
    SQLite::Statement q(db, "EXPLAIN QUERY PLAN " + sql);
    std::string plan;
    while (q.executeStep()) plan += q.getColumn(3).getString() + "\n";
    return plan;
}

struct PlanCase {
    const char* what;
    // Fetches the text from store_sql rather than repeating it here, so that an edited query is
    // checked in its new form.
    std::string (*sql)();   // the store's own statement
    const char* index_use;  // pattern expected in the plan; empty when the key alone serves
    bool may_scan;          // a full pass in index order is the point of the query
};

void PrintTo(const PlanCase& c, std::ostream* os) {
    *os << c.what;
}

// Matches "USING INDEX" as well as "USING COVERING INDEX", but not "USING INTEGER PRIMARY KEY",
// which is how a lookup by Id is described.
const char* const kAnyIndex = "USING (COVERING )?INDEX";

class SchemaQueryPlan : public testing::TestWithParam<PlanCase> {};

TEST_P(SchemaQueryPlan, FindsRowsThroughAnIndexWithoutSorting) {
    const PlanCase& c = GetParam();
    TempBook book;
    SQLite::Database db = book.open();
    const std::string sql = c.sql();
    const std::string plan = query_plan(db, sql);
    // A lookup by key names no index in its plan, so those cases leave the pattern empty and are
    // held to the two checks below.
    if (*c.index_use != '\0') {
        EXPECT_THAT(plan, testing::ContainsRegex(c.index_use));
    }
    // SCAN is SQLite's word for walking a whole table or index, SEARCH for going straight to the
    // matching part. One scanning step anywhere in the plan is enough to fail.
    if (!c.may_scan) {
        EXPECT_THAT(plan, testing::Not(testing::HasSubstr("SCAN"))) << sql;
    }
    // A temporary B-tree is what SQLite builds to sort, group or remove duplicates when no index
    // supplies the order. This holds for the scanning queries too: they may read everything, but
    // already in order.
    EXPECT_THAT(plan, testing::Not(testing::HasSubstr("TEMP B-TREE"))) << sql;
}

// The sums and the list of years ask for a covering index, which answers from its own columns
// without visiting the table rows. ImportDuplicates goes further and fixes the index and its
// terms: equality on SisanNo, then a range on Nen. The backslashes make the brackets and question
// marks literal in the pattern.
INSTANTIATE_TEST_SUITE_P(
    StoreQueries, SchemaQueryPlan,
    testing::Values(
        PlanCase{"EntryList", [] { return store_sql::kSelectItemsOfAsset; }, kAnyIndex, false},
        PlanCase{"Balance", [] { return store_sql::kBalanceSums; }, "USING COVERING INDEX", false},
        PlanCase{"EntriesOfSubcategory", [] { return store_sql::kDeleteItemsOfHimoku; }, kAnyIndex,
                 false},
        PlanCase{"CategoriesInOrder", [] { return store_sql::kSelectHimoku; }, kAnyIndex, true},
        PlanCase{"CounterpartAssets", [] { return store_sql::kSelectCounterpartAssets; }, kAnyIndex,
                 false},
        PlanCase{"EntriesOfAsset", [] { return store_sql::kDeleteItemsOfAsset; }, kAnyIndex, false},
        PlanCase{"YearSums", [] { return store_sql::kSelectYearSums; }, "USING COVERING INDEX",
                 false},
        PlanCase{"Years", [] { return store_sql::kSelectYears; }, "USING COVERING INDEX", true},
        PlanCase{"ImportDuplicates", [] { return store_sql::kSelectEntryKeysOfAsset; },
                 "Items_Sisan_Date \\(SisanNo=\\? AND Nen>\\? AND Nen<\\?\\)", false},
        PlanCase{"OneEntry", [] { return store_sql::kSelectItemById; }, "", false},
        PlanCase{"HighestId", [] { return store_sql::max_id_statement(items_tbl_idx); }, "",
                 false}),
    [](const testing::TestParamInfo<PlanCase>& p) { return std::string(p.param.what); });

}  // namespace
