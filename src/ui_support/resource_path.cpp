#include "ui_support/resource_path.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <vector>

namespace {

bool is_inside(const wxString& folder, const wxString& tree) {
    return folder == tree || folder.StartsWith(tree + "/");
}

}  // namespace

wxString get_path(const wxString& filename) {
    const wxString exe_folder = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    // Only a build-tree program may see the sources, so that an installed
    // copy that lacks its files shows it instead of borrowing the checkout's.
    const std::vector<wxString> candidates =
        is_inside(exe_folder, TALLENDO_BUILD_TREE)
            ? std::vector<wxString>{TALLENDO_SOURCE_RESOURCES}
            : std::vector<wxString>{exe_folder + "/" + TALLENDO_DATA_FROM_BIN,
                                    TALLENDO_INSTALLED_RESOURCES};
    for (const wxString& folder : candidates) {
        wxFileName path(folder, filename);
        path.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
        if (path.FileExists()) return path.GetFullPath();
    }
    return filename;
}
