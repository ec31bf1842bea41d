// The search window: a search runs on 検索 or Enter, lists what it found with
// its totals, refuses what cannot be searched, and a double-click on a result
// takes the main window to that entry, ready to edit.
#include <gmock/gmock.h>
#include <wx/calctrl.h>
#include <wx/uilocale.h>

#include <cstdlib>
#include <sstream>

#include "main_window_fixture.h"
#include "ui_support/program_setup.h"
#include "windows/tallendo_frm_search.h"

namespace {

class SearchProbe : public TallendofrmSearch {
  public:
    using TallendofrmSearch::btn_search;
    using TallendofrmSearch::chk_date;
    using TallendofrmSearch::chk_kinds;
    using TallendofrmSearch::dp_date_from;
    using TallendofrmSearch::dp_date_to;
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

// ---------------------------------------------------------------- the period's days

void tick_period(SearchProbe& s) {
    s.chk_date->SetValue(true);
    wxCommandEvent ticked(wxEVT_CHECKBOX, s.chk_date->GetId());
    ticked.SetEventObject(s.chk_date);
    ticked.SetInt(1);
    s.chk_date->HandleWindowEvent(ticked);
}

// What the window shows of a search between two days: the days in the
// pickers, every row found with its date, amount and note, and the totals.
std::string period_search_shown(SearchProbe& s) {
    std::ostringstream shown;
    shown << "期間: " << u8s(s.dp_date_from->GetValue()) << " 〜 " << u8s(s.dp_date_to->GetValue())
          << "\n";
    for (long row = 0; row < s.ltbl_found->GetItemCount(); ++row) {
        shown << cell(s.ltbl_found, row, 0) << " " << cell(s.ltbl_found, row, 4) << " "
              << cell(s.ltbl_found, row, 5) << "\n";
    }
    shown << u8s(s.lbl_summary->GetLabel()) << "\n";
    return shown.str();
}

const char* const kPeriodSearchShown =
    "期間: 2021/07/03 〜 2026/12/17\n"
    "2021/7/5 500 ｺｰﾋｰ\n"
    "2021/7/3 2,000 スーパー\n"
    "2 件　　収入の合計 0 円　　支出の合計 2,500 円\n";

class SearchPeriodTest : public SearchWindowTest,
                         public testing::WithParamInterface<const char*> {};

// The days of the period read year first, as every other date of the
// program, whatever language the desktop speaks, even with the toolkit set to
// it; and nothing else the window shows changes with that language. Each
// language in a process of its own, started in it.
TEST_P(SearchPeriodTest, ShowsItsDaysYearFirstWhateverTheDesktopLanguage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* const kept = std::getenv("LC_ALL");
    const std::string before = kept != nullptr ? kept : "";
    setenv("LC_ALL", GetParam(), 1);
    EXPECT_EXIT(
        {
            wxUILocale::UseDefault();  // the toolkit in the desktop's language
            prepare_program();         // and the program's own settings over it
            open_window();
            SearchProbe& s = open_search();
            tick_period(s);
            s.dp_date_from->SetDay(day(2021, 7, 3));
            s.dp_date_to->SetDay(day(2026, 12, 17));
            search_for(s, "");
            fprintf(stderr, "%s", period_search_shown(s).c_str());
            fflush(stderr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), testing::HasSubstr(kPeriodSearchShown));
    if (kept != nullptr) {
        setenv("LC_ALL", before.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SearchPeriodTest,
                         testing::Values("C.UTF-8", "en_US.UTF-8", "ja_JP.UTF-8"),
                         [](const testing::TestParamInfo<const char*>& p) {
                             std::string name = p.param;
                             return name.substr(0, name.find('.'));
                         });

// A day typed over the picker's text counts once it reads as a day, year
// first; leaving the field shows the day in full, and a text that is no day
// gives way to the day before it.
TEST_F(SearchWindowTest, ATypedDayCountsWhenItReadsAsOne) {
    open_window();
    SearchProbe& s = open_search();
    tick_period(s);
    DayPicker* picker = s.dp_date_from;
    const wxDateTime before = day(2020, 1, 31);
    const struct {
        const char* typed;
        wxDateTime day;     // the picker's day once typed
        const char* shown;  // once the field is left
    } cases[] = {
        {"2024/02/29", day(2024, 2, 29), "2024/02/29"},
        {"2021/7/3", day(2021, 7, 3), "2021/07/03"},
        {"2023/02/29", before, "2020/01/31"},   // no such day
        {"07/03/2021", before, "2020/01/31"},   // month first
        {"2021/07/03x", before, "2020/01/31"},  // more than a day
        {"", before, "2020/01/31"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        picker->SetDay(before);
        picker->GetTextCtrl()->SetValue(wxString::FromUTF8(c.typed));  // raises the text event
        EXPECT_TRUE(picker->GetDay().IsSameDate(c.day)) << u8s(picker->GetDay().FormatISODate());
        wxFocusEvent left(wxEVT_KILL_FOCUS, picker->GetTextCtrl()->GetId());
        left.SetEventObject(picker->GetTextCtrl());
        picker->GetTextCtrl()->HandleWindowEvent(left);
        EXPECT_EQ(u8s(picker->GetValue()), c.shown);
    }
    s.Close();
}

// A day chosen in the calendar under the button is the picker's at once, and
// the search asks for it: a period that ends before it starts is refused.
TEST_F(SearchWindowTest, ADayChosenInTheCalendarIsThePickers) {
    open_window();
    SearchProbe& s = open_search();
    tick_period(s);
    s.dp_date_from->SetDay(day(2021, 7, 3));
    s.dp_date_to->Popup();
    auto* calendar = dynamic_cast<wxCalendarCtrl*>(s.dp_date_to->GetPopupControl()->GetControl());
    ASSERT_NE(calendar, nullptr);
    calendar->SetDate(day(2021, 7, 2));
    wxCalendarEvent chosen(calendar, day(2021, 7, 2), wxEVT_CALENDAR_SEL_CHANGED);
    calendar->HandleWindowEvent(chosen);
    s.dp_date_to->Dismiss();
    EXPECT_EQ(u8s(s.dp_date_to->GetValue()), "2021/07/02");
    EXPECT_TRUE(s.dp_date_to->GetDay().IsSameDate(day(2021, 7, 2)));
    wxTEST_DIALOG(click(s.btn_search),
                  ExpectBox::notice("期間の終わりが始まりより前です。", "期間"));
    EXPECT_FALSE(s.searching());
    s.Close();
}

}  // namespace
