// The search's rule from criteria to results, against real books: each
// criterion alone and together, width and case, literal % and _, a
// transfer's two halves, notes that are not UTF-8, an empty result; and what
// each row shows, with the totals under the list.
#include "book/search.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "book/entry_label.h"
#include "book_rows.h"
#include "store_test_book.h"
#include "temp_book.h"
#include "text/text_rules.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

constexpr int64_t kSaifu = 1;   // 財布
constexpr int64_t kGinkou = 2;  // 銀行
constexpr int64_t kCard = 3;    // カード

// Assets 財布, 銀行, カード; expense categories 食費 (10: 外食 11, 喫茶 12) and
// 趣味 (20: ピアノ 21), income 給与 (30: 給料 31), beside the fixed 雑支出/その他
// (2) and 雑収入/その他 (4).
void search_book_rows(const BookRows& r) {
    r.asset(kSaifu, "財布", 0, 0);
    r.asset(kGinkou, "銀行", 0, 0);
    r.asset(kCard, "カード", 0, 0);
    r.category(10, kind_sisyutu, "食費", 3, {"外食", "喫茶"});
    r.category(20, kind_sisyutu, "趣味", 4, {"ピアノ"});
    r.category(30, kind_syuunyuu, "給与", 5, {"給料"});
    r.expense(1, 2024, 1, 5, kSaifu, 12, 450, "ｺｰﾋｰ");
    r.expense(2, 2024, 2, 10, kSaifu, 11, 1200, "ランチ Coffee付き");
    r.expense(3, 2024, 3, 1, kGinkou, 21, 8000, "ピアノ教室 3月");
    r.expense(4, 2024, 3, 15, kCard, 12, 600, "ｃｏｆｆｅｅ豆");
    r.income(5, 2024, 3, 25, kGinkou, 31, 250000, "");
    r.transfer(6, 2024, 4, 1, kGinkou, kSaifu, 30000, "引き出し");  // 6 out of 銀行, 7 into 財布
    r.expense(8, 2024, 4, 2, kSaifu, 11, 980, "割引100%オフ");
    r.expense(9, 2024, 4, 3, kSaifu, 11, 300, "a_b");
    r.expense(10, 2024, 4, 4, kSaifu, 11, 700, "axb");
    r.expense(11, 2024, 5, 5, kSaifu, kExpenseOther, 1500,
              "レシート\xff\xfe"
              "コーヒー");
    r.expense(12, 2024, 5, 6, kSaifu, 11, 100, "It's \"quoted\" \\ back");
    r.expense(13, 2023, 12, 31, kSaifu, 11, 2000, "COFFEE");
    r.expense(14, 2024, 3, 1, kSaifu, 12, 500, "");  // the day of 3, a higher Id
    r.income(15, 2024, 6, 1, kCard, kIncomeOther, 1000, "ポイント還元");
}

// Criteria written the way a case reads.
struct Q {
    SearchCriteria c;
    Q& words(const std::string& text) {
        c.words = split_search_words(text);
        return *this;
    }
    Q& from(int y, int m, int d) {
        c.date_from = SearchDate{y, m, d};
        return *this;
    }
    Q& to(int y, int m, int d) {
        c.date_to = SearchDate{y, m, d};
        return *this;
    }
    Q& min(int64_t v) {
        c.kingaku_min = v;
        return *this;
    }
    Q& max(int64_t v) {
        c.kingaku_max = v;
        return *this;
    }
    Q& asset(int64_t id) {
        c.sisan_id = id;
        return *this;
    }
    Q& kinds(std::initializer_list<int64_t> kinds) {
        c.kinds = KindSet::none();
        for (int64_t k : kinds) c.kinds.add(k);
        return *this;
    }
};

struct SearchCase {
    const char* what;
    Q query;
    std::vector<int64_t> ids;  // the entries found, in list order
};

