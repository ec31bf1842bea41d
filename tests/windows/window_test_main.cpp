// The window tests' own main: one application object for the whole run,
// created only when tests are to run (listing them needs no display).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/log.h>

#include "expect_box.h"
#include "handler_exceptions.h"
#include "ui_support/program_setup.h"

namespace {

class TestApp : public wxApp {
  public:
    TestApp() { prepare_toolkit(); }

    // No command line of its own: GoogleTest has taken its flags already.
    // Set up as the program is at start.
    bool OnInit() override {
        prepare_program();
        return true;
    }

    bool OnExceptionInMainLoop() override {
        handler_exception() = std::current_exception();
        return true;
    }
};

void fail_on_wx_assert(const wxString& file, int line, const wxString& func, const wxString& cond,
                       const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_string().c_str(), line)
        << "wx assertion in " << func.utf8_string() << ": " << cond.utf8_string() << " "
        << msg.utf8_string();
}

// Any box shown outside a wxTEST_DIALOG fails the running test and is
// cancelled, so a forgotten expectation cannot hang the run.
class UnexpectedDialogHook : public wxModalDialogHook {
  protected:
    int Enter(wxDialog* dlg) override {
        ADD_FAILURE() << GTestModalHook::describe_dialog(dlg).utf8_string()
                      << " was shown outside wxTEST_DIALOG";
        return wxID_CANCEL;
    }
};

}  // namespace

std::exception_ptr& handler_exception() {
    static std::exception_ptr last;
    return last;
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "window_tests: the toolkit could not start (no display?)\n");
        return 2;
    }
    if (!wxTheApp->CallOnInit()) {
        wxEntryCleanup();
        return 2;
    }
    wxLog::EnableLogging(false);
    wxSetAssertHandler(fail_on_wx_assert);

    int result = 0;
    {
        UnexpectedDialogHook unexpected;
        unexpected.Register();
        result = RUN_ALL_TESTS();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
