#include "ui_support/wx_store_ui.h"

#include <wx/toplevel.h>

#include <cstdlib>
#include <exception>

#include "ui_support/boxes.h"
#include "ui_support/wx_text.h"

bool WxStoreUi::ask_yes_no(const std::string& message, const std::string& caption) {
    return confirmed(message, caption, Confirm::no_default);
}

namespace {

// The windows own what must stop before the process ends: the main window's
// daily copy stops and removes its partial file when the window goes.
[[noreturn]] void close_windows_and_exit() {
    while (!wxTopLevelWindows.empty()) delete wxTopLevelWindows.GetFirst()->GetData();
    std::exit(1);
}

}  // namespace

void handle_current_exception() {
    try {
        throw;
    } catch (const ActionRefused& e) {
        show_refusal(e);
        return;
    } catch (const StoreFailure& e) {
        notice(e.message, e.caption);
    } catch (const std::exception& e) {
        notice(e.what(), "from Tallendo");
    } catch (...) {
        notice("予期しないエラーが起きました。処理を中止します。", "from Tallendo");
    }
    close_windows_and_exit();
}
