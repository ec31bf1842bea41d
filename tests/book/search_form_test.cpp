// The search window's checks: what it refuses, with which notice and on
// which field, and the criteria it makes of what it accepts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "book/search.h"
#include "text/text_rules.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

using Fill = std::function<void(SearchFormInput&)>;

// `field` and `caption` are checked apart because they need not match one to one: a reversed
// amount range is put on kingaku_to, but its caption is 金額, the name for both ends, and not 金額の上限.
struct RefusalCase {
    const char* what;
    Fill fill;
    SearchField field;
    std::string caption;
    std::string message;
};

const std::string kNotANumber = "数字以外の文字が入っています。整数で入力してください。";

// many_words(3, true) gives "w0 w1 w2 ". Numbering makes the words distinct, which is what the
// limit of 64 counts.
std::string many_words(int n, bool distinct) {
    std::string text;
    for (int i = 0; i < n; ++i) text += (distinct ? "w" + std::to_string(i) : "w") + " ";
    return text;
}

// Each case starts from a default SearchFormInput and changes only what it needs, so the refusal
// comes from those fields alone. Amounts are refused for two separate reasons: characters that are
// not part of an integer, the comma and the decimal point included, and size, from sixteen digits
// on with either sign.
TEST(SearchForm, RefusesWhatCannotBeSearchedWithANoticeOnItsField) {
    const RefusalCase cases[] = {
        {"a date range that ends before it starts",
         [](SearchFormInput& in) {
             in.date_from = SearchDate{2024, 3, 2};
             in.date_to = SearchDate{2024, 3, 1};
         },
         SearchField::date, "期間", "期間の終わりが始まりより前です。"},
        {"the year decides before the month",
         [](SearchFormInput& in) {
             // The month and the day both rise here while the year falls, so a check that compared
             // the parts in any other order would accept this range.
             in.date_from = SearchDate{2024, 1, 1};
             in.date_to = SearchDate{2023, 12, 31};
         },
         SearchField::date, "期間", "期間の終わりが始まりより前です。"},
        {"a lower amount that is not a number",
         [](SearchFormInput& in) { in.kingaku_from = "千円"; }, SearchField::kingaku_from,
         "金額の下限", kNotANumber},
        {"an upper amount with a decimal point", [](SearchFormInput& in) { in.kingaku_to = "1.5"; },
         SearchField::kingaku_to, "金額の上限", kNotANumber},
        {"an amount with comma groups", [](SearchFormInput& in) { in.kingaku_from = "1,000"; },
         SearchField::kingaku_from, "金額の下限", kNotANumber},
        {"an amount of sixteen digits",
         [](SearchFormInput& in) { in.kingaku_from = "1000000000000000"; },
         SearchField::kingaku_from, "金額の下限", kAmountTooLargeText},
        {"a negative amount of sixteen digits",
         [](SearchFormInput& in) { in.kingaku_to = "-1000000000000000"; }, SearchField::kingaku_to,
         "金額の上限", kAmountTooLargeText},
        {"an amount range that ends below where it starts",
         [](SearchFormInput& in) {
             // Off by one on purpose: 499 below 500 is refused, while equal ends are accepted in
             // the next test.
             in.kingaku_from = "500";
             in.kingaku_to = "499";
         },
         SearchField::kingaku_to, "金額", "金額の上限が下限より小さくなっています。"},
        {"no kind chosen", [](SearchFormInput& in) { in.kinds = KindSet::none(); },
         SearchField::kinds, "種別", "種別を一つ以上選んでください。"},
        {"too many distinct words", [](SearchFormInput& in) { in.words = many_words(65, true); },
         SearchField::words, "検索語", "検索語が多すぎます。64個までにしてください。"},
        // The first field in the window's order is the one the user is told.
        {"the date before the amount",
         [](SearchFormInput& in) {
             // Both the range and the amount are wrong, and only one refusal comes back, so the
             // order of the checks is part of what the user sees.
             in.date_from = SearchDate{2024, 3, 2};
             in.date_to = SearchDate{2024, 3, 1};
             in.kingaku_from = "x";
         },
         SearchField::date, "期間", "期間の終わりが始まりより前です。"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        SearchFormInput in;
        c.fill(in);
        const auto checked = check_search_form(in);
        // Has to be an ASSERT: std::get on the other alternative would throw. It leaves the whole
        // test, so the cases after a failed one do not run; the trace tells which case it was.
        ASSERT_TRUE(std::holds_alternative<SearchRefusal>(checked));
        const SearchRefusal& r = std::get<SearchRefusal>(checked);
        EXPECT_EQ(r.field, c.field);
        EXPECT_EQ(r.caption, c.caption);
        EXPECT_EQ(r.message, c.message);
    }
}

// The check is a function because each case looks at different criteria, unlike the refusals,
// which share one shape.
struct AcceptCase {
    const char* what;
    Fill fill;
    std::function<void(const SearchCriteria&)> check;
};

// The word limit counts words after folding, but the list keeps them as typed: 64 distinct words
// with W0 and ｗ0 added are still 64 to the limit, since both fold to w0, and 66 in the criteria.
TEST(SearchForm, MakesCriteriaOfWhatItAccepts) {
    const AcceptCase cases[] = {
        {"an empty form searches everything", [](SearchFormInput&) {},
         [](const SearchCriteria& c) {
             EXPECT_TRUE(c.words.empty());
             // Tests whether a bound is present, not its value, so a bound of 0 set by mistake
             // would fail here too.
             EXPECT_FALSE(c.date_from || c.date_to || c.kingaku_min || c.kingaku_max || c.sisan_id);
             EXPECT_TRUE(c.kinds.is_all());
         }},
        {"words split at any white space, the full-width space too",
         [](SearchFormInput& in) { in.words = "  ｺｰﾋｰ　豆\ta_b  "; },
         [](const SearchCriteria& c) { EXPECT_THAT(c.words, ElementsAre("ｺｰﾋｰ", "豆", "a_b")); }},
        {"blank words are no criterion", [](SearchFormInput& in) { in.words = " 　 "; },
         [](const SearchCriteria& c) { EXPECT_TRUE(c.words.empty()); }},
        {"sixty-four distinct words", [](SearchFormInput& in) { in.words = many_words(64, true); },
         [](const SearchCriteria& c) { EXPECT_EQ(c.words.size(), 64u); }},
        {"words that fold alike count once",
         [](SearchFormInput& in) { in.words = many_words(64, true) + " W0 ｗ0"; },
         [](const SearchCriteria& c) { EXPECT_EQ(c.words.size(), 66u); }},
        {"a one-day range",
         [](SearchFormInput& in) {
             in.date_from = in.date_to = SearchDate{2024, 3, 1};
         },
         [](const SearchCriteria& c) {
             // The parentheses around SearchDate are needed: the preprocessor would otherwise
             // split the macro's arguments at the commas inside the braces.
             EXPECT_EQ(c.date_from, (SearchDate{2024, 3, 1}));
             EXPECT_EQ(c.date_to, (SearchDate{2024, 3, 1}));
         }},
        {"amounts as the entry form takes them",
         [](SearchFormInput& in) {
             // Full-width digits and surrounding spaces are read as 1000.
             in.kingaku_from = " １０００ ";
             // Underscores may group the digits, though commas may not. Fifteen nines are the
             // largest amount taken; one more, 1000000000000000, is refused above.
             in.kingaku_to = "999_999_999_999_999";
         },
         [](const SearchCriteria& c) {
             EXPECT_EQ(c.kingaku_min, 1000);
             EXPECT_EQ(c.kingaku_max, max_kingaku);
         }},
        {"a negative lower amount", [](SearchFormInput& in) { in.kingaku_from = "-500"; },
         [](const SearchCriteria& c) { EXPECT_EQ(c.kingaku_min, -500); }},
        {"one amount for both ends",
         [](SearchFormInput& in) { in.kingaku_from = in.kingaku_to = "700"; },
         [](const SearchCriteria& c) {
             EXPECT_EQ(c.kingaku_min, 700);
             EXPECT_EQ(c.kingaku_max, 700);
         }},
        {"a blank amount is no bound", [](SearchFormInput& in) { in.kingaku_to = "　"; },
         [](const SearchCriteria& c) { EXPECT_FALSE(c.kingaku_max); }},
        {"an asset and two kinds",
         [](SearchFormInput& in) {
             in.sisan_id = 6;
             // Starts from none() because an untouched form has every kind chosen, and adding to
             // that would leave all four in.
             in.kinds = KindSet::none().add(kind_idou_sisyutu).add(kind_idou_syuunyuu);
         },
         [](const SearchCriteria& c) {
             EXPECT_EQ(c.sisan_id, 6);
             EXPECT_FALSE(c.kinds.has(kind_sisyutu));
             EXPECT_FALSE(c.kinds.has(kind_syuunyuu));
             EXPECT_TRUE(c.kinds.has(kind_idou_sisyutu));
             EXPECT_TRUE(c.kinds.has(kind_idou_syuunyuu));
         }},
    };
    for (const AcceptCase& c : cases) {
        SCOPED_TRACE(c.what);
        SearchFormInput in;
        c.fill(in);
        const auto checked = check_search_form(in);
        // The mirror of the refusal test: a form wrongly refused stops here, before std::get could
        // throw.
        ASSERT_TRUE(std::holds_alternative<SearchCriteria>(checked));
        c.check(std::get<SearchCriteria>(checked));
    }
}

TEST(SearchForm, NamesTheKindsAsTheEntryFormDoes) {
    EXPECT_STREQ(kind_list_name(kind_sisyutu), "支出");
    EXPECT_STREQ(kind_list_name(kind_syuunyuu), "収入");
    EXPECT_STREQ(kind_list_name(kind_idou_sisyutu), "移動出金");
    EXPECT_STREQ(kind_list_name(kind_idou_syuunyuu), "移動入金");
    // A number that is no kind gives an empty string, not null; EXPECT_STREQ would fail on null.
    EXPECT_STREQ(kind_list_name(9), "");
}

}  // namespace
