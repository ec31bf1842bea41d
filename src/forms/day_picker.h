// A day field with a calendar under its button that shows the day year first
// (2026/12/17), as the rest of the program writes dates, whatever language
// the desktop speaks. The toolkit's own picker writes the day in the order of
// its user-interface locale: month first unless a locale is chosen, and the
// Japanese one is not installed everywhere.
#pragma once

#include <wx/combo.h>
#include <wx/datetime.h>

class DayPicker : public wxComboCtrl {
  public:
    DayPicker(wxWindow* parent, wxWindowID id);

    // The day shown, or the last one shown while the text typed over it is not a day.
    wxDateTime GetDay() const { return day_; }
    void SetDay(const wxDateTime& day);

  private:
    void OnText(wxCommandEvent& event);
    void OnTextKillFocus(wxFocusEvent& event);

    wxDateTime day_;
};
