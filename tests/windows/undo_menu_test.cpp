// The 編集 menu's undo and redo on the main window: labelled with what they
// would undo or redo, Ctrl+Z from the keyboard, and the window showing the
// book as it is afterwards.
#include <gmock/gmock.h>
#include <wx/uiaction.h>

#include "main_window_fixture.h"

namespace {

class UndoMenuTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        rows.asset(1, "財布", 1000, 1000);
    }

    static std::string label(wxMenuItem* item) { return u8s(item->GetItemLabelText()); }

    void record_expense(MainFormProbe& f, const char* amount) {
        select_asset(0);
        pick(f.cmbHimoku, 0);
        f.txtKingaku->ChangeValue(amount);
        click(f.btnDataOk);
    }
};

TEST_F(UndoMenuTest, TheMenuNamesWhatItWouldUndoOrRedo) {
    MainFormProbe& f = open_window();
    EXPECT_EQ(u8s(f.m_menubar1->GetMenuLabelText(1)), "編集");  // after ファイル
    EXPECT_EQ(label(f.mnuUndo), "元に戻す");
    EXPECT_FALSE(f.mnuUndo->IsEnabled());
    EXPECT_FALSE(f.mnuRedo->IsEnabled());

    record_expense(f, "300");
    EXPECT_EQ(label(f.mnuUndo), "元に戻す：支出の新規作成");
    EXPECT_TRUE(f.mnuUndo->IsEnabled());

    send_menu(f, f.mnuUndo);
    EXPECT_EQ(book.count("SELECT count(*) FROM Items"), 0);
    EXPECT_EQ(rows.zankin(1), 1000);
    // The window shows the book as it is now, the form back to a new entry.
    EXPECT_EQ(f.tblItems->GetItemCount(), 0);
    EXPECT_EQ(cell(f.tblSisan, 0, 2), "1,000");
    EXPECT_EQ(label(f.mnuUndo), "元に戻す");
    EXPECT_FALSE(f.mnuUndo->IsEnabled());
    EXPECT_EQ(label(f.mnuRedo), "やり直す：支出の新規作成");
    EXPECT_TRUE(f.mnuRedo->IsEnabled());

    send_menu(f, f.mnuRedo);
    EXPECT_EQ(rows.zankin(1), 700);
    EXPECT_EQ(f.tblItems->GetItemCount(), 1);
    EXPECT_EQ(label(f.mnuRedo), "やり直す");
}

TEST_F(UndoMenuTest, CtrlZOnTheMainWindowUndoesTheLastAction) {
    MainFormProbe& f = open_window();
    f.Show();
    f.Raise();
    record_expense(f, "300");
    ASSERT_EQ(rows.zankin(1), 700);
    ASSERT_TRUE(pump_until([&] { return f.tblSisan->IsShownOnScreen(); }));
    f.tblSisan->SetFocus();
    real_click(f.tblSisan, wxPoint(5, f.tblSisan->GetSize().y - 5));
    wxYield();
    wxUIActionSimulator sim;
    sim.Char('z', wxMOD_CONTROL);
    ASSERT_TRUE(pump_until([&] { return rows.zankin(1) == 1000; }));
    EXPECT_EQ(book.count("SELECT count(*) FROM Items"), 0);
}

// Another program changed the entry since: the notice says so and the step goes.
TEST_F(UndoMenuTest, AnUndoOfRowsChangedElsewhereIsToldAndLeavesTheHistory) {
    MainFormProbe& f = open_window();
    record_expense(f, "300");
    book.exec("UPDATE Items SET Bikou = 'ほか' WHERE Id = 1");
    wxTEST_DIALOG(send_menu(f, f.mnuUndo),
                  ExpectBox::notice("この変更のあとで、ほかのプログラムが Tallendo.db "
                                    "の同じデータを変更したため、元に戻せません。"
                                    "この変更は履歴から外しました。",
                                    "元に戻せません"));
    EXPECT_EQ(book.count("SELECT count(*) FROM Items"), 1);
    EXPECT_FALSE(f.mnuUndo->IsEnabled());
    EXPECT_FALSE(f.mnuRedo->IsEnabled());
}

}  // namespace
