/*
 * Turns the text of one cell into a date or an amount, in two tries. plain_date and plain_amount
 * read common ASCII forms straight from the bytes and give nullopt for what they leave open; the
 * rest goes through fold_width and is taken apart as code points. Dates are split into digit
 * groups by western or era, and a date is ok only when checked has passed it. Amounts on both
 * routes end in parse_amount, so its limits hold for both. Failure is a status, not an exception:
 * a bare {} as a date or amount means not_a_date or not_a_number.
 */
#include "book/import/statement_values.h"

#include <string>
#include <vector>

#include "book/import/width_fold.h"
#include "text/entry_date.h"
#include "text/text_rules.h"

namespace csv_import {
namespace {

using Date = StatementDate;

// ASCII digits alone. Full-width ones pass because fold_width has already turned them into these.
bool is_digit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

// The one place where a date becomes ok. A year outside 1000 to 9999 or a day missing from its
// month, such as 2024/2/30, gives not_a_date.
Date checked(int y, int m, int d) {
    if (y < 1000 || y > 9999 || !is_calendar_date(y, m, d)) return {};
    return {Date::Status::ok, y, m, d};
}

// "12:34" or "12:34:56" after a date.
bool is_time(const std::u32string& s) {
    // Counts groups of one or two digits with a colon between them. The time is dropped
    // afterwards, so its shape is looked at and not its value.
    size_t i = 0;
    int groups = 0;
    while (i < s.size()) {
        size_t digits = 0;
        while (i < s.size() && is_digit(s[i])) ++i, ++digits;
        if (digits < 1 || digits > 2) return false;
        ++groups;
        if (i == s.size()) break;
        if (s[i] != U':') return false;
        ++i;
    }
    return groups == 2 || groups == 3;
}

// Takes off a weekday in brackets, "(金)", and a time after white space.
std::u32string date_part(std::u32string s) {
    // The time goes first, because the weekday is looked for at the very end: "2024/1/5(金) 12:34"
    // becomes "2024/1/5(金)" and then "2024/1/5".
    const size_t space = s.find_first_of(U" \t");
    if (space != std::u32string::npos) {
        std::u32string rest = s.substr(space);
        size_t k = 0;
        while (k < rest.size() && (rest[k] == U' ' || rest[k] == U'\t')) ++k;
        // "?" is neither a digit nor the start of an era name, so the caller ends with not_a_date.
        if (!is_time(rest.substr(k))) return U"?";
        s.resize(space);
    }
    static const std::u32string kWeekdays = U"日月火水木金土";
    if (s.size() >= 3 && s.back() == U')' && s[s.size() - 3] == U'(' &&
        kWeekdays.find(s[s.size() - 2]) != std::u32string::npos) {
        s.resize(s.size() - 3);
    }
    return s;
}

// Digit groups and the separators between them: "2024/1/5" gives
// {2024, 1, 5} and {'/', '/'}; false when anything else stands in it.
bool split_groups(const std::u32string& s, std::vector<std::u32string>& groups,
                  std::u32string& separators) {
    size_t i = 0;
    while (i < s.size()) {
        std::u32string g;
        if (s[i] == U'元') {  // the first year of an era
            g = U"1";
            ++i;
        } else {
            while (i < s.size() && is_digit(s[i])) g.push_back(s[i++]);
        }
        // Two separators in a row, or one at the start, leave an empty group.
        if (g.empty()) return false;
        groups.push_back(g);
        if (i == s.size()) break;
        // Any character passes as a separator here; three_parts decides which ones count. After a
        // closing 日 the loop simply ends, so "2024年1月5日" has three groups and three separators.
        separators.push_back(s[i++]);
    }
    return true;
}

// Callers pass slices of at most four digits, so the int cannot overflow. Nothing but digits may
// come in, since the characters are not tested here.
int number(const std::u32string& digits) {
    int v = 0;
    for (char32_t c : digits) v = v * 10 + static_cast<int>(c - U'0');
    return v;
}

// Year, month and day groups with one kind of separator: "/", "-", "." or
// 年 月 日 (the last optional).
bool three_parts(const std::vector<std::u32string>& groups, const std::u32string& separators) {
    if (groups.size() != 3) return false;
    if (separators == U"年月日" || separators == U"年月") return true;
    // Both separators must match: "2024-1-5" passes, "2024/1-5" does not.
    if (separators.size() != 2 || separators[0] != separators[1]) return false;
    return separators[0] == U'/' || separators[0] == U'-' || separators[0] == U'.';
}

Date western(const std::u32string& s, std::optional<int> century) {
    std::vector<std::u32string> groups;
    std::u32string separators;
    if (!split_groups(s, groups, separators)) return {};
    // No separators: the length alone tells the form. "20240105" is cut 4-2-2, and "240105" is cut
    // 2-2-2 with the century added, 2000 + 24 = 2024.
    if (groups.size() == 1 && separators.empty()) {
        const std::u32string& g = groups[0];
        if (g.size() == 8) {
            return checked(number(g.substr(0, 4)), number(g.substr(4, 2)), number(g.substr(6, 2)));
        }
        if (g.size() == 6) {
            // Returned before month and day are looked at, so this status does not promise that
            // the rest is a real date.
            if (!century) return {Date::Status::needs_century};
            return checked(*century + number(g.substr(0, 2)), number(g.substr(2, 2)),
                           number(g.substr(4, 2)));
        }
        return {};
    }
    if (!three_parts(groups, separators)) return {};
    // Tested before number runs, which keeps long digit groups away from it.
    if (groups[1].size() > 2 || groups[2].size() > 2) return {};
    const int m = number(groups[1]);
    const int d = number(groups[2]);
    if (groups[0].size() == 4) return checked(number(groups[0]), m, d);
    if (groups[0].size() == 2) {
        if (!century) return {Date::Status::needs_century};
        return checked(*century + number(groups[0]), m, d);
    }
    return {};
}

// 令和 and R begin in 2019, 平成 and H in 1989: the era's year 1.
Date era(const std::u32string& s) {
    struct Era {
        std::u32string prefix;
        int year_zero;
    };
    // year_zero is the year before the era began, so that the era year can be added as it stands:
    // 令和6年 is 2018 + 6 = 2024, and 元年, read as 1, is 2019.
    static const Era kEras[] = {{U"令和", 2018}, {U"平成", 1988}, {U"R", 2018},
                                {U"r", 2018},    {U"H", 1988},    {U"h", 1988}};
    for (const Era& e : kEras) {
        if (s.compare(0, e.prefix.size(), e.prefix) != 0) continue;
        std::vector<std::u32string> groups;
        std::u32string separators;
        if (!split_groups(s.substr(e.prefix.size()), groups, separators)) return {};
        if (!three_parts(groups, separators)) return {};
        if (groups[0].size() > 2 || groups[1].size() > 2 || groups[2].size() > 2) return {};
        const int y = number(groups[0]);
        // Year 0 would otherwise pass as the year before the era.
        if (y < 1) return {};
        return checked(e.year_zero + y, number(groups[1]), number(groups[2]));
    }
    return {};
}

// The common forms in plain ASCII (2024/01/05, 2024-1-5, 2024.1.5,
// 20240105) read straight from the bytes; none for anything else, which the
// full reading below takes.
std::optional<Date> plain_date(std::string_view t) {
    int parts[3] = {0, 0, 0};
    int widths[3] = {0, 0, 0};
    int part = 0;
    char separator = 0;
    for (char c : t) {
        if (c >= '0' && c <= '9') {
            // Eight digits are the longest form read here, and the stop also keeps parts[part]
            // within an int.
            if (widths[part] == 8) return std::nullopt;
            parts[part] = parts[part] * 10 + (c - '0');
            ++widths[part];
        } else if ((c == '/' || c == '-' || c == '.') && part < 2 && widths[part] > 0 &&
                   (separator == 0 || separator == c)) {
            separator = c;
            ++part;
        } else {
            return std::nullopt;
        }
    }
    if (part == 0 && widths[0] == 8) {
        const DateParts p = date_of_number(parts[0]);
        return checked(static_cast<int>(p.nen), static_cast<int>(p.tuki), static_cast<int>(p.hi));
    }
    // A two-digit year is left to western, which knows the century. widths[1] needs no test for
    // zero, because a separator is taken only after a digit; the last group can still be empty, as
    // in "2024/1/".
    if (part != 2 || widths[0] != 4 || widths[1] > 2 || widths[2] == 0 || widths[2] > 2) {
        return std::nullopt;
    }
    // An impossible day gives a Date with not_a_date, not nullopt, so the full reading is not
    // tried for it.
    return checked(parts[0], parts[1], parts[2]);
}

// The common amounts in plain ASCII: an optional sign, digits, grouping
// commas; the digits as parse_amount is to read them, or none for anything
// else, which the full reading takes.
std::optional<std::string> plain_amount(std::string_view t) {
    std::string out;
    size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        // A plus is dropped and a minus kept, so the result starts with "-" or a digit.
        if (t[i] == '-') out.push_back('-');
        ++i;
    }
    const size_t first = i;
    size_t since_comma = 0;
    bool comma = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            out.push_back(c);
            ++since_comma;
        } else if (c == ',') {
            // The first group may have one to three digits, each later one exactly three:
            // "1,234,567" passes with counts 1, 3 and, at the end, 3. "1234,567" stops here with a
            // count of 4.
            if (since_comma == 0 || (comma ? since_comma != 3 : since_comma > 3)) return {};
            comma = true;
            since_comma = 0;
        } else {
            return std::nullopt;
        }
    }
    // A lone sign ends here too; the caller then sees "-" as an empty cell.
    if (i == first || (comma && since_comma != 3)) return std::nullopt;
    return out;
}

