// Texts between the book (UTF-8 bytes) and the windows (wxString).
#pragma once

#include <wx/string.h>

#include <string>

// A literal of the program's own, always valid UTF-8.
inline wxString u8(const char* literal) {
    return wxString::FromUTF8(literal);
}

// A text from the book. Bytes that are not valid UTF-8 (written by other
// programs) are shown as U+FFFD each, never as an empty text.
wxString to_wx(const std::string& text);

// The list rows' alternating background colours, "LIGHT BLUE" then "white".
const char* list_row_colour_name(long row);

class wxButton;

// A button's new label, with its window laid out again, and widened where
// needed, so that the button takes the width the label needs.
void relabel(wxButton* button, const wxString& label);
