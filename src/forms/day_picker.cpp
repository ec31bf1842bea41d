#include "forms/day_picker.h"

#include <wx/calctrl.h>

#include <functional>
#include <utility>

#include "forms/calendar_room.h"

namespace {

const wxString kDayFormat = "%Y/%m/%d";

// The day a typed text names, read whole: "2026/12/17" or "2026/1/5".
wxDateTime day_from_text(const wxString& text) {
    wxDateTime day;
    wxString::const_iterator end;
    if (!day.ParseFormat(text, kDayFormat, &end) || end != text.end()) return wxInvalidDateTime;
    return day;
}

// The calendar under the field's button: opens on the field's day, and a day
// chosen in it is the field's at once; a double click also closes it.
class CalendarPopup : public wxComboPopup {
  public:
    explicit CalendarPopup(std::function<void(const wxDateTime&)> chosen)
        : chosen_(std::move(chosen)) {}

    bool Create(wxWindow* parent) override {
        calendar_ = new wxCalendarCtrl(parent, wxID_ANY);
        calendar_->Bind(wxEVT_CALENDAR_SEL_CHANGED,
                        [this](wxCalendarEvent& event) { chosen_(event.GetDate()); });
        calendar_->Bind(wxEVT_CALENDAR_DOUBLECLICKED, [this](wxCalendarEvent& event) {
            chosen_(event.GetDate());
            Dismiss();
        });
        return true;
    }

    wxWindow* GetControl() override { return calendar_; }

    void SetStringValue(const wxString& text) override {
        const wxDateTime day = day_from_text(text);
        if (day.IsValid()) calendar_->SetDate(day);
    }

    wxString GetStringValue() const override { return calendar_->GetDate().Format(kDayFormat); }

    wxSize GetAdjustedSize(int /*minWidth*/, int /*prefHeight*/, int /*maxHeight*/) override {
        return calendar_room(*calendar_);
    }

  private:
    std::function<void(const wxDateTime&)> chosen_;
    wxCalendarCtrl* calendar_ = nullptr;
};

}  // namespace

DayPicker::DayPicker(wxWindow* parent, wxWindowID id) : wxComboCtrl(parent, id, wxEmptyString) {
    SetPopupControl(new CalendarPopup([this](const wxDateTime& day) { SetDay(day); }));
    SetDay(wxDateTime::Today());
    // As wide as a day and the button, as the toolkit's picker is.
    wxTextCtrl* const text = GetTextCtrl();
    const wxSize field = text->GetSizeFromTextSize(text->GetTextExtent("8888/88/88").x + 1);
    SetInitialSize(wxSize(field.x + GetButtonSize().x, -1));
    Bind(wxEVT_TEXT, &DayPicker::OnText, this);
    text->Bind(wxEVT_KILL_FOCUS, &DayPicker::OnTextKillFocus, this);
}

void DayPicker::SetDay(const wxDateTime& day) {
    day_ = day;
    ChangeValue(day.Format(kDayFormat));
}

// A typed day counts as soon as it reads as one, as in the toolkit's picker.
void DayPicker::OnText(wxCommandEvent& event) {
    const wxDateTime day = day_from_text(GetValue());
    if (day.IsValid()) day_ = day;
    event.Skip();
}

// Leaving the field shows its day again in full, over a text that is not one.
void DayPicker::OnTextKillFocus(wxFocusEvent& event) {
    ChangeValue(day_.Format(kDayFormat));
    event.Skip();
}
