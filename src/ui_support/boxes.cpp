/*
 * Puts the program's UTF-8 texts into wxMessageBox and reads the answers.
 */
#include "ui_support/boxes.h"

#include <wx/msgdlg.h>

#include "ui_support/wx_text.h"

void notice(const std::string& message, const std::string& caption) {
    wxMessageBox(to_wx(message), to_wx(caption));
}

void show_refusal(const ActionRefused& refused) {
    notice(refused.message, refused.caption);
}

bool confirmed(const std::string& message, const std::string& caption, Confirm how) {
    const long style = how == Confirm::no_default ? wxYES_NO | wxNO_DEFAULT : wxYES_NO;
    const int answer = wxMessageBox(to_wx(message), to_wx(caption), style);
    // With unless_no, only an explicit wxNO stops the operation; the other two modes need an
    // explicit wxYES.
    return how == Confirm::unless_no ? answer != wxNO : answer == wxYES;
}
