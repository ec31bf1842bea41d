/*
 * Carries amounts between wxString and the text rules; FromAscii is enough because the formatted
 * numbers hold only ASCII characters.
 */
#include "ui_support/amount_text.h"

#include <string>

wxString format_amount(int64_t amount) {
    return wxString::FromAscii(grouped_amount(amount).c_str());
}

wxString amount_field_text(int64_t amount) {
    return wxString::FromAscii(std::to_string(amount).c_str());
}

AmountField read_amount_field(const wxString& text, const char* not_a_number_text) {
    return read_amount_field(std::string_view(text.utf8_string()), not_a_number_text);
}
