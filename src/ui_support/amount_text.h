// Amounts as the user reads and types them.
#pragma once

#include <wx/string.h>

#include <cstdint>

// "1,234,567", "-1,234": a comma between groups of three digits.
wxString format_amount(int64_t amount);

// A whole number in base 10 as the amount fields accept it: white space
// around it (U+3000 included), an optional ASCII sign, decimal digits of any
// script, single underscores between digits. A number is too large beyond
// fifteen digits either way (max_kingaku), leading zeros not counted.
struct ParsedAmount {
    enum class Status { ok, not_a_number, too_large };
    Status status = Status::not_a_number;
    int64_t value = 0;
};
ParsedAmount parse_amount(const wxString& text);
