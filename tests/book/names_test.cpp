// A new or changed asset, category or subcategory needs a name: one of white
// space alone is refused by every operation that takes one, with nothing written.
#include <gtest/gtest.h>

#include <functional>

#include "book/asset_ops.h"
#include "book/category_ops.h"
#include "store_test_book.h"

namespace {

// Opens the book anew at each call, so the text shows what the database file holds and not what
// the store keeps in memory. Two calls give equal texts only if no row of these four tables was
// added, removed or changed in between.
std::string all_rows(const TempBook& book) {
    std::string out;
    SQLite::Database db = book.open();
    for (const char* table : {"Himoku", "Items", "LastItems", "Sisan"}) {
        // Without the ORDER BY, SQLite promises no order of rows, and an unchanged book might
        // compare as different.
        SQLite::Statement q(db, std::string("SELECT * FROM ") + table + " ORDER BY Id");
        while (q.executeStep()) {
            for (int c = 0; c < q.getColumnCount(); ++c) out += q.getColumn(c).getString() + "|";
            out += "\n";
        }
    }
    return out;
}

TEST(Names, ABlankNameIsRefusedByEveryOperationThatTakesOne) {
    using Op = std::function<void(TallendoSQL&, const std::string&)>;
    const std::pair<const char*, Op> operations[] = {
        {"create_asset", [](TallendoSQL& s, const std::string& n) { create_asset(s, n, 0); }},
        {"update_asset", [](TallendoSQL& s, const std::string& n) { update_asset(s, 1, n, 0); }},
        {"create_category",
         [](TallendoSQL& s, const std::string& n) {
             create_category(s, kind_sisyutu, n, RowPlace{11, true});
         }},
        {"rename_category",
         [](TallendoSQL& s, const std::string& n) { rename_category(s, 11, n); }},
        {"create_subcategory",
         [](TallendoSQL& s, const std::string& n) {
             create_subcategory(s, 11, n, RowPlace{12, true});
         }},
        {"rename_subcategory",
         [](TallendoSQL& s, const std::string& n) { rename_subcategory(s, 12, n); }},
    };
    // The empty text, the ASCII space, the full-width space U+3000, and a mix with a tab and a
    // line break.
    const char* const blanks[] = {"", " ", "\u3000", "\t\u3000 \n"};
    StoreOnBook s;
    // One snapshot serves all 24 calls, six operations with four blanks each, because every one of
    // them must leave the rows as they were.
    const std::string before = all_rows(s.book);
    for (const auto& [name, op] : operations) {
        for (const char* blank : blanks) {
            SCOPED_TRACE(std::string(name) + " [" + blank + "]");
            try {
                op(*s.store, blank);
                // Reached only when the operation returned normally. It records the failure
                // without throwing, so the remaining cases still run.
                ADD_FAILURE() << "not refused";
            } catch (const ActionRefused& e) {
                EXPECT_EQ(e.message, "名前を入力してください。空白だけの名前は使えません。");
                EXPECT_EQ(e.caption, "名前がありません");
            }
            EXPECT_EQ(all_rows(s.book), before);
        }
    }
    // A name with white space around it is a name.
    rename_category(*s.store, 11, "\u3000外食\u3000");
    // The query matches the name with both full-width spaces, which shows that it is stored as
    // typed and not trimmed.
    EXPECT_EQ(s.book.count("SELECT count(*) FROM Himoku WHERE Namae = '\u3000外食\u3000'"), 1);
}

}  // namespace