const std::vector<SearchCase>& search_cases() {
    static const std::vector<SearchCase> cases = {
        {"nothing set finds every entry, newest first, a later Id first on one day",
         Q(),
         {15, 12, 11, 10, 9, 8, 7, 6, 5, 4, 14, 3, 2, 1, 13}},
        // Words: width and case.
        {"half-width katakana finds half-width and full-width", Q().words("ｺｰﾋｰ"), {11, 1}},
        {"full-width katakana finds half-width", Q().words("コーヒー"), {11, 1}},
        {"lower case finds capitals and full-width letters", Q().words("coffee"), {4, 2, 13}},
        {"full-width capitals find the same", Q().words("ＣＯＦＦＥＥ"), {4, 2, 13}},
        // Words: which texts they look in.
        {"a subcategory's name", Q().words("喫茶"), {4, 14, 1}},
        {"a category's name", Q().words("食費"), {12, 10, 9, 8, 4, 14, 2, 1, 13}},
        {"the fixed subcategory's name", Q().words("その他"), {15, 11}},
        {"an income category's name", Q().words("雑収入"), {15}},
        {"a name and an empty note", Q().words("給料"), {5}},
        {"the note and the subcategory alike", Q().words("ピアノ"), {3}},
        {"two words must both be found", Q().words("食費 ランチ"), {2}},
        {"the full-width space parts words", Q().words("食費　ランチ"), {2}},
        {"one word in the category, the other in the note", Q().words("喫茶 豆"), {4}},
        {"two words in the note", Q().words("coffee ランチ"), {2}},
        {"a word found nowhere", Q().words("存在しない"), {}},
        {"a word found, another nowhere", Q().words("coffee 存在しない"), {}},
        // Words with the characters of SQL's patterns and strings.
        {"a percent sign is a percent sign", Q().words("%"), {8}},
        {"a word ending in a percent sign", Q().words("100%"), {8}},
        {"an underscore matches only itself", Q().words("a_b"), {9}},
        {"an underscore alone", Q().words("_"), {9}},
        {"double quotes", Q().words("\"quoted\""), {12}},
        {"a single quote", Q().words("It's"), {12}},
        {"a backslash", Q().words("\\"), {12}},
        // A note that is not UTF-8 is found by its valid parts.
        {"the part before the bad bytes", Q().words("レシート"), {11}},
        {"the part after the bad bytes", Q().words("ｺｰﾋｰ"), {11, 1}},
        // A transfer is two entries.
        {"a transfer's note finds both halves", Q().words("引き出し"), {7, 6}},
        {"one asset finds its half", Q().words("引き出し").asset(kSaifu), {7}},
        {"the kind transfer out finds that half", Q().words("引き出し").kinds({3}), {6}},
        {"both transfer kinds", Q().kinds({3, 4}), {7, 6}},
        // Dates, both ends included.
        {"one month", Q().from(2024, 3, 1).to(2024, 3, 31), {5, 4, 14, 3}},
        {"one day", Q().from(2024, 3, 1).to(2024, 3, 1), {14, 3}},
        {"from a day on", Q().from(2024, 5, 1), {15, 12, 11}},
        {"up to a day", Q().to(2023, 12, 31), {13}},
        {"a range with no entries", Q().from(2022, 1, 1).to(2022, 12, 31), {}},
        // Amounts, both ends included.
        {"an amount range", Q().min(500).max(1000), {15, 10, 8, 4, 14}},
        {"a lower bound alone", Q().min(30000), {7, 6, 5}},
        {"an upper bound alone", Q().max(100), {12}},
        // Assets and kinds.
        {"one asset", Q().asset(kGinkou), {6, 5, 3}},
        {"the asset with most entries", Q().asset(kSaifu), {12, 11, 10, 9, 8, 7, 14, 2, 1, 13}},
        {"an asset without entries", Q().asset(99), {}},
        {"income", Q().kinds({2}), {15, 5}},
        {"expenses", Q().kinds({1}), {12, 11, 10, 9, 8, 4, 14, 3, 2, 1, 13}},
        // Together.
        {"every criterion at once",
         Q().words("食費")
             .asset(kSaifu)
             .from(2024, 2, 1)
             .to(2024, 4, 30)
             .min(500)
             .max(1500)
             .kinds({1}),
         {10, 8, 14, 2}},
        {"a word and an asset", Q().words("coffee").asset(kCard), {4}},
        {"a word on another asset finds nothing", Q().words("ピアノ").asset(kCard), {}},
        {"a word and a date range", Q().words("coffee").to(2024, 2, 29), {2, 13}},
        {"a kind the word's entries lack", Q().words("coffee").kinds({2}), {}},
    };
    return cases;
}

