// The search window: a search runs on 検索 or Enter, lists what it found with
// its totals, refuses what cannot be searched, and a double-click on a result
// takes the main window to that entry, ready to edit.
#include <gmock/gmock.h>

#include "main_window_fixture.h"
#include "windows/tallendo_frm_search.h"

namespace {

class SearchProbe : public TallendofrmSearch {
  public:
    using TallendofrmSearch::btn_search;
    using TallendofrmSearch::chk_kinds;
    using TallendofrmSearch::lbl_summary;
    using TallendofrmSearch::ltbl_found;
    using TallendofrmSearch::searching;
    using TallendofrmSearch::TallendofrmSearch;
    using TallendofrmSearch::txt_kingaku_from;
    using TallendofrmSearch::txt_kingaku_to;
    using TallendofrmSearch::txt_words;
};

class SearchWindowTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        rows.asset(1, "財布", 10000, 6800);
        rows.asset(2, "銀行", 0, 0);
        rows.expense(1, 2021, 7, 1, 1, kExpenseOther, 1200, "コーヒー豆");
        rows.expense(2, 2021, 7, 3, 1, kExpenseOther, 2000, "スーパー");
        rows.expense(3, 2021, 7, 5, 1, kExpenseOther, 500, "ｺｰﾋｰ");
    }

    SearchProbe& open_search() {
        form().Disable();
        auto* w = new SearchProbe(&form(), form());
        w->Show();
        return *w;
    }

    void search_for(SearchProbe& s, const char* words) {
        s.txt_words->ChangeValue(wxString::FromUTF8(words));
        click(s.btn_search);
        ASSERT_TRUE(pump_until([&] { return !s.searching(); }));
    }
};

TEST_F(SearchWindowTest, ListsWhatItFoundWithTheTotals) {
    open_window();
    SearchProbe& s = open_search();
    search_for(s, "コーヒー");
    ASSERT_EQ(s.ltbl_found->GetItemCount(), 2);
    EXPECT_EQ(cell(s.ltbl_found, 0, 0), "2021/7/5");  // newest first
    EXPECT_EQ(cell(s.ltbl_found, 0, 5), "ｺｰﾋｰ");
    EXPECT_EQ(cell(s.ltbl_found, 1, 4), "1,200");
    EXPECT_EQ(u8s(s.lbl_summary->GetLabel()), "2 件　　収入の合計 0 円　　支出の合計 1,700 円");
    s.Close();
}

TEST_F(SearchWindowTest, ARefusedAmountIsToldAndNothingIsSearched) {
    open_window();
    SearchProbe& s = open_search();
    s.txt_kingaku_from->ChangeValue("12a");
    wxTEST_DIALOG(
        click(s.btn_search),
        ExpectBox::notice("数字以外の文字が入っています。整数で入力してください。", "金額の下限"));
    EXPECT_FALSE(s.searching());
    EXPECT_EQ(s.ltbl_found->GetItemCount(), 0);
    s.Close();
}

TEST_F(SearchWindowTest, ADoubleClickedResultIsSelectedInTheMainWindowForEditing) {
    MainFormProbe& f = open_window();
    SearchProbe& s = open_search();
    search_for(s, "スーパー");
    ASSERT_EQ(s.ltbl_found->GetItemCount(), 1);

    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, s.ltbl_found->GetId());
    activated.SetEventObject(s.ltbl_found);
    activated.m_itemIndex = 0;
    s.ltbl_found->HandleWindowEvent(activated);
    wxTheApp->ProcessIdle();

    EXPECT_TRUE(f.IsEnabled());
    ASSERT_TRUE(f.selectedSisan.has_value());
    EXPECT_EQ(f.selectedSisan->Id, 1);
    EXPECT_EQ(u8s(f.lblSisanmei->GetLabelText()), "財布 の 収支");
    ASSERT_EQ(f.selectedItemRowNoInTbl, 1);  // the second of 財布's three entries
    EXPECT_EQ(f.tblItems->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 1);
    EXPECT_EQ(f.rbtnDtype->GetSelection(), 1);
    EXPECT_EQ(u8s(f.btnDataOk->GetLabel()), "このデータを編集登録する");
    EXPECT_EQ(u8s(f.txtKingaku->GetValue()), "2000");
    EXPECT_EQ(u8s(f.txtBikou->GetValue()), "スーパー");
}

}  // namespace
