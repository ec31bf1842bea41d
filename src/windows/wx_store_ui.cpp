/*
 * Shows the store's UTF-8 texts in modal wxWidgets boxes; a question defaults to No, and a fatal
 * message ends the process once dismissed.
 */
#include "wx_store_ui.h"

#include <wx/msgdlg.h>

#include <cstdlib>

bool WxStoreUi::ask_yes_no(const std::string& message, const std::string& caption) {
    return wxMessageBox(wxString::FromUTF8(message), wxString::FromUTF8(caption),
                        wxYES_NO | wxNO_DEFAULT) == wxYES;
}

void WxStoreUi::fatal(const std::string& message, const std::string& caption) {
    wxMessageBox(wxString::FromUTF8(message), wxString::FromUTF8(caption));
    std::exit(1);
}
