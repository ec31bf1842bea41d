#include "ui_support/resource_path.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

wxString get_path(const wxString& filename) {
    const wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    const wxString candidates[] = {
        exe.GetPath() + "/../share/tallendo",
        TALLENDO_INSTALLED_RESOURCES,
        TALLENDO_SOURCE_RESOURCES,
    };
    for (const wxString& folder : candidates) {
        wxFileName path(folder, filename);
        path.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
        if (path.FileExists()) return path.GetFullPath();
    }
    return filename;
}
