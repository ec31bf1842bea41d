#include "ui_support/wx_text.h"

#include "text/text_rules.h"

wxString to_wx(const std::string& text) {
    const std::u32string chars = decode_utf8(text);
    // wchar_t holds a whole code point on the toolkit's platforms.
    return wxString(std::wstring(chars.begin(), chars.end()));
}

const char* list_row_colour_name(long row) {
    return row % 2 == 0 ? "LIGHT BLUE" : "white";
}
