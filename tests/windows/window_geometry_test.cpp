// The main window's size and place are kept between runs in the user's
// configuration; a place that is on no screen any more gives way to the centre.
#include <wx/display.h>
#include <wx/fileconf.h>

#include "main_window_fixture.h"

namespace {

class WindowGeometryTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        rows.asset(1, "財布", 0, 0);
        // The user's own configuration is never touched by a test.
        config_file_ = (book.dir() / "Tallendo.conf").string();
        previous_ = wxConfigBase::Set(new wxFileConfig("Tallendo", wxEmptyString, config_file_,
                                                       wxEmptyString, wxCONFIG_USE_LOCAL_FILE));
    }

    void TearDown() override {
        MainWindowTest::TearDown();
        delete wxConfigBase::Set(previous_);
    }

    // Opens the window as the program does at start, shown and settled.
    MainFormProbe& start() {
        MainFormProbe& f = open_window();
        f.remember_geometry();
        f.Show();
        settle();
        return f;
    }

    static void settle() {
        for (int i = 0; i < 5; ++i) {
            wxYield();
            wxMilliSleep(20);
        }
    }

    std::string config_file_;
    wxConfigBase* previous_ = nullptr;
};

TEST_F(WindowGeometryTest, SizeAndPlaceComeBackOnTheNextRun) {
    MainFormProbe& first = start();
    first.SetSize(wxRect(60, 50, 1100, 860));
    settle();
    const wxRect left = first.GetRect();
    close_window();

    const wxRect restored = start().GetRect();
    EXPECT_EQ(restored.GetSize(), left.GetSize());
    EXPECT_EQ(restored.GetPosition(), left.GetPosition());
}

TEST_F(WindowGeometryTest, APlaceOnNoScreenOpensCentred) {
    // Where the window opens when nothing is remembered: centred.
    const wxRect centred = start().GetRect();
    close_window();
    // Far away (a screen since unplugged), and with its corner on the screen
    // but the rest of it beyond the edge (a smaller screen than before).
    for (const wxPoint place : {wxPoint(40000, 30000), wxPoint(1400, 1000)}) {
        SCOPED_TRACE(place.x);
        {
            wxFileConfig kept("Tallendo", wxEmptyString, config_file_, wxEmptyString,
                              wxCONFIG_USE_LOCAL_FILE);
            kept.Write("/Persistent_Options/Window/TallendoForm/x", place.x);
            kept.Write("/Persistent_Options/Window/TallendoForm/y", place.y);
        }
        delete wxConfigBase::Set(new wxFileConfig("Tallendo", wxEmptyString, config_file_,
                                                  wxEmptyString, wxCONFIG_USE_LOCAL_FILE));

        // Centred as when nothing is kept, give or take what GTK adds to a
        // frame narrower than its content once it is moved.
        const wxRect opened = start().GetRect();
        EXPECT_TRUE(wxDisplay(0u).GetGeometry().Contains(opened));
        const wxPoint centre = opened.GetPosition() + opened.GetSize() / 2;
        const wxPoint expected = centred.GetPosition() + centred.GetSize() / 2;
        EXPECT_LE(std::abs(centre.x - expected.x), 30);
        EXPECT_LE(std::abs(centre.y - expected.y), 30);
        close_window();
    }
}

}  // namespace
