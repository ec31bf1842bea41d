// The dates and amounts of statements as Japanese banks, card companies and
// household apps write them. Both read UTF-8 text (the field decoded).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace csv_import {

struct StatementDate {
    enum class Status {
        ok,
        blank,
        not_a_date,
        needs_century,  // a two-digit year and no century chosen
    };
    Status status = Status::not_a_date;
    int nen = 0, tuki = 0, hi = 0;
};

// Accepts 2024/1/5, 2024-01-05, 2024.1.5, 20240105, 2024年1月5日, the era
// forms 令和6年1月5日 (元年 too), R6.1.5, R06/01/05 and the same with 平成
// and H, in full-width or half-width characters, with a weekday in
// brackets after it (2024/1/5(金)) or a time (2024/01/05 12:34). Two-digit
// years (24/1/5, 240105) only with `century` (1900 or 2000), which the
// user chooses. The day must exist in its month.
StatementDate parse_statement_date(std::string_view text, std::optional<int> century);

struct StatementAmount {
    enum class Status {
        ok,
        blank,
        not_a_number,
        too_large,  // beyond fifteen digits, as in the entry form
        fraction,   // a part below one yen other than zeros
    };
    Status status = Status::not_a_number;
    int64_t value = 0;
};

// Whether a cell says nothing: blank, or a lone dash ("-", "－", "−", "―"),
// which payment services write for an empty amount or payee.
bool is_empty_cell(std::string_view text);

// Accepts what the entry form accepts (parse_amount: digits of any script,
// an ASCII sign) and besides: grouping commas (1,234, full-width too), ¥ ￥
// or \ before it and 円 after it, minus as -1,234, −1,234, △1,234, ▲1,234
// or (1,234), and a zero fraction (1,234.00). An empty cell (is_empty_cell)
// is blank.
StatementAmount parse_statement_amount(std::string_view text);

}  // namespace csv_import
