// The small pieces every layout class builds with: UTF-8 texts, labels,
// choices filled from a list of texts, and the window around its panel.
#pragma once

#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/string.h>
#include <wx/toplevel.h>

#include <initializer_list>

namespace form_parts {

inline wxString u8(const char* text) {
    return wxString::FromUTF8(text);
}

inline wxStaticText* label(wxWindow* parent, const char* text) {
    return new wxStaticText(parent, wxID_ANY, u8(text));
}

// A choice of `texts`, the first chosen.
inline wxChoice* choice(wxWindow* parent, std::initializer_list<const char*> texts) {
    auto* c = new wxChoice(parent, wxID_ANY);
    for (const char* t : texts) c->Append(u8(t));
    c->SetSelection(0);
    return c;
}

// The window's one panel laid out by `column`, filling the window, which
// opens at the panel's least size, centred on the screen.
inline void fill_frame(wxTopLevelWindow& window, wxPanel& panel, wxSizer* column) {
    panel.SetSizer(column);
    auto* frame_sizer = new wxBoxSizer(wxVERTICAL);
    frame_sizer->Add(&panel, 1, wxEXPAND);
    window.SetSizer(frame_sizer);
    window.Layout();
    window.SetMinClientSize(frame_sizer->GetMinSize());
    window.CentreOnScreen(wxBOTH);
}

}  // namespace form_parts
