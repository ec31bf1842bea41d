// Undo of the actions that change tens of thousands of entries: their
// entries are recorded from the rows themselves (as the asset's DELETE
// returns them, or read just before the statement), and their changes kept
// in the history's temporary file. Each is undone and redone
// exactly, every value with the type it was stored as, one after another,
// whether the history keeps its steps in memory or moves them all to the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/asset_ops.h"
#include "book/undo_history.h"
#include "himoku_book.h"

namespace {

// Every row of every table, each value with its stored type.
std::string typed_rows(const TempBook& book) {
    SQLite::Database db = book.open();
    std::string out;
    for (const char* table : {"Himoku", "Items", "LastItems", "Sisan"}) {
        SQLite::Statement q(db, std::string("SELECT * FROM ") + table + " ORDER BY Id");
        out += std::string(table) + ":\n";
        while (q.executeStep()) {
            for (int i = 0; i < q.getColumnCount(); ++i) {
                const SQLite::Column c = q.getColumn(i);
                out += std::to_string(c.getType()) + ":" + (c.isNull() ? "" : c.getString()) + '\t';
            }
            out += '\n';
        }
    }
    return out;
}

// `n` more entries on 外食 (11) and 自炊 (12), alternately on 財布 (1) and
// 銀行 (2), some of them transfers to the other asset, with values of every
// type another program may have stored: months as reals, notes as blobs,
// texts and nulls.
std::string many_entries(int n) {
    return "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " +
           std::to_string(n) +
           ") INSERT INTO Items SELECT 100 + i, '2022/1/' || (i % 28 + 1), 2022,"
           " CASE i % 7 WHEN 0 THEN 1.5 ELSE 1 END, i % 28 + 1, 1 + i % 2, 1, 11 + i % 3 / 2,"
           " CASE i % 11 WHEN 0 THEN 2 - i % 2 END, -1, i % 5000,"
           " CASE i % 4 WHEN 0 THEN NULL WHEN 1 THEN X'00ff10' ELSE 'メモ' || i END FROM k;";
}

class UndoBigActions : public ::testing::TestWithParam<size_t> {};

TEST_P(UndoBigActions, EachIsUndoneAndRedoneInTurnExactly) {
    StoreOnBook s{std::string(kCategoryRows) + many_entries(40000)};
    UndoHistory history(*s.store, UndoHistory::kMaxSteps, UndoHistory::kMaxBytes, GetParam());
    std::vector<std::string> stages{typed_rows(s.book)};
    delete_asset(*s.store, 2);
    stages.push_back(typed_rows(s.book));
    merge_subcategory(*s.store, 11, 12);
    stages.push_back(typed_rows(s.book));
    delete_category(*s.store, 10);
    stages.push_back(typed_rows(s.book));
    ASSERT_NE(stages[0], stages[1]);
    ASSERT_NE(stages[1], stages[2]);
    ASSERT_NE(stages[2], stages[3]);

    for (size_t i = stages.size() - 1; i > 0; --i) {
        ASSERT_EQ(history.undo(), UndoHistory::Outcome::done);
        EXPECT_EQ(typed_rows(s.book), stages[i - 1]) << "undo to stage " << i - 1;
    }
    for (size_t i = 1; i < stages.size(); ++i) {
        ASSERT_EQ(history.redo(), UndoHistory::Outcome::done);
        EXPECT_EQ(typed_rows(s.book), stages[i]) << "redo to stage " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(MemoryKept, UndoBigActions,
                         ::testing::Values(UndoHistory::kMemoryBytes, size_t{0}));

}  // namespace
