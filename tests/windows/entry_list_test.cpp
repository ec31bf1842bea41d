// The entry list of the selected asset: order, descriptions per kind, the
// running balance, and what selecting an entry puts into the form.
#include <gmock/gmock.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "main_window_fixture.h"

using ::testing::ElementsAre;

namespace {

class EntryListTest : public MainWindowTest {
  protected:
    // 財布 (opening 1000) with entries of every kind, written in an Id order
    // that differs from their date order; two assets and two subcategories
    // share a name.
    void arrange_book(int64_t wallet_zankin = -49616) {
        rows.asset(1, "財布", 1000, wallet_zankin);
        rows.asset(2, "銀行", 0, 300000);
        rows.asset(3, "銀行", 0, -1234);
        rows.asset(4, "空", 10, 10);
        rows.category(10, kind_sisyutu, "食費", 3, {"外食", "外食"});
        rows.category(20, kind_syuunyuu, "給与", 4, {"本給"});

        rows.expense(5, 2021, 7, 3, 1, 12, 1500, "昼");
        rows.income(2, 2021, 7, 1, 1, 21, 250000);
        rows.expense(7, 2021, 7, 1, 1, 99, 300);  // its subcategory is gone
        rows.transfer(3, 2021, 6, 30, 1, 2, 300000);
        rows.transfer(8, 2021, 7, 3, 3, 1, 1234, "戻し");
        // Written by other means, with another date form; shown as stored.
        rows.entry(10, "2021-07-19", 2021, 7, 19, 1, kind_sisyutu, kExpenseOther, std::nullopt, -1,
                   50, "");
    }
};

TEST_F(EntryListTest, ListsEntriesInDateThenIdOrderWithRunningBalance) {
    arrange_book();
    MainFormProbe& f = open_window();
    select_asset(0);

    wxListCtrl* list = f.tblItems;
    EXPECT_THAT(column_texts(list, 0), ElementsAre("1", "2", "3", "4", "5", "6"));
    EXPECT_THAT(column_texts(list, 1), ElementsAre("2021/6/30", "2021/7/1", "2021/7/1", "2021/7/3",
                                                   "2021/7/3", "2021-07-19"));
    EXPECT_THAT(column_texts(list, 2), ElementsAre("銀行 への出金", "給与/本給", "???", "食費/外食",
                                                   "銀行 からの入金", "雑支出/その他"));
    EXPECT_THAT(column_texts(list, 3), ElementsAre("", "250,000", "", "", "1,234", ""));
    EXPECT_THAT(column_texts(list, 4), ElementsAre("300,000", "", "300", "1,500", "", "50"));
    EXPECT_THAT(column_texts(list, 5),
                ElementsAre("-299,000", "-49,000", "-49,300", "-50,800", "-49,566", "-49,616"));
    for (long r = 0; r < list->GetItemCount(); ++r) {
        EXPECT_EQ(list->GetItemBackgroundColour(r), wxColour(r % 2 == 0 ? "LIGHT BLUE" : "white"))
            << "row " << r;
    }

    EXPECT_EQ(u8s(f.lblSisanmei->GetLabelText()), "財布 の 収支");
    EXPECT_EQ(u8s(f.lblToday->GetValue()), "2021年07月19日");
    // The newest entry is in view and focused, but not selected.
    EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED), 5);
    EXPECT_EQ(list->GetSelectedItemCount(), 0);
    EXPECT_EQ(f.selectedItemRowNoInTbl, -1);

    // The counterpart's side of each transfer.
    select_asset(1);
    EXPECT_THAT(column_texts(list, 2), ElementsAre("財布 からの入金"));
    EXPECT_THAT(column_texts(list, 3), ElementsAre("300,000"));
    select_asset(2);
    EXPECT_THAT(column_texts(list, 2), ElementsAre("財布 への出金"));
    EXPECT_THAT(column_texts(list, 5), ElementsAre("-1,234"));
}

// The list's own sum and the store's recomputed balance must agree: a stale
// stored balance is replaced by the first write, and then both read the same.
TEST_F(EntryListTest, RunningBalanceEndsAtTheBalanceTheStoreComputes) {
    arrange_book(/*wallet_zankin=*/0);
    MainFormProbe& f = open_window();
    select_asset(0);
    choose(f.rbtnDtype, 0);  // new: amount 0, empty note
    ASSERT_EQ(u8s(f.txtKingaku->GetValue()), "0");
    click(f.btnDataOk);

    EXPECT_EQ(rows.zankin(1), -49616);
    EXPECT_EQ(cell(f.tblSisan, 0, 2), "-49,616");
    const long last = f.tblItems->GetItemCount() - 1;
    ASSERT_EQ(last, 6);
    EXPECT_EQ(cell(f.tblItems, last, 5), cell(f.tblSisan, 0, 2));
    EXPECT_EQ(cell(f.tblItems, last, 4), "0");
}

TEST_F(EntryListTest, AssetWithoutEntriesShowsAnEmptyListUnderItsName) {
    arrange_book();
    MainFormProbe& f = open_window();
    select_asset(0);
    select_asset(3);

    EXPECT_EQ(f.tblItems->GetItemCount(), 0);
    EXPECT_EQ(u8s(f.lblSisanmei->GetLabelText()), "空 の 収支");
    EXPECT_EQ(u8s(f.lblToday->GetValue()), "2021年07月19日");
    EXPECT_EQ(f.tblItems->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED), -1);
}