void trim_white_space(std::u32string& s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && is_white_space(s[b])) ++b;
    while (e > b && is_white_space(s[e - 1])) --e;
    s = s.substr(b, e - b);
}

// The backslash counts because byte 0x5C of a Shift_JIS file is decoded to it, and Japanese text
// shows that byte as a yen sign. ￥ lies outside the range fold_width changes, so it is listed
// beside ¥.
bool is_currency_sign(char32_t c) {
    return c == U'¥' || c == U'￥' || c == U'\\';
}

// Takes off what surrounds the digits: parentheses, 円 after them, and one
// sign and one currency sign, in either order, before them. Whether the
// amount is negative; a second sign stays, and the digits then refuse it.
bool strip_amount_marks(std::u32string& s) {
    bool negative = false;
    bool signed_text = false;
    if (s.size() >= 2 && s.front() == U'(' && s.back() == U')') {
        // Parentheses use up the one sign allowed, so the minus in "(-5)" stays in the text and is
        // refused later.
        negative = signed_text = true;
        s = s.substr(1, s.size() - 2);
        trim_white_space(s);
    }
    if (!s.empty() && s.back() == U'円') {
        s.pop_back();
        trim_white_space(s);
    }
    bool currency = false;
    // Each pass takes one mark off the front, and the two flags allow one of each kind: "-¥1,234"
    // and "¥-1,234" both leave "1,234" and negative. A pass that finds no mark ends the loop.
    for (bool more = true; more && !s.empty();) {
        more = false;
        const char32_t c = s.front();
        if (!signed_text && (c == U'-' || c == U'−' || c == U'△' || c == U'▲' || c == U'+')) {
            negative = c != U'+';
            signed_text = more = true;
        } else if (!currency && is_currency_sign(c)) {
            currency = more = true;
        }
        if (more) {
            s.erase(0, 1);
            trim_white_space(s);
        }
    }
    return negative;
}

