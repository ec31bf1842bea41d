// The small pieces every layout class builds with: UTF-8 texts, labels and
// choices filled from a list of texts.
#pragma once

#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/string.h>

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

}  // namespace form_parts
