#include "ui_support/program_setup.h"

#include <langinfo.h>
#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

void prepare_toolkit() {
    setenv("GDK_GL", "disable", 0);
}

void prepare_program() {
    // Japanese dates where the system has the locale; without it the program
    // goes on, as its own date texts are built from numbers.
    std::setlocale(LC_TIME, "ja_JP.UTF-8");
    // The toolkit converts month and day names from the character set of
    // LC_CTYPE; under a plain "C" environment that fails on UTF-8 names.
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
    // The toolkit's own words (はい, いいえ, 閉じる, the about box's title) in
    // Japanese like the rest, whatever language the desktop speaks: GTK's
    // buttons through the system's messages, the toolkit's through its catalog.
    std::setlocale(LC_MESSAGES, "ja_JP.UTF-8");
    // The window's place is kept in ~/.config/Tallendo.conf, the usual
    // per-user place, never beside the book.
    wxTheApp->SetAppName("Tallendo");
    wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);
    auto* translations = new wxTranslations;
    translations->SetLanguage(wxLANGUAGE_JAPANESE);
    translations->AddStdCatalog();
    wxTranslations::Set(translations);
}

namespace {

bool main_window_gone = false;

}  // namespace

void log_to_standard_error() {
    main_window_gone = true;
    if (dynamic_cast<wxLogStderr*>(wxLog::GetActiveTarget()) != nullptr) return;
    delete wxLog::SetActiveTarget(new wxLogStderr);
}

wxLog* ProgramTraits::CreateLogTarget() {
    if (main_window_gone) return new wxLogStderr;
    return wxGUIAppTraits::CreateLogTarget();
}

void make_settings_folder() {
    // The file the toolkit's own configuration object writes, as it names it.
    const wxFileName file(wxFileConfig::GetLocalFileName(wxTheApp->GetAppName()));
    if (file.DirExists()) return;
    // Private to the user, as the XDG rules ask of a folder made for them. A
    // failure is left to the save, which says so on standard error.
    wxFileName::Mkdir(file.GetPath(), 0700, wxPATH_MKDIR_FULL);
}