// Whole yen: a fraction is taken off only when it is zero. The refusal, if any.
std::optional<StatementAmount::Status> drop_zero_fraction(std::u32string& s) {
    const size_t point = s.find(U'.');
    if (point == std::u32string::npos) return std::nullopt;
    const std::u32string fraction = s.substr(point + 1);
    // "12." is refused; a point needs at least one digit after it.
    if (fraction.empty()) return StatementAmount::Status::not_a_number;
    for (char32_t c : fraction) {
        if (!is_digit(c)) return StatementAmount::Status::not_a_number;
        // The first character that is not a zero decides: "1.50" is a fraction, "1.0x" is not a
        // number.
        if (c != U'0') return StatementAmount::Status::fraction;
    }
    s.resize(point);
    return std::nullopt;
}

// Grouping commas, if any, stand between groups of three digits.
bool commas_group_thousands(const std::u32string& s) {
    const size_t first_comma = s.find(U',');
    if (first_comma == std::u32string::npos) return true;
    if (first_comma == 0 || first_comma > 3) return false;
    size_t since = 0;
    // Counts whatever stands between commas, digit or not; parse_amount judges the characters
    // later.
    for (size_t i = first_comma; i < s.size(); ++i) {
        if (s[i] == U',') {
            if (i != first_comma && since != 3) return false;
            since = 0;
        } else {
            ++since;
        }
    }
    return since == 3;
}

