// The category window's operations against a real book: the store opened on
// rows written beforehand, as the program opens a book that holds data, and
// ways to see what an operation made of the book.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "book/category_ops.h"
#include "book_invariants.h"
#include "category_outline.h"
#include "store_test_book.h"

// Besides the fixed 雑支出 (1) その他 (2) · 雑収入 (3) その他 (4), in display
// order: 食費 (10) 外食 11, 自炊 12 · 住居 (20) 家賃 21 · 給与 (30, income)
// 給料 31, 賞与 32. 財布 holds an expense of 外食 and of 家賃, an income of
// 給料 and a transfer to 銀行; 外食 and 家賃 have last-used values.
inline const char* const kCategoryRows =
    "INSERT INTO Himoku VALUES (10, 1, '食費', 10, 2, 3, 0), (11, 1, '外食', 10, 0, 3, 1),"
    " (12, 1, '自炊', 10, 0, 3, 2), (20, 1, '住居', 20, 1, 4, 0), (21, 1, '家賃', 20, 0, 4, 1),"
    " (30, 2, '給与', 30, 2, 5, 0), (31, 2, '給料', 30, 0, 5, 1), (32, 2, '賞与', 30, 0, 5, 2);"
    "INSERT INTO Sisan VALUES (1, '財布', 1000, 199000), (2, '銀行', 0, 1000);"
    "INSERT INTO Items VALUES (1, '2021/7/1', 2021, 7, 1, 1, 1, 11, NULL, -1, 1000, ''),"
    " (2, '2021/7/2', 2021, 7, 2, 1, 1, 21, NULL, -1, 50000, ''),"
    " (3, '2021/7/3', 2021, 7, 3, 1, 2, 31, NULL, -1, 250000, ''),"
    " (4, '2021/7/4', 2021, 7, 4, 1, 3, NULL, 2, 5, 1000, ''),"
    " (5, '2021/7/4', 2021, 7, 4, 2, 4, NULL, 1, 4, 1000, '');"
    "INSERT INTO LastItems VALUES (11, 20210701, 1000, '昼'), (21, 20210702, 50000, '');";

// A refusal as the window shows it. `changed`: the book changed under the
// window, which then reads both pages again.
struct Refusal {
    const char* message;
    const char* caption;
    bool changed = false;
};

inline const Refusal kHimokuChanged{
    "ほかのプログラムが費目か項目を変更したため、この処理は行いませんでした。"
    "一覧を読み直しましたので、もう一度選んでください。",
    "費目が変わっています", true};

using Operation = std::function<void(TallendoSQL&)>;

// A table of cases on a fixture, each case listed by its `name`.
template <class Fixture, class Case>
class CaseTable : public Fixture, public ::testing::WithParamInterface<Case> {};

inline constexpr auto case_name = [](const auto& info) { return std::string(info.param.name); };

class HimokuBookTest : public ::testing::Test {
  protected:
    // Writes `rows` into a new book, then opens the store on it.
    void open(const std::string& rows) {
        on_ = std::make_unique<StoreOnBook>(rows);
        ASSERT_THAT(violations(), ::testing::IsEmpty()) << "the arrangement itself";
    }

    TallendoSQL& store() { return *on_->store; }
    const TempBook& book() const { return on_->book; }

    std::vector<std::string> outline() const {
        SQLite::Database db = book().open();
        return category_outline(db);
    }

    // The line of one category in the outline, empty when it is gone.
    std::string outline_of(const std::string& namae) const {
        for (const std::string& line : outline()) {
            if (line.rfind(namae + ":", 0) == 0) return line;
        }
        return "";
    }

    std::vector<int64_t> hvorder_values() const {
        return int_column(book(), "SELECT DISTINCT HVorder FROM Himoku ORDER BY 1");
    }

    // Every row of a table in Id order, one text per row.
    std::vector<std::string> table_rows(const std::string& table) const {
        SQLite::Database db = book().open();
        return book_invariants::rows_as_text(db, "SELECT * FROM " + table + " ORDER BY Id");
    }

    std::vector<std::string> category_names() const {
        SQLite::Database db = book().open();
        return book_invariants::rows_as_text(
            db, "SELECT Namae FROM Himoku WHERE Ucount > 0 ORDER BY HVorder");
    }

    int64_t zankin(int64_t sisan) const {
        return book().count("SELECT Zankin FROM Sisan WHERE Id = " + std::to_string(sisan));
    }

    // Every rule that ties the tables together, each broken one named.
    std::vector<std::string> violations() const {
        SQLite::Database db = book().open();
        std::vector<std::string> out;
        auto add = [&](const char* rule, const std::vector<std::string>& rows) {
            for (const std::string& r : rows) out.push_back(std::string(rule) + ": " + r);
        };
        add("hierarchy", book_invariants::himoku_hierarchy_violations(db));
        add("balance", book_invariants::balance_violations(db));
        add("transfer pair", book_invariants::transfer_pair_violations(db));
        add("entry subcategory", book_invariants::entry_subcategory_violations(db));
        return out;
    }

    // `op` must refuse with exactly these texts and leave every row as it was.
    void expect_refused(const Operation& op, const Refusal& expected) {
        const std::string before = dump_rows(book());
        try {
            op(store());
            ADD_FAILURE() << "not refused: " << expected.caption;
        } catch (const ActionRefused& e) {
            EXPECT_EQ(e.message, expected.message);
            EXPECT_EQ(e.caption, expected.caption);
            EXPECT_EQ(dynamic_cast<const HimokuChanged*>(&e) != nullptr, expected.changed);
        }
        EXPECT_EQ(dump_rows(book()), before);
    }

    // `op` renames the row `id` to `namae` and touches nothing else.
    void expect_only_name_changed(const Operation& op, int64_t id, const std::string& namae) {
        const std::vector<std::string> row = stored_row(book(), "Himoku", id);
        ASSERT_EQ(row.size(), 7u);
        const std::string before = dump_rows(book());
        op(store());
        std::vector<std::string> renamed = row;
        renamed[2] = "text:" + namae;
        EXPECT_EQ(stored_row(book(), "Himoku", id), renamed);
        // With the old name put back, the book is the one from before.
        SQLite::Database db = book().open();
        SQLite::Statement back(db, "UPDATE Himoku SET Namae = ? WHERE Id = ?");
        back.bind(1, row[2].substr(5));
        back.bind(2, id);
        back.exec();
        EXPECT_EQ(dump_rows(book()), before);
    }

  private:
    std::unique_ptr<StoreOnBook> on_;
};