std::vector<int64_t> ids_of(const SearchResults& r) {
    std::vector<int64_t> ids;
    for (size_t row = 0; row < r.size(); ++row) ids.push_back(r.entry_id(row));
    return ids;
}

SearchResults search(const TempBook& book, const SearchCriteria& c) {
    std::atomic<bool> cancel{false};
    return search_book(book.db_path(), c, cancel);
}

// The same table on a new book and on a book without any index, as books
// made before tallendo-init made indexes are: the indexes change the speed,
// never the result.
TEST(Search, FindsWhatTheCriteriaDescribe) {
    TempBook indexed;
    search_book_rows(BookRows(indexed));
    TempBook bare;
    search_book_rows(BookRows(bare));
    for (const char* index : {"Items_Sisan_Date", "Items_Sisan_Kind", "Items_Himoku",
                              "Items_Idou_Sisan", "Items_Year_Kind", "Himoku_Order"}) {
        bare.exec(std::string("DROP INDEX ") + index);
    }
    ASSERT_EQ(bare.count("SELECT count(*) FROM sqlite_master WHERE type = 'index'"), 0);

    for (const TempBook* book : {&indexed, &bare}) {
        SCOPED_TRACE(book == &indexed ? "with indexes" : "without indexes");
        for (const SearchCase& c : search_cases()) {
            SCOPED_TRACE(c.what);
            EXPECT_THAT(ids_of(search(*book, c.query.c)), ElementsAreArray(c.ids));
        }
    }
}

// Over every asset, a range of few of the book's years is read through the
// index on Nen and a wider one by scanning: the same entries either way.
TEST(Search, FindsADateRangeOverEveryAssetHoweverItIsRead) {
    TempBook book;
    const BookRows r(book);
    r.asset(1, "財布", 0, 0);
    r.asset(2, "銀行", 0, 0);
    for (int y = 1990; y <= 2024; ++y) r.expense(y, y, 6, 15, 1 + y % 2, kExpenseOther, 100);
    r.expense(1, 2024, 3, 1, 1, kExpenseOther, 100);
    r.expense(2, 2024, 3, 31, 2, kExpenseOther, 100);
    r.expense(3, 2024, 4, 1, 1, kExpenseOther, 100);
    const SearchCase cases[] = {
        {"one month of thirty-five years", Q().from(2024, 3, 1).to(2024, 3, 31), {2, 1}},
        {"from a day in the last year", Q().from(2024, 3, 31), {2024, 3, 2}},
        {"up to a day in the first year", Q().to(1990, 12, 31), {1990}},
        {"thirty years of thirty-five", Q().from(1995, 1, 1).to(2024, 3, 31),
         [] {
             std::vector<int64_t> ids{2, 1};
             for (int64_t y = 2023; y >= 1995; --y) ids.push_back(y);
             return ids;
         }()},
        {"beyond the book's years", Q().from(2030, 1, 1), {}},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THAT(ids_of(search(book, c.query.c)), ElementsAreArray(c.ids));
    }
}

