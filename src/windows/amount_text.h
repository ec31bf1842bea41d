// Amounts as the user reads and types them.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <optional>

// "1,234,567", "-1,234": a comma between groups of three digits.
wxString format_amount(int64_t amount);

// A whole number in base 10 as the amount fields accept it: white space
// around it (U+3000 included), an optional ASCII sign, decimal digits of any
// script, single underscores between digits. None for anything else, and for
// numbers beyond what the book can store.
std::optional<int64_t> parse_amount(const wxString& text);