StatementAmount from_parsed(const ParsedAmount& parsed) {
    switch (parsed.status) {
        case ParsedAmount::Status::ok:
            return {StatementAmount::Status::ok, parsed.value};
        case ParsedAmount::Status::too_large:
            return {StatementAmount::Status::too_large};
        case ParsedAmount::Status::not_a_number:
            break;
    }
    return {};
}

}  // namespace

StatementDate parse_statement_date(std::string_view text, std::optional<int> century) {
    // A plain date that cannot exist is answered here as well, with not_a_date.
    if (const std::optional<Date> d = plain_date(text)) return *d;
    const std::u32string folded = fold_width(text);
    if (folded.empty()) return {Date::Status::blank};
    const std::u32string s = date_part(folded);
    // A weekday alone, "(金)", leaves nothing, and s[0] below needs a character.
    if (s.empty()) return {};
    if (is_digit(s[0])) return western(s, century);
    return era(s);
}

bool is_empty_cell(std::string_view text) {
    const std::u32string s = fold_width(text);
    if (s.size() > 1) return false;
    return s.empty() || s[0] == U'-' || s[0] == U'−' || s[0] == U'―' || s[0] == U'‐';
}

StatementAmount parse_statement_amount(std::string_view text) {
    using Status = StatementAmount::Status;
    if (text.empty()) return {Status::blank};
    if (const std::optional<std::string> plain = plain_amount(text)) {
        return from_parsed(parse_amount(*plain));
    }
    // Must come before the marks are stripped: a lone dash would be taken off as a sign, and the
    // cell would be not_a_number instead of blank.
    if (is_empty_cell(text)) return {Status::blank};
    std::u32string s = fold_width(text);
    const bool negative = strip_amount_marks(s);
    // Marks with no digits, such as "¥" or "円".
    if (s.empty()) return {};
    // The fraction goes before the commas are checked, or ".00" in "1,234.00" would count towards
    // the last group of three.
    if (const std::optional<Status> refused = drop_zero_fraction(s)) return {*refused};
    if (!commas_group_thousands(s)) return {};
    // The digits themselves, and the fifteen-digit limit, by the entry form's rule.
    std::string plain = negative ? "-" : "";
    for (char32_t c : s) {
        if (c == U',') continue;
        // parse_amount takes a sign of its own, so a leftover one must not reach it: "+-5" has
        // lost its plus by now and would be read as -5.
        if (c == U'+' || c == U'-' || c == U'_' || is_white_space(c)) return {};
        append_utf8(plain, c);
    }
    return from_parsed(parse_amount(plain));
}

}  // namespace csv_import