TEST(Search, ShowsEachColumnOfARow) {
    TempBook book;
    search_book_rows(BookRows(book));
    const SearchResults r = search(book, Q().words("coffee").asset(kCard).c);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r.cell_text(0, SearchColumn::date), "2024/3/15");
    EXPECT_EQ(r.cell_text(0, SearchColumn::asset), "カード");
    EXPECT_EQ(r.cell_text(0, SearchColumn::kind), "支出");
    EXPECT_EQ(r.cell_text(0, SearchColumn::label), "食費/喫茶");
    EXPECT_EQ(r.cell_text(0, SearchColumn::kingaku), "600");
    EXPECT_EQ(r.cell_text(0, SearchColumn::note), "ｃｏｆｆｅｅ豆");
    EXPECT_EQ(r.counterpart_name(0), "");
    EXPECT_EQ(r.entry_id(0), 4);
    EXPECT_EQ(r.sisan_id(0), kCard);

    const SearchResults income = search(book, Q().kinds({2}).min(100000).c);
    ASSERT_EQ(income.size(), 1u);
    EXPECT_EQ(income.cell_text(0, SearchColumn::kind), "収入");
    EXPECT_EQ(income.cell_text(0, SearchColumn::label), "給与/給料");
    EXPECT_EQ(income.cell_text(0, SearchColumn::kingaku), "250,000");
    EXPECT_EQ(income.cell_text(0, SearchColumn::note), "");
}

// Each half names its own asset and the other as its counterpart, as the
// entry list of each asset does.
TEST(Search, ShowsATransfersHalvesWithTheirCounterparts) {
    TempBook book;
    search_book_rows(BookRows(book));
    const SearchResults r = search(book, Q().words("引き出し").c);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r.entry_id(0), 7);
    EXPECT_EQ(r.sisan_id(0), kSaifu);
    EXPECT_EQ(r.asset_name(0), "財布");
    EXPECT_EQ(r.cell_text(0, SearchColumn::kind), "移動入金");
    EXPECT_EQ(r.counterpart_name(0), "銀行");
    EXPECT_EQ(r.cell_text(0, SearchColumn::label), "銀行 からの入金");
    EXPECT_EQ(r.entry_id(1), 6);
    EXPECT_EQ(r.sisan_id(1), kGinkou);
    EXPECT_EQ(r.cell_text(1, SearchColumn::kind), "移動出金");
    EXPECT_EQ(r.counterpart_name(1), "財布");
    EXPECT_EQ(r.cell_text(1, SearchColumn::label), "財布 への出金");
    EXPECT_EQ(r.cell_text(1, SearchColumn::kingaku), "30,000");
    // A transfer is neither income nor expense, or both halves would count.
    EXPECT_EQ(r.syuunyuu_total(), 0);
    EXPECT_EQ(r.sisyutu_total(), 0);
}

TEST(Search, ShowsANoteThatIsNotUtf8WithReplacementCharacters) {
    TempBook book;
    search_book_rows(BookRows(book));
    const SearchResults r = search(book, Q().words("レシート").c);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r.note(0), "レシート\uFFFD\uFFFDコーヒー");
    EXPECT_EQ(r.cell_text(0, SearchColumn::label), "雑支出/その他");
}

// A note of another program's that no list cell could show is kept up to
// kMaxListedNote bytes, ending at a whole character, and still found whole.
TEST(Search, KeepsTheBeginningOfAVeryLongNote) {
    TempBook book;
    const BookRows r(book);
    r.asset(1, "財布", 0, 0);
    std::string note;
    for (int i = 0; i < 2000; ++i) note += "あ";  // 6,000 bytes
    r.expense(1, 2024, 1, 1, 1, kExpenseOther, 100, note + "末尾");
    const SearchResults s = search(book, Q().words("末尾").c);
    ASSERT_EQ(s.size(), 1u);
    std::string kept;
    for (size_t i = 0; i < kMaxListedNote / 3; ++i) kept += "あ";
    EXPECT_EQ(s.note(0), kept + "…");
}

struct TotalsCase {
    const char* what;
    Q query;
    size_t hits;
    int64_t syuunyuu;
    int64_t sisyutu;
};

