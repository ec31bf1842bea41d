// Where the files that travel with the program are read from.
#pragma once

#include <wx/string.h>

// The first place that holds the file: the installed data folder beside the
// program, then the source tree's resources/ (a program run from its build
// folder); otherwise the name unchanged, relative to the working folder.
wxString get_path(const wxString& filename);
