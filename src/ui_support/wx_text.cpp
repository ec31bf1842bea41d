#include "ui_support/wx_text.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include "text/text_rules.h"

wxString to_wx(const std::string& text) {
    const std::u32string chars = decode_utf8(text);
    // wchar_t holds a whole code point on the toolkit's platforms.
    return wxString(std::wstring(chars.begin(), chars.end()));
}

const char* list_row_colour_name(long row) {
    return row % 2 == 0 ? "LIGHT BLUE" : "white";
}

void relabel(wxButton* button, const wxString& label) {
    button->SetLabel(label);
    button->InvalidateBestSize();
    // A width set in the layout is a least width: the label may need more.
    const wxSize least = button->GetMinSize();
    if (least.x > 0 && button->GetBestSize().x > least.x) {
        button->SetMinSize(wxSize(button->GetBestSize().x, least.y));
    }
    wxWindow* top = wxGetTopLevelParent(button);
    // A label wider than the window leaves room for widens the window.
    if (wxSizer* sizer = top->GetSizer()) {
        const wxSize fitting = sizer->ComputeFittingWindowSize(top);
        const wxSize now = top->GetSize();
        if (fitting.x > now.x) top->SetSize(wxSize(fitting.x, now.y));
    }
    top->Layout();
}