TEST_F(EntryListTest, SelectingAnotherAssetKeepsTheForm) {
    arrange_book();
    MainFormProbe& f = open_window();
    select_asset(0);
    choose(f.rbtnBtype, 1);
    pick(f.cmbHimoku, 1);
    f.txtKingaku->ChangeValue("777");
    f.txtBikou->ChangeValue("メモ");
    f.cldData->SetDate(day(2020, 2, 29));

    select_asset(1);
    EXPECT_EQ(u8s(f.lblSisanmei->GetLabelText()), "銀行 の 収支");
    EXPECT_EQ(f.tblItems->GetItemCount(), 1);
    EXPECT_EQ(f.rbtnBtype->GetSelection(), 1);
    EXPECT_EQ(f.cmbHimoku->GetSelection(), 1);
    EXPECT_EQ(u8s(f.txtKingaku->GetValue()), "777");
    EXPECT_EQ(u8s(f.txtBikou->GetValue()), "メモ");
    EXPECT_TRUE(f.cldData->GetDate().IsSameDate(day(2020, 2, 29)));
}

// An asset name is shown as written: a "&" in it is no mnemonic marker.
TEST_F(EntryListTest, HeadingShowsAnAmpersandInTheNameAsWritten) {
    rows.asset(1, "R&D", 0, 0);
    MainFormProbe& f = open_window();
    select_asset(0);
    EXPECT_EQ(u8s(f.lblSisanmei->GetLabelText()), "R&D の 収支");

    book.exec("UPDATE Sisan SET Namae = 'P&&L' WHERE Id = 1");
    f.init_table();
    EXPECT_EQ(u8s(f.lblSisanmei->GetLabelText()), "P&&L の 収支");
}

struct LoadCase {
    long row;
    int kind_choice;
    int combo_choice;  // wxNOT_FOUND: the entry's target is gone
    wxDateTime date;
    const char* amount;
    const char* note;
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << "row " << c.row;
}

class EntryLoadTest : public EntryListTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(EntryLoadTest, SelectingAnEntryLoadsItIntoTheForm) {
    const LoadCase& c = GetParam();
    arrange_book();
    MainFormProbe& f = open_window();
    select_asset(0);
    // The mode and the button are the user's; selection leaves them be.
    const wxString label = f.btnDataOk->GetLabel();
    select_entry(c.row);

    EXPECT_EQ(f.rbtnBtype->GetSelection(), c.kind_choice);
    EXPECT_EQ(f.cmbHimoku->GetSelection(), c.combo_choice);
    EXPECT_TRUE(f.cldData->GetDate().IsSameDate(c.date))
        << u8s(f.cldData->GetDate().FormatISODate());
    EXPECT_EQ(u8s(f.txtKingaku->GetValue()), c.amount);
    EXPECT_EQ(u8s(f.txtBikou->GetValue()), c.note);
    EXPECT_EQ(f.rbtnDtype->GetSelection(), 0);
    EXPECT_EQ(f.btnDataOk->GetLabel(), label);
}

// Combo orders: expense 雑支出/その他, 食費/外食 (11), 食費/外食 (12); income
// 雑収入/その他, 給与/本給; assets 財布, 銀行 (2), 銀行 (3).
INSTANTIATE_TEST_SUITE_P(Entries, EntryLoadTest,
                         ::testing::Values(LoadCase{0, 2, 1, day(2021, 6, 30), "300000", ""},
                                           LoadCase{1, 1, 1, day(2021, 7, 1), "250000", ""},
                                           LoadCase{2, 0, wxNOT_FOUND, day(2021, 7, 1), "300", ""},
                                           LoadCase{3, 0, 2, day(2021, 7, 3), "1500", "昼"},
                                           LoadCase{4, 3, 2, day(2021, 7, 3), "1234", "戻し"},
                                           LoadCase{5, 0, 0, day(2021, 7, 19), "50", ""}));

}  // namespace

namespace {

// Runs the event loop until `done` holds or a generous limit passes.
// Right of the hidden number column, inside the row.
wxPoint row_point(wxListCtrl* list, long row) {
    wxRect rect;
    list->GetItemRect(row, rect);
    return wxPoint(rect.x + 40, rect.y + rect.height / 2);
}

// Rows clicked with the real mouse reach the same handlers, through the
// hidden number column, as the rows selected from code in the other tests.
TEST_F(EntryListTest, RealClicksOnRowsSelectTheAssetAndTheEntry) {
    arrange_book();
    MainFormProbe& f = open_window();
    f.Show();
    f.Raise();
    ASSERT_TRUE(pump_until([&] { return f.IsShownOnScreen(); }));

    real_click(f.tblSisan, row_point(f.tblSisan, 2));
    ASSERT_TRUE(pump_until([&] { return f.selectedSisanRowNoInTbl == 2; }));
    EXPECT_EQ(u8s(f.lblSisanmei->GetLabelText()), "銀行 の 収支");
    ASSERT_EQ(f.tblItems->GetItemCount(), 1);

    real_click(f.tblItems, row_point(f.tblItems, 0));
    ASSERT_TRUE(pump_until([&] { return f.selectedItemRowNoInTbl == 0; }));
    EXPECT_EQ(f.rbtnBtype->GetSelection(), 2);
    EXPECT_EQ(f.cmbHimoku->GetSelection(), 0);  // 財布
    EXPECT_EQ(u8s(f.txtKingaku->GetValue()), "1234");
    EXPECT_EQ(u8s(f.txtBikou->GetValue()), "戻し");
}

}  // namespace
