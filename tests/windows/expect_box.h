// Message boxes in window tests: every box is answered from the test, and a
// box that differs from the expected one, or comes unasked, is an ordinary
// test failure instead of a real dialog waiting for a click.
#pragma once

#include <gtest/gtest.h>

#include <string>

// wxTEST_DIALOG builds its hook from this name: it must be set before
// wx/testing.h is included anywhere in the test program.
#define wxTEST_DIALOG_HOOK_CLASS GTestModalHook
#include <wx/msgdlg.h>
#include <wx/testing.h>

// The hook of wxTEST_DIALOG, reporting through GoogleTest. The stock hook
// returns wxID_NONE on a surprise, which shows the real dialog and hangs the
// run; answering Cancel lets the code under test go on.
class GTestModalHook : public wxTestingModalHook {
  public:
    GTestModalHook(const char* file, int line, const char* func)
        : wxTestingModalHook(file, line, func), file_(file), line_(line) {}

  protected:
    int Enter(wxDialog* dlg) override {
        const int answer = wxTestingModalHook::Enter(dlg);
        return answer == wxID_NONE ? wxID_CANCEL : answer;
    }

    void ReportFailure(const wxString& msg) override {
        ADD_FAILURE_AT(file_, line_) << msg.utf8_string();
    }

    wxString DescribeUnexpectedDialog(wxDialog* dlg) const override { return describe_dialog(dlg); }

  public:
    static wxString describe_dialog(wxDialog* dlg) {
        if (auto* box = dynamic_cast<wxMessageDialog*>(dlg)) {
            return "A message box \"" + box->GetMessage() + "\" captioned \"" + box->GetCaption() +
                   "\"";
        }
        return "A dialog titled \"" + dlg->GetTitle() + "\"";
    }

  private:
    const char* file_;
    int line_;
};

// The buttons of a message box, without its icon and placement bits.
inline long box_buttons(long style) {
    return style & (wxOK | wxCANCEL | wxYES_NO | wxHELP | wxNO_DEFAULT | wxCANCEL_DEFAULT);
}

// One expected message box: its message, caption and buttons word for word,
// and the answer to give. A yes/no box answered by a plain wxOK expectation
// would pass unnoticed, hence the check of the buttons.
class ExpectBox : public wxExpectModalBase<wxMessageDialog, ExpectBox> {
  public:
    // A notice with one OK button.
    static ExpectBox notice(const std::string& message, const std::string& caption,
                            const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
        return ExpectBox(message, caption, wxOK, wxID_OK, file, line);
    }

    // A confirmation with Yes and No, No being the default; answer is
    // wxID_YES or wxID_NO.
    static ExpectBox question(const std::string& message, const std::string& caption, int answer,
                              const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
        return ExpectBox(message, caption, wxYES_NO | wxNO_DEFAULT, answer, file, line);
    }

    ExpectBox(std::string message, std::string caption, long buttons, int answer, const char* file,
              int line)
        : message_(std::move(message)),
          caption_(std::move(caption)),
          buttons_(buttons),
          answer_(answer),
          file_(file),
          line_(line) {}

  protected:
    int OnInvoked(wxMessageDialog* dlg) const override {
        ::testing::ScopedTrace trace(file_, line_, "the message box expected here");
        EXPECT_EQ(dlg->GetMessage().utf8_string(), message_);
        EXPECT_EQ(dlg->GetCaption().utf8_string(), caption_);
        EXPECT_EQ(box_buttons(dlg->GetMessageDialogStyle()), buttons_)
            << "buttons of the box \"" << message_ << "\"";
        return answer_;
    }

    wxString GetDefaultDescription() const override {
        return wxString::FromUTF8("message box \"" + message_ + "\" captioned \"" + caption_ +
                                  "\"");
    }

  private:
    std::string message_;
    std::string caption_;
    long buttons_;
    int answer_;
    const char* file_;
    int line_;
};
