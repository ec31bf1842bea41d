/*
 * Turns typed text into a whole amount and an amount back into text with commas. parse_amount
 * reads the sign and digits, read_amount_field turns its status into a value or an error text, and
 * grouped_amount formats. The two directions do not mirror each other: commas are refused on
 * input, where only underscores may separate digits.
 */
#include <algorithm>
#include <iterator>

#include "text/text_rules.h"

namespace {

// First code point of every run of ten decimal digits (Unicode category Nd).
constexpr uint32_t kDigitZeros[] = {
    0x0030,  0x0660,  0x06F0,  0x07C0,  0x0966,  0x09E6,  0x0A66,  0x0AE6,  0x0B66,  0x0BE6,
    0x0C66,  0x0CE6,  0x0D66,  0x0DE6,  0x0E50,  0x0ED0,  0x0F20,  0x1040,  0x1090,  0x17E0,
    0x1810,  0x1946,  0x19D0,  0x1A80,  0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,
    0xA8D0,  0xA900,  0xA9D0,  0xA9F0,  0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x11066,
    0x110F0, 0x11136, 0x111D0, 0x112F0, 0x11450, 0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0,
    0x11950, 0x11C50, 0x11D50, 0x11DA0, 0x11F50, 0x16A60, 0x16AC0, 0x16B50, 0x1D7CE, 0x1D7D8,
    0x1D7E2, 0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E4F0, 0x1E950, 0x1FBF0,
};

int decimal_value(char32_t c) {
    // Finds the last run starting at or before c, which needs the table in ascending order. U+FF15
    // finds 0xFF10 and gives 5; 'A' (0x41) finds 0x30, is 17 away and gives -1.
    const auto* next = std::upper_bound(std::begin(kDigitZeros), std::end(kDigitZeros), c);
    if (next == std::begin(kDigitZeros)) return -1;
    const uint32_t zero = *(next - 1);
    return c - zero < 10 ? static_cast<int>(c - zero) : -1;
}

}  // namespace

ParsedAmount parse_amount(std::string_view text) {
    using Status = ParsedAmount::Status;
    const std::u32string s = decode_utf8(trim_white_space(text));
    size_t begin = 0;
    bool negative = false;
    if (begin < s.size() && (s[begin] == U'+' || s[begin] == U'-')) {
        negative = s[begin] == U'-';
        ++begin;
    }
    // Empty text or a sign alone is no number.
    if (begin == s.size()) return {};

    // The whole text is read even past the limit, so that "too large" is
    // only said of what is a number.
    int64_t magnitude = 0;
    bool too_large = false;
    bool previous_was_digit = false;
    for (size_t i = begin; i < s.size(); ++i) {
        if (s[i] == U'_') {
            // An underscore must stand between two digits: "1_000" reads as 1000, while "_1",
            // "1__0" and "1_" are refused.
            if (!previous_was_digit || i + 1 == s.size()) return {};
            previous_was_digit = false;
            continue;
        }
        const int d = decimal_value(s[i]);
        if (d < 0) return {};
        // Once past max_kingaku the value stops growing, however many digits follow; they are
        // still checked.
        if (!too_large) {
            magnitude = magnitude * 10 + d;
            too_large = magnitude > max_kingaku;
        }
        previous_was_digit = true;
    }
    if (too_large) return {Status::too_large, 0};
    // The sign is applied last, so the limit is the same for both signs.
    return {Status::ok, negative ? -magnitude : magnitude};
}

AmountField read_amount_field(std::string_view text, const char* not_a_number_text) {
    const ParsedAmount parsed = parse_amount(text);
    switch (parsed.status) {
        case ParsedAmount::Status::ok:
            return {parsed.value, nullptr};
        case ParsedAmount::Status::too_large:
            return {0, kAmountTooLargeText};
        case ParsedAmount::Status::not_a_number:
            break;
    }
    return {0, not_a_number_text};
}

std::string grouped_amount(int64_t amount) {
    // Through the unsigned magnitude, so the most negative amount formats too.
    const uint64_t magnitude = amount < 0 ? 0 - static_cast<uint64_t>(amount) : amount;
    const std::string digits = std::to_string(magnitude);
    std::string out = amount < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits left are a multiple of three: 1234567 gets one
        // before i = 1 and i = 4, giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}
