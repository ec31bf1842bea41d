// What the program sets up once before its first window: the Japanese date
// locale and the image reader for the about box's PNG; and what it does once
// its main window is gone.
#pragma once

#include <wx/apptrait.h>

// Before the toolkit starts (before wxEntryStart or in the wxApp's
// constructor): no window draws with OpenGL, so GTK is told not to load the
// system's OpenGL driver to choose its visuals. With a software driver that
// alone holds some 50 MB resident. A GDK_GL the user set is kept.
void prepare_toolkit();

void prepare_program();

// From here on the toolkit's messages go to standard error: with the main
// window gone, a box could only open over an application that is being torn
// down.
void log_to_standard_error();

// The toolkit's services for the program. The toolkit drops the program's
// log target before it saves the configuration and makes itself a new one
// for whatever is logged after that (a settings file that cannot be
// written): to standard error too, once log_to_standard_error was called.
class ProgramTraits : public wxGUIAppTraits {
  public:
    wxLog* CreateLogTarget() override;
};

// Makes the folder the window's place is kept in when it is missing (a new
// account has no ~/.config yet), so that the configuration saved at the end
// can be written. Called before the toolkit saves it.
void make_settings_folder();
