// A secondary window over the main window's book, opened as its menu command
// opens it and closed as the user closes it, with its widgets within reach of
// the tests through `Probe` (a subclass built from the main window).
#pragma once

#include <wx/app.h>

#include "main_window_fixture.h"

template <class Probe>
class SecondaryWindowFixture : public MainWindowTest {
  protected:
    Probe& open_secondary_window() {
        form().Disable();
        window_ = new Probe(&form());
        window_->Show();
        return *window_;
    }

    void close_secondary_window() {
        window_->Close();
        wxTheApp->ProcessIdle();
        window_ = nullptr;
    }

    void TearDown() override {
        if (window_ != nullptr) close_secondary_window();
        MainWindowTest::TearDown();
    }

    Probe& w() { return *window_; }

    Probe* window_ = nullptr;
};
