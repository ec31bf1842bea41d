// Amounts as the user reads and types them, between wxString and the text rules.
#pragma once

#include <wx/string.h>

#include <cstdint>

#include "text/text_rules.h"

// "1,234,567", "-1,234": a comma between groups of three digits.
wxString format_amount(int64_t amount);

// The amount fields' rule (text/text_rules.h) on what a field holds.
ParsedAmount parse_amount(const wxString& text);