TEST(Search, CountsTheHitsAndSumsTheirIncomeAndExpenses) {
    TempBook book;
    search_book_rows(BookRows(book));
    const TotalsCase cases[] = {
        {"every entry", Q(), 15, 251000, 16330},
        {"one asset", Q().asset(kGinkou), 3, 250000, 8000},
        {"coffee", Q().words("coffee"), 3, 0, 3800},
        {"nothing found", Q().words("存在しない"), 0, 0, 0},
    };
    for (const TotalsCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SearchResults r = search(book, c.query.c);
        EXPECT_EQ(r.size(), c.hits);
        EXPECT_EQ(r.empty(), c.hits == 0);
        EXPECT_EQ(r.syuunyuu_total(), c.syuunyuu);
        EXPECT_EQ(r.sisyutu_total(), c.sisyutu);
    }
}

// Rows another program wrote: an asset, a subcategory or a counterpart that
// is no longer in the book is named "???", as the entry list names it, and
// the entry still leads to its asset.
TEST(Search, NamesWhatIsGoneAsTheEntryListDoes) {
    TempBook book;
    const BookRows r(book);
    r.asset(1, "財布", 0, 0);
    r.expense(1, 2024, 1, 1, 1, 99, 100, "消えた項目");
    r.expense(2, 2024, 1, 2, 42, kExpenseOther, 200, "消えた資産");
    r.entry(3, "2024/1/3", 2024, 1, 3, 1, kind_idou_sisyutu, std::nullopt, 43, 4, 300,
            "消えた相手");
    r.entry(4, "2024/1/4", 2024, 1, 4, 1, kind_sisyutu, std::nullopt, std::nullopt, -1, 400,
            "項目なし");
    const SearchResults s = search(book, Q().c);
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s.cell_text(3, SearchColumn::label), "???");
    EXPECT_EQ(s.cell_text(2, SearchColumn::asset), "???");
    EXPECT_EQ(s.sisan_id(2), 42);
    EXPECT_EQ(s.cell_text(1, SearchColumn::label), "??? への出金");
    EXPECT_EQ(s.counterpart_name(1), "???");
    EXPECT_EQ(s.cell_text(0, SearchColumn::label), "???");
}

// A row another program wrote with an Hno that names one category while its
// display order puts it under another: the search names it as the entry
// list does, after the category it is listed under, and finds it by that
// category's name.
TEST(Search, NamesASubcategoryAsTheEntryListDoesWhateverItsHnoSays) {
    StoreOnBook s("");
    const BookRows r(s.book);
    r.asset(1, "財布", 0, 0);
    r.category(10, kind_sisyutu, "食費", 3, {"外食"});
    r.category(20, kind_sisyutu, "趣味", 4, {"本"});
    s.book.exec("UPDATE Himoku SET Hno = 10 WHERE Id = 21");  // listed under 趣味
    r.expense(1, 2024, 1, 5, 1, 21, 1500, "");
    s.store->read_from_himoku();
    s.store->read_from_sisan();
    const SearchResults found = search(s.book, Q().words("趣味").c);
    ASSERT_EQ(found.size(), 1u);
    const std::optional<rcdItems> entry = s.store->read_from_items_1record(1);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry_label(*s.store, *entry), "趣味/本");
    EXPECT_EQ(found.cell_text(0, SearchColumn::label), "趣味/本");
}

// The search's own read-only connection beside the program's: the book is
// left exactly as it was, and the store goes on writing afterwards.
TEST(Search, LeavesTheBookAndTheStoresConnectionAlone) {
    StoreOnBook s("");
    search_book_rows(BookRows(s.book));
    const std::string before = dump_rows(s.book);
    const SearchResults r = search(s.book, Q().words("coffee").c);
    EXPECT_EQ(r.size(), 3u);
    EXPECT_EQ(dump_rows(s.book), before);

    {
        TallendoSQL::Action action(*s.store);
        s.store->insert_item(kind_sisyutu, entry_edit(kSaifu, kind_sisyutu, 11, 500, "Coffee"),
                             NextIds{s.store->next_id(items_tbl_idx), -1});
        action.commit();
    }
    EXPECT_EQ(search(s.book, Q().words("coffee").c).size(), 4u);
}

}  // namespace
