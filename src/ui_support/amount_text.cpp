#include "ui_support/amount_text.h"

wxString format_amount(int64_t amount) {
    return wxString::FromAscii(grouped_amount(amount).c_str());
}

ParsedAmount parse_amount(const wxString& text) {
    return parse_amount(std::string_view(text.utf8_string()));
}
