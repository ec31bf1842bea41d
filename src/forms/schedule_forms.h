// Layouts of the schedules' windows: the list of schedules "定期的な記帳",
// the dialog that makes or changes one, and the due list "記帳の予定".
#pragma once

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "forms/day_picker.h"

// The list window's base. It creates an empty list without columns, so a derived class adds the
// columns before any rows.
class frmSchedules : public wxFrame {
  public:
    explicit frmSchedules(wxWindow* parent, wxWindowID id = wxID_ANY,
                          const wxString& title = wxString::FromUTF8("定期的な記帳"),
                          const wxPoint& pos = wxDefaultPosition,
                          const wxSize& size = wxSize(1200, 460),
                          long style = wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL);
    ~frmSchedules() override = default;

  protected:
    // Set by the constructor and owned by the window's panel, which destroys them with itself.
    wxListCtrl* ltbl_schedules;
    wxButton* btn_new;
    wxButton* btn_change;
    wxButton* btn_delete;
    wxButton* btn_pause;

    // Bound to both the selected and the deselected event, so it can run when no row is selected.
    virtual void ltbl_schedulesOnListItemSelected(wxListEvent& event) { event.Skip(); }
    // Does nothing by itself; opening the editor for a row is left to an override.
    virtual void ltbl_schedulesOnListItemActivated(wxListEvent& event) { event.Skip(); }
    virtual void btn_newOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    virtual void btn_changeOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    virtual void btn_deleteOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    virtual void btn_pauseOnButtonClick(wxCommandEvent& event) { event.Skip(); }
};

// The editor's base. All fields are created and shown at once, and hiding those that do not suit
// the chosen repeat or end is the work of the overrides.
class dlgScheduleEditor : public wxDialog {
  public:
    // The default size is enough because the constructor fits the dialog to its fields and then
    // keeps that as the least size.
    explicit dlgScheduleEditor(wxWindow* parent, wxWindowID id = wxID_ANY,
                               const wxString& title = wxString::FromUTF8("定期的な記帳の設定"),
                               const wxPoint& pos = wxDefaultPosition,
                               const wxSize& size = wxDefaultSize,
                               long style = wxDEFAULT_DIALOG_STYLE);
    ~dlgScheduleEditor() override = default;

  protected:
    wxTextCtrl* txt_bikou;
    wxChoice* cho_kind;
    wxChoice* cho_sisan;
    // Filled by a derived class, like cho_sisan; until then its selection is wxNOT_FOUND.
    wxChoice* cho_target;
    wxTextCtrl* txt_kingaku;
    wxRadioButton* rbt_fixed;
    wxRadioButton* rbt_estimate;
    wxChoice* cho_repeat;
    wxSpinCtrl* spn_every;
    // The unit labels are kept as members so that their text or visibility can follow the choices
    // beside them.
    wxStaticText* lbl_every_unit;
    wxChoice* cho_month;
    wxSpinCtrl* spn_day;
    wxStaticText* lbl_day_unit;
    wxChoice* cho_weekday;
    wxChoice* cho_shift;
    DayPicker* dp_start;
    wxChoice* cho_end;
    DayPicker* dp_end;
    wxSpinCtrl* spn_count;
    wxStaticText* lbl_count_unit;
    wxButton* btn_save;
    wxButton* btn_cancel;

    virtual void cho_kindOnChoice(wxCommandEvent& event) { event.Skip(); }
    virtual void cho_sisanOnChoice(wxCommandEvent& event) { event.Skip(); }
    virtual void cho_repeatOnChoice(wxCommandEvent& event) { event.Skip(); }
    virtual void cho_endOnChoice(wxCommandEvent& event) { event.Skip(); }
    // Skipping alone neither checks nor stores anything, and leaves the dialog open.
    virtual void btn_saveOnButtonClick(wxCommandEvent& event) { event.Skip(); }
};

// The due list's base, with the columns and the buttons but no rows. Row contents and what the
// buttons do come from overrides.
class frmDue : public wxFrame {
  public:
    // The due list's columns, in order.
    enum Column : unsigned { col_tick, col_date, col_bikou, col_sisan, col_target, col_kingaku };

    explicit frmDue(wxWindow* parent, wxWindowID id = wxID_ANY,
                    const wxString& title = wxString::FromUTF8("記帳の予定"),
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(1060, 480),
                    long style = wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL);
    ~frmDue() override = default;

  protected:
    // Holds one value for each column in every row, so an appended row must have six, in the order
    // of Column, with a bool for the tick.
    wxDataViewListCtrl* dvl_due;
    wxSpinCtrl* spn_days_ahead;
    wxButton* btn_write;
    wxButton* btn_skip;
    wxButton* btn_close;

    // Runs when the user changes the number of days; the rows stay as they are unless an override
    // rebuilds them.
    virtual void spn_days_aheadOnSpinCtrl(wxSpinEvent& event) { event.Skip(); }
    virtual void btn_writeOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    virtual void btn_skipOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    // The button has no standard id, so the window closes only if an override closes it.
    virtual void btn_closeOnButtonClick(wxCommandEvent& event) { event.Skip(); }
};
