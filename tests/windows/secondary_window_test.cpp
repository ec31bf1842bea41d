// The menu commands that open a secondary window while another program holds
// the book: the main window never stays disabled.
#include <gmock/gmock.h>

#include "main_window_fixture.h"
#include "store/TallendoSQL.h"
#include "windows/tallendo_frm_reportsisan.h"

namespace {

// What a read says when another program holds the book too long.
const Notice kBusyRead{"Tallendo.db は使用中です",
                       "ほかのプログラムが Tallendo.db を使っているため、読み込めませんでした。"
                       "しばらくしてから、もう一度お試しください。"};

class SecondaryWindowTest : public MainWindowTest {
  protected:
    void send_menu(wxMenuItem* item) {
        wxCommandEvent ev(wxEVT_MENU, item->GetId());
        ev.SetEventObject(&form());
        form().ProcessWindowEvent(ev);
    }

    std::vector<wxWindow*> open_secondaries() {
        std::vector<wxWindow*> out;
        for (wxWindow* child : form().GetChildren()) {
            if (child->IsTopLevel()) out.push_back(child);
        }
        return out;
    }
};

// The asset, category, yearly report and chart windows read the book as they open:
// refused, they say why and give the main window back.
TEST_F(SecondaryWindowTest, AWindowThatCannotReadTheBookSaysWhyAndEnablesTheMainWindow) {
    rows.asset(1, "財布", 1000, 1000);
    rows.expense(1, 2021, 7, 1, 1, kExpenseOther, 10);
    MainFormProbe& f = open_window();
    f.tallendosql->set_busy_timeout(100);
    for (wxMenuItem* item : {f.mnuSisanSet, f.mnuHimokuSet, f.mnuReportBalance, f.mnuReportChart}) {
        SCOPED_TRACE(u8s(item->GetItemLabelText()));
        SQLite::Database other = book.open();
        other.exec("BEGIN EXCLUSIVE");
        wxTEST_DIALOG(send_menu(item), expect_notice(kBusyRead));
        other.exec("ROLLBACK");
        EXPECT_TRUE(f.IsEnabled());
        wxTheApp->ProcessIdle();
        EXPECT_THAT(open_secondaries(), ::testing::IsEmpty());

        // Once the other program is done, the same command opens the window.
        send_menu(item);
        EXPECT_FALSE(f.IsEnabled());
        ASSERT_EQ(open_secondaries().size(), 1u);
        open_secondaries().front()->Close();
        wxTheApp->ProcessIdle();
        EXPECT_TRUE(f.IsEnabled());
    }
}

// The asset report opens from what the main window has read; its close
// redraws the main window, and a refused redraw still gives it back.
TEST_F(SecondaryWindowTest, AReportClosedWhileTheBookIsHeldStillEnablesTheMainWindow) {
    rows.asset(1, "財布", 1000, 1000);
    MainFormProbe& f = open_window();
    f.tallendosql->set_busy_timeout(100);
    SQLite::Database other = book.open();
    other.exec("BEGIN EXCLUSIVE");
    send_menu(f.mnuReportSisan);
    EXPECT_FALSE(f.IsEnabled());
    ASSERT_EQ(open_secondaries().size(), 1u);
    ASSERT_NE(dynamic_cast<TallendofrmReportSisan*>(open_secondaries().front()), nullptr);

    wxTEST_DIALOG(open_secondaries().front()->Close(), expect_notice(kBusyRead));
    wxTheApp->ProcessIdle();
    other.exec("ROLLBACK");
    EXPECT_TRUE(f.IsEnabled());
    EXPECT_THAT(open_secondaries(), ::testing::IsEmpty());
}

}  // namespace
