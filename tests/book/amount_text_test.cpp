// The amount fields' parser and the comma-grouped amounts, without a display.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "text/text_rules.h"

namespace {

using Status = ParsedAmount::Status;

// The text with its control characters spelled out, for failure messages.
std::string visible(const std::string& text) {
    // Replaces tab and newline and passes other bytes through, so multibyte characters stay whole.
    // The quotes make spaces at either end visible.
    std::string out;
    for (char c : text) {
        if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return "\"" + out + "\"";
}

TEST(AmountParse, AcceptsWholeNumbersInTheFormsUsersType) {
    // White space around the number is ignored, and a single underscore between digits is dropped
    // wherever it stands, so 1_2_3 is 123. The limit of fifteen digits applies after leading zeros
    // are gone, which is why a long run of zeros ending in 1 still gives 1.
    const std::pair<const char*, int64_t> accepted[] = {
        {"0", 0},
        {"123", 123},
        {" 123 ", 123},
        {"\t123\n", 123},
        {"\u3000１２３\u3000", 123},  // full-width space and digits
        {"+5", 5},
        {"-500", -500},
        {"-0", 0},
        {"007", 7},
        {"1_000", 1000},
        {"1_2_3", 123},
        {"１_０００", 1000},
        {"-１２", -12},
        {"٤٢", 42},                                // digits of another script
        {"999999999999999", 999'999'999'999'999},  // fifteen digits
        {"-999_999_999_999_999", -999'999'999'999'999},
        {"0000000000000000000001", 1},  // leading zeros are not digits of the amount
    };
    for (const auto& [text, value] : accepted) {
        // Names the row in a failure message; the line number is the same for all of them.
        SCOPED_TRACE(visible(text));
        const ParsedAmount parsed = parse_amount(text);
        EXPECT_EQ(parsed.status, Status::ok);
        EXPECT_EQ(parsed.value, value);
    }
}

TEST(AmountParse, RefusesWhatIsNotAWholeNumberAndWhatIsTooLarge) {
    // Form is judged before size: twenty nines and an x are not_a_number, while 1000000000000000,
    // one above the largest accepted amount, is too_large. The limit is one of digits, not of the
    // type, so 9223372036854775807 is refused although int64_t holds it. An ASCII minus may
    // precede full-width digits, but a full-width sign is refused.
    const std::pair<const char*, Status> refused[] = {
        {"", Status::not_a_number},
        {"   ", Status::not_a_number},
        {"\u3000", Status::not_a_number},
        {"1,000", Status::not_a_number},
        {"12.5", Status::not_a_number},
        {"1 000", Status::not_a_number},
        {"abc", Status::not_a_number},
        {"12円", Status::not_a_number},
        {"0x10", Status::not_a_number},
        {"1e3", Status::not_a_number},
        {"－１", Status::not_a_number},  // full-width signs
        {"＋１", Status::not_a_number},
        {"1__000", Status::not_a_number},
        {"_1000", Status::not_a_number},
        {"1000_", Status::not_a_number},
        {"-_1", Status::not_a_number},
        {"+", Status::not_a_number},
        {"+-1", Status::not_a_number},
        {"- 1", Status::not_a_number},
        // a long text that is not a number is not called too large
        {"99999999999999999999x", Status::not_a_number},
        {"1000000000000000", Status::too_large},  // sixteen digits
        {"-1000000000000000", Status::too_large},
        {"9223372036854775807", Status::too_large},
        {"-9223372036854775809", Status::too_large},
        {"９９９９９９９９９９９９９９９９９９９９", Status::too_large},
    };
    for (const auto& [text, status] : refused) {
        SCOPED_TRACE(visible(text));
        EXPECT_EQ(parse_amount(text).status, status);
    }
}

TEST(AmountFormat, GroupsDigitsInThreesWithTheSignInFront) {
    // 999 and 1000 lie on either side of the first comma, and -1234 shows that the sign does not
    // count towards a group. INT64_MIN has no positive counterpart in int64_t, so simply negating
    // the amount before formatting would overflow.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0"},          {999, "999"},           {1000, "1,000"},
        {-1234, "-1,234"}, {1234567, "1,234,567"}, {INT64_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& [amount, text] : cases) {
        EXPECT_EQ(grouped_amount(amount), text);
    }
}

}  // namespace
