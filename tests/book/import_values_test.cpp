// The importer's reading of dates and amounts, as statements write them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "book/import/statement_values.h"

namespace {

using csv_import::parse_statement_amount;
using csv_import::parse_statement_date;
using csv_import::StatementAmount;
using csv_import::StatementDate;

// Each row goes through parse_statement_date with its optional century. Full-width digits, a
// weekday in brackets and a time of day are accepted, but mixed separators, a trailing one or
// other words after the date are not. Era years count from one, with 元 as year 1: 令和6 is 2018 + 6
// = 2024 and 平成31 is 1988 + 31 = 2019. An S year is refused even where the date is real.
TEST(StatementDates, TheFormsOfBanksCardsAndApps) {
    using S = StatementDate::Status;
    const struct {
        const char* text;
        // Added to a two-digit year: 24 with 2000 gives 2024, 99 with 1900 gives 1999. Without it
        // such a text is needs_century, not a guess. That answer comes before the month is
        // checked: "202415" would have month 24, yet still asks for the century.
        std::optional<int> century;
        S status;
        // Compared only where the status is ok; the zeros of the other rows are filler and say
        // nothing about what the parser leaves in its fields.
        int y, m, d;
    } cases[] = {
        {"2024/1/5", std::nullopt, S::ok, 2024, 1, 5},
        {"2024-01-05", std::nullopt, S::ok, 2024, 1, 5},
        {"20240105", std::nullopt, S::ok, 2024, 1, 5},
        {"2024年1月5日", std::nullopt, S::ok, 2024, 1, 5},
        {"2024年1月5", std::nullopt, S::ok, 2024, 1, 5},
        {"2024.1.5", std::nullopt, S::ok, 2024, 1, 5},
        {"２０２４／０１／０５", std::nullopt, S::ok, 2024, 1, 5},
        {" 2024/1/5 ", std::nullopt, S::ok, 2024, 1, 5},
        {"2024/1/5(金)", std::nullopt, S::ok, 2024, 1, 5},
        {"2024/1/5（金）", std::nullopt, S::ok, 2024, 1, 5},
        {"2024/01/05 12:34", std::nullopt, S::ok, 2024, 1, 5},
        {"2024/01/05 12:34:56", std::nullopt, S::ok, 2024, 1, 5},
        {"令和6年1月5日", std::nullopt, S::ok, 2024, 1, 5},
        {"令和元年5月1日", std::nullopt, S::ok, 2019, 5, 1},
        {"R6.1.5", std::nullopt, S::ok, 2024, 1, 5},
        {"R06/01/05", std::nullopt, S::ok, 2024, 1, 5},
        {"Ｒ６．１．５", std::nullopt, S::ok, 2024, 1, 5},
        {"平成31年4月30日", std::nullopt, S::ok, 2019, 4, 30},
        {"H31.4.30", std::nullopt, S::ok, 2019, 4, 30},
        {"h1.1.8", std::nullopt, S::ok, 1989, 1, 8},
        {"2024/2/29", std::nullopt, S::ok, 2024, 2, 29},
        // Two-digit years only with the century the user chose.
        {"24/1/5", std::nullopt, S::needs_century, 0, 0, 0},
        {"240105", std::nullopt, S::needs_century, 0, 0, 0},
        {"24/1/5", 2000, S::ok, 2024, 1, 5},
        {"99-12-31", 1900, S::ok, 1999, 12, 31},
        {"240105", 2000, S::ok, 2024, 1, 5},
        // Not dates.
        {"", std::nullopt, S::blank, 0, 0, 0},
        {"　", std::nullopt, S::blank, 0, 0, 0},
        {"2023/2/29", std::nullopt, S::not_a_date, 0, 0, 0},
        {"2024/13/1", std::nullopt, S::not_a_date, 0, 0, 0},
        {"2024/1/0", std::nullopt, S::not_a_date, 0, 0, 0},
        {"2024/1-5", std::nullopt, S::not_a_date, 0, 0, 0},
        {"2024/1/5/", std::nullopt, S::not_a_date, 0, 0, 0},
        {"2024/1/5 夜", std::nullopt, S::not_a_date, 0, 0, 0},
        {"202415", std::nullopt, S::needs_century, 0, 0, 0},
        {"2024015", std::nullopt, S::not_a_date, 0, 0, 0},
        {"令和0年1月5日", std::nullopt, S::not_a_date, 0, 0, 0},
        {"S64.1.7", std::nullopt, S::not_a_date, 0, 0, 0},
        {"合計", std::nullopt, S::not_a_date, 0, 0, 0},
        {"1/5", std::nullopt, S::not_a_date, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // The expectations below do not stop the loop, so the trace is what tells which text
        // failed.
        SCOPED_TRACE(c.text);
        const StatementDate d = parse_statement_date(c.text, c.century);
        EXPECT_EQ(d.status, c.status);
        if (c.status == S::ok) {
            EXPECT_EQ(d.nen, c.y);
            EXPECT_EQ(d.tuki, c.m);
            EXPECT_EQ(d.hi, c.d);
        }
    }
}

// One sign is allowed, as a minus, a triangle or a pair of brackets, and a yen mark may stand
// before or after a minus; two signs, as in "--5" or "-(5)", are refused. Commas may be left out,
// but where used they must part groups of three, so "12,34" and "1234,567" are no numbers. A
// fraction of zeros is dropped, while 1234.5 is reported as a fraction and not rounded.
TEST(StatementAmounts, TheFormsOfStatementsAndTheEntryFormsLimit) {
    using S = StatementAmount::Status;
    const struct {
        const char* text;
        // Blank and zero are kept apart: "-" alone is blank, an amount not given, while "-0" is ok
        // with the value 0. The limit lies between 999,999,999,999,999 and the next whole number,
        // which has sixteen digits. The text of 23 digits would not fit an int64_t at all, and has
        // to come back as too_large, not as a wrapped value.
        S status;
        // Fifteen digits need 64 bits. The value is compared only for ok rows, so the 0 beside
        // another status is filler.
        int64_t value;
    } cases[] = {
        {"1234", S::ok, 1234},
        {"1,234", S::ok, 1234},
        {"1,234,567", S::ok, 1234567},
        {"¥1,234", S::ok, 1234},
        {"￥1,234", S::ok, 1234},
        {"\\1,234", S::ok, 1234},
        {"1,234円", S::ok, 1234},
        {"1,234 円", S::ok, 1234},
        {"１，２３４", S::ok, 1234},
        {"１２３４円", S::ok, 1234},
        {"-1,234", S::ok, -1234},
        {"−1,234", S::ok, -1234},
        {"－１，２３４", S::ok, -1234},
        {"△1,234", S::ok, -1234},
        {"▲1,234", S::ok, -1234},
        {"(1,234)", S::ok, -1234},
        {"（1,234）", S::ok, -1234},
        {"¥-1,234", S::ok, -1234},
        {"-¥1,234", S::ok, -1234},
        {"+10,000", S::ok, 10000},
        {"1234.00", S::ok, 1234},
        {"0", S::ok, 0},
        {" 500 ", S::ok, 500},
        {"999,999,999,999,999", S::ok, 999999999999999},
        {"-999999999999999", S::ok, -999999999999999},
        // The entry form's fifteen digits.
        {"1,000,000,000,000,000", S::too_large, 0},
        {"99999999999999999999999", S::too_large, 0},
        {"", S::blank, 0},
        {"　", S::blank, 0},
        // A lone dash is how payment services write "no amount".
        {"-", S::blank, 0},
        {"－", S::blank, 0},
        {"−", S::blank, 0},
        {"―", S::blank, 0},
        {" - ", S::blank, 0},
        {"-0", S::ok, 0},
        {"- -", S::not_a_number, 0},
        {"1234.5", S::fraction, 0},
        {"12,34", S::not_a_number, 0},
        {"1234,567", S::not_a_number, 0},
        {",123", S::not_a_number, 0},
        {"123,", S::not_a_number, 0},
        {"1,2345", S::not_a_number, 0},
        {"--5", S::not_a_number, 0},
        {"-(5)", S::not_a_number, 0},
        {"(5", S::not_a_number, 0},
        {"円", S::not_a_number, 0},
        {"¥", S::not_a_number, 0},
        {"12a", S::not_a_number, 0},
        {"1.", S::not_a_number, 0},
        {"1 234", S::not_a_number, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const StatementAmount a = parse_statement_amount(c.text);
        EXPECT_EQ(a.status, c.status);
        // A refused or blank amount promises only its status; its value is left unchecked.
        if (c.status == S::ok) {
            EXPECT_EQ(a.value, c.value);
        }
    }
}

}  // namespace
