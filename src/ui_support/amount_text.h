// Amounts as the user reads and types them, between wxString and the text rules.
#pragma once

#include <wx/string.h>

#include <cstdint>

#include "text/text_rules.h"

// "1,234,567", "-1,234": a comma between groups of three digits.
wxString format_amount(int64_t amount);

// What an amount field shows when an amount is loaded into it: the plain
// number, which the field reads back as it was.
wxString amount_field_text(int64_t amount);

// The amount fields' one rule (text/text_rules.h) on what a field holds,
// with the field's own words for what is no number.
AmountField read_amount_field(const wxString& text, const char* not_a_number_text);
