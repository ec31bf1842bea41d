#include "ui_support/boxes.h"

#include <wx/msgdlg.h>

#include "ui_support/wx_text.h"

void notice(const std::string& message, const std::string& caption) {
    wxMessageBox(to_wx(message), to_wx(caption));
}

void show_refusal(const ActionRefused& refused) {
    notice(refused.message, refused.caption);
}

bool confirmed_yes(const std::string& message, const std::string& caption) {
    return wxMessageBox(to_wx(message), to_wx(caption), wxYES_NO) == wxYES;
}

bool confirmed_yes_no_default(const std::string& message, const std::string& caption) {
    return wxMessageBox(to_wx(message), to_wx(caption), wxYES_NO | wxNO_DEFAULT) == wxYES;
}

bool not_declined(const std::string& message, const std::string& caption) {
    return wxMessageBox(to_wx(message), to_wx(caption), wxYES_NO) != wxNO;
}
