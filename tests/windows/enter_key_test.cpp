// Enter in a field presses the form's button, as desktop users expect, in
// the entry form and the asset window. The category window keeps Enter to
// itself: its button may delete or merge.
#include <gmock/gmock.h>

#include "main_window_fixture.h"
#include "windows/tallendo_frm_himoku.h"
#include "windows/tallendo_frm_setsisan.h"

namespace {

class EnterKeyTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        rows.asset(1, "財布", 1000, 1000);
    }

    // The field takes the focus, and the pointer rests on it, so that the
    // screen's keyboard goes to its window; then a real Enter.
    static void type_enter_in(wxTextCtrl* field) {
        ASSERT_TRUE(pump_until([&] { return field->IsShownOnScreen(); }));
        field->SetFocus();
        real_click(field, wxPoint(5, field->GetSize().y / 2));
        wxYield();
        wxUIActionSimulator sim;
        sim.Char(WXK_RETURN);
    }

    // The secondary window as its menu command opens it, its fields within reach.
    template <class Probe>
    Probe& open_probe() {
        form().Disable();
        auto* w = new Probe(&form(), form());
        w->Show();
        w->Raise();
        return *w;
    }
};

TEST_F(EnterKeyTest, EnterInTheEntryFormRecordsTheEntry) {
    MainFormProbe& f = open_window();
    f.Raise();
    select_asset(0);
    pick(f.cmbHimoku, 0);
    f.txtKingaku->ChangeValue("700");
    type_enter_in(f.txtKingaku);
    ASSERT_TRUE(pump_until([&] { return rows.zankin(1) == 300; }));
    EXPECT_EQ(book.count("SELECT count(*) FROM Items"), 1);
}

class SetSisanFields : public TallendofrmSetSisan {
  public:
    using TallendofrmSetSisan::TallendofrmSetSisan;
    using TallendofrmSetSisan::txt_setsisan_kingaku;
    using TallendofrmSetSisan::txt_setsisan_name;
};

class HimokuFields : public TallendofrmHimoku {
  public:
    using TallendofrmHimoku::TallendofrmHimoku;
    using TallendofrmHimoku::txt_himoku_namae;
};

TEST_F(EnterKeyTest, EnterInTheAssetWindowRunsItsButton) {
    open_window();
    SetSisanFields& w = open_probe<SetSisanFields>();
    w.txt_setsisan_name->ChangeValue(wxString::FromUTF8("へそくり"));
    w.txt_setsisan_kingaku->ChangeValue("500");
    type_enter_in(w.txt_setsisan_kingaku);
    ASSERT_TRUE(pump_until([&] { return book.count("SELECT count(*) FROM Sisan") == 2; }));
    EXPECT_EQ(book.count("SELECT SyokiKingaku FROM Sisan WHERE Namae = 'へそくり'"), 500);
    w.Close();
}

// Any box would fail the test: Enter asks nothing and writes nothing here.
// The field itself reports the key, so the test cannot pass by the key
// going astray: Enter reaches the name field, and nothing follows from it.
TEST_F(EnterKeyTest, EnterInTheCategoryWindowDoesNothing) {
    open_window();
    HimokuFields& w = open_probe<HimokuFields>();
    w.txt_himoku_namae->ChangeValue(wxString::FromUTF8("趣味"));
    const int64_t rows_before = book.count("SELECT count(*) FROM Himoku");
    bool enter_arrived = false;
    w.txt_himoku_namae->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& key) {
        if (key.GetKeyCode() == WXK_RETURN) enter_arrived = true;
        key.Skip();
    });
    type_enter_in(w.txt_himoku_namae);
    ASSERT_TRUE(pump_until([&] { return enter_arrived; }));
    for (int i = 0; i < 20; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    EXPECT_EQ(book.count("SELECT count(*) FROM Himoku"), rows_before);
    EXPECT_EQ(u8s(w.txt_himoku_namae->GetValue()), "趣味");
    w.Close();
}

}  // namespace
