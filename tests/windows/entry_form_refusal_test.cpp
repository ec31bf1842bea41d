// What the entry form refuses, and in which order.
#include <gmock/gmock.h>

#include <cstdint>

#include "main_window_fixture.h"

namespace {

// ---------------------------------------------------------------- refusals

class RefusalTest : public MainWindowTest {
  protected:
    void arrange_book() {
        rows.asset(1, "財布", 1000, 500);
        rows.asset(2, "銀行", 0, 0);
        rows.expense(1, 2021, 7, 1, 1, kExpenseOther, 500);
    }

    // Presses the button expecting one notice, and checks the book is as before.
    void press_refused(const Notice& notice, const char* file = __builtin_FILE(),
                       int line = __builtin_LINE()) {
        const auto items = rows.rows("Items");
        const auto assets = rows.rows("Sisan");
        const auto last = rows.rows("LastItems");
        press_expecting(notice, file, line);
        EXPECT_EQ(rows.rows("Items"), items);
        EXPECT_EQ(rows.rows("Sisan"), assets);
        EXPECT_EQ(rows.rows("LastItems"), last);
    }
};

// Which rule is reported first is the book's (book/entry_write); the window
// shows it and keeps what the user typed.
TEST_F(RefusalTest, ARefusedPressIsToldAndKeepsTheForm) {
    arrange_book();
    MainFormProbe& f = open_window();
    select_asset(0);
    choose(f.rbtnBtype, 2);
    pick(f.cmbHimoku, 1);
    f.txtKingaku->ChangeValue("1,000");

    press_refused(kNotANumber);
    EXPECT_EQ(f.rbtnDtype->GetSelection(), 0);
    EXPECT_EQ(f.rbtnBtype->GetSelection(), 2);
    EXPECT_EQ(f.cmbHimoku->GetSelection(), 1);
    EXPECT_EQ(u8s(f.txtKingaku->GetValue()), "1,000");
}

// A book without subcategories of a kind gives an empty combo.
TEST_F(RefusalTest, EmptyComboWritesNothing) {
    arrange_book();
    book.exec("DELETE FROM Himoku WHERE SyubetuNo = 2");
    MainFormProbe& f = open_window();
    select_asset(0);
    choose(f.rbtnBtype, 1);
    ASSERT_EQ(f.cmbHimoku->GetCount(), 0u);
    f.txtKingaku->ChangeValue("100");
    press_refused(kNoSubcategory);
}

// An entry whose subcategory or counterpart is gone leaves the combo without
// a choice; an edit then has to name one rather than book it elsewhere.
TEST_F(RefusalTest, EntryWithAMissingTargetCannotBeEditedUntilOneIsChosen) {
    arrange_book();
    rows.expense(2, 2021, 7, 2, 1, 99, 10);
    rows.entry(3, "2021/7/3", 2021, 7, 3, 1, kind_idou_sisyutu, std::nullopt, 9, 4, 20, "");
    MainFormProbe& f = open_window();
    select_asset(0);

    const std::pair<long, Notice> cases[] = {{1, kNoSubcategory}, {2, kNoCounterpart}};
    for (const auto& [row, notice] : cases) {
        SCOPED_TRACE(row);
        select_entry(row);
        EXPECT_EQ(f.cmbHimoku->GetSelection(), wxNOT_FOUND);
        EXPECT_EQ(u8s(f.cmbHimoku->GetValue()), "");  // what the user sees
        choose(f.rbtnDtype, 1);
        press_refused(notice);
        EXPECT_EQ(f.selectedItemRowNoInTbl, row);  // still selected: nothing was redrawn
        choose(f.rbtnDtype, 0);
    }
}

}  // namespace
