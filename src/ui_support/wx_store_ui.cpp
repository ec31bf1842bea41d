#include "ui_support/wx_store_ui.h"

#include <wx/msgdlg.h>

#include <cstdlib>
#include <exception>

#include "ui_support/wx_text.h"

bool WxStoreUi::ask_yes_no(const std::string& message, const std::string& caption) {
    return wxMessageBox(to_wx(message), to_wx(caption), wxYES_NO | wxNO_DEFAULT) == wxYES;
}

void handle_current_exception() {
    try {
        throw;
    } catch (const ActionRefused& e) {
        wxMessageBox(to_wx(e.message), to_wx(e.caption));
        return;
    } catch (const StoreFailure& e) {
        wxMessageBox(to_wx(e.message), to_wx(e.caption));
    } catch (const std::exception& e) {
        wxMessageBox(to_wx(e.what()), u8("from Tallendo"));
    } catch (...) {
        wxMessageBox(u8("予期しないエラーが起きました。処理を中止します。"), u8("from Tallendo"));
    }
    std::exit(1);
}
