// Where the files that travel with the program are read from.
#pragma once

#include <wx/string.h>

// A program run from its build tree reads the source tree's resources/. An
// installed one reads the data folder found from its own folder (so a moved
// installation still works), then the one of the prefix it was built for.
// Otherwise the name comes back unchanged, relative to the working folder.
wxString get_path(const wxString& filename);
