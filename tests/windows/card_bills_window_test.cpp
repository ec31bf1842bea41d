// The window "カードの請求": opened from the menu 設定, a card's bills in
// their states (paid, unpaid, differing, open, for information only), a
// bill's entries, a double-click that takes the main window to an entry,
// and a cycle set, changed and removed, a refusal naming its field and a
// bank that was deleted.
#include <gmock/gmock.h>

#include <functional>

#include "book/asset_ops.h"
#include "book/card_bills.h"
#include "main_window_fixture.h"
#include "windows/tallendo_frm_card_bills.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Republishes the window's widgets as public members, so a test drives the controls the window
// itself works with.
class CardBillsProbe : public TallendofrmCardBills {
  public:
    explicit CardBillsProbe(TallendoForm* parent) : TallendofrmCardBills(parent, *parent) {}
    using TallendofrmCardBills::btn_remove;
    using TallendofrmCardBills::btn_set;
    using TallendofrmCardBills::cho_bank;
    using TallendofrmCardBills::cho_card;
    using TallendofrmCardBills::cho_closing_day;
    using TallendofrmCardBills::cho_payment_day;
    using TallendofrmCardBills::cho_payment_month;
    using TallendofrmCardBills::cho_shift;
    using TallendofrmCardBills::lbl_cycle_state;
    using TallendofrmCardBills::ltbl_bills;
    using TallendofrmCardBills::ltbl_entries;
};

// wxChoice::SetSelection moves the selection without sending wxEVT_CHOICE, so the event is built
// here and passed to the control's handlers. A plain SetSelection in a test changes a field but
// does not start what the window does on a choice.
void choose_item(wxChoice* choice, int item) {
    choice->SetSelection(item);
    wxCommandEvent ev(wxEVT_CHOICE, choice->GetId());
    ev.SetInt(item);
    ev.SetEventObject(choice);
    choice->HandleWindowEvent(ev);
}

// No selection gives an empty string, so comparing with "" checks that a field is still left to
// choose.
std::string chosen_text(wxChoice* choice) {
    return choice->GetSelection() == wxNOT_FOUND ? std::string()
                                                 : u8s(choice->GetString(choice->GetSelection()));
}

std::vector<std::string> headings(wxListCtrl* list) {
    std::vector<std::string> out;
    for (int c = 0; c < list->GetColumnCount(); ++c) {
        wxListItem item;
        // GetColumn fills in the parts named by the mask; without the text flag the heading would
        // come back empty.
        item.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(c, item);
        out.push_back(u8s(item.GetText()));
    }
    return out;
}

const char* const kRemoveQuestion =
    "このカードの請求の設定を解除しますか？\n記帳済みの明細はそのまま残ります。";

// 銀行 (1) pays カード (2), closing on the 15th and paying the 10th of the
// next month, the cycle set on 2021-04-20; 財布 (3). Today is Monday
// 2021-07-19.
class CardBillsWindowTest : public MainWindowTest {
  protected:
    // The amounts add up by hand, one bill period after another: 3,000 for Feb 16 to Mar 15, 4,000
    // for the next, 5,000 + 1,000 = 6,000 for Apr 16 to May 15, 2,000 + 300 - 200 = 2,100 for May
    // 16 to Jun 15, and 800 from Jul 16. Nothing falls in Jun 16 to Jul 15. A changed date or
    // amount here shifts the lists expected by several tests.
    void arrange_book() {
        rows.book().exec("DELETE FROM Himoku");
        rows.asset(1, "銀行", 100000, 0);
        rows.asset(2, "カード", 0, 0);
        rows.asset(3, "財布", 0, 0);
        rows.category(10, kind_sisyutu, "食費", 1, {"食料品"});
        rows.category(20, kind_syuunyuu, "雑収入", 2, {"返金"});
        rows.expense(1, 2021, 3, 1, 2, 11, 3000, "本");  // paid Apr 12: before the cycle
        rows.expense(2, 2021, 4, 1, 2, 11, 4000, "服");
        rows.transfer(10, 2021, 5, 10, 1, 2, 4000);  // pays Mar 16 to Apr 15
        rows.expense(3, 2021, 4, 20, 2, 11, 5000, "靴");
        rows.expense(4, 2021, 5, 15, 2, 11, 1000, "傘");
        rows.transfer(12, 2021, 6, 10, 1, 2, 5500);  // 500 short of Apr 16 to May 15
        rows.expense(5, 2021, 6, 1, 2, 11, 2000, "スーパー");
        rows.transfer(6, 2021, 6, 5, 2, 3, 300, "現金");
        rows.income(8, 2021, 6, 12, 2, 21, 200, "返品");
        rows.expense(9, 2021, 7, 17, 2, 11, 800, "昼食");
    }

    // The order matters: the book is filled before the main window opens, and the cycle is set
    // before the bills window is made, which picks its card and lists the bills as it opens.
    CardBillsProbe& open_bills(bool with_cycle = true) {
        arrange_book();
        open_window();
        if (with_cycle) {
            set_card_cycle(form().book(), 2, {{15, 10, 1, HolidayShift::after}, 1}, 20210420);
        }
        // The menu command leaves the main window disabled while the bills are open; this way past
        // the menu has to do it itself.
        form().Disable();
        window_ = new CardBillsProbe(&form());
        window_->Show();
        return *window_;
    }

    // Close on a top-level window leaves its deletion to idle time, so ProcessIdle finishes it
    // here. Clearing the pointer tells TearDown that nothing is left to close.
    void close_bills() {
        window_->Close();
        wxTheApp->ProcessIdle();
        window_ = nullptr;
    }

    void TearDown() override {
        if (window_ != nullptr) close_bills();
        MainWindowTest::TearDown();
    }

    int64_t count(const char* sql) { return rows.book().count(sql); }

    // Each card's cycle: card, closing day, payment day, months, holiday
    // rule, bank, the day first set, state.
    std::vector<std::string> cycles() {
        // Reads the table from the book and not from the window, so the tests compare what was
        // written. The cycle of open_bills comes out as "2 15 10 1 2 1 20210420 0": card 2,
        // closing on the 15th, paying on the 10th one month on, holiday rule 2, bank 1.
        SQLite::Database db = rows.book().open();
        SQLite::Statement q(db, "SELECT * FROM CardCycle ORDER BY SisanId");
        std::vector<std::string> out;
        while (q.executeStep()) {
            std::string line;
            for (int c = 0; c < q.getColumnCount(); ++c) {
                line += (c > 0 ? " " : "") + q.getColumn(c).getString();
            }
            out.push_back(line);
        }
        return out;
    }

    CardBillsProbe* window_ = nullptr;
};

}  // namespace

TEST_F(CardBillsWindowTest, OpensFromTheSettingsMenuOnTheCardWithACycle) {
    arrange_book();
    open_window();
    set_card_cycle(form().book(), 2, {{15, 10, 1, HolidayShift::after}, 1}, 20210420);
    send_menu(form(), form().mnuCardBills);
    TallendofrmCardBills* opened = nullptr;
    // The menu command makes the window itself, so the test holds no probe and looks for it by
    // type among the main window's children.
    for (wxWindow* child : form().GetChildren()) {
        if (auto* w = dynamic_cast<TallendofrmCardBills*>(child)) opened = w;
    }
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(u8s(opened->GetTitle()), "カードの請求");
    EXPECT_FALSE(form().IsEnabled());
    opened->Close();
    wxTheApp->ProcessIdle();
    EXPECT_TRUE(form().IsEnabled());
}

TEST_F(CardBillsWindowTest, ABookThatNeverHadACycleIsLeftAsItWas) {
    CardBillsProbe& w = open_bills(false);
    EXPECT_EQ(chosen_text(w.cho_card), "銀行");  // the first asset
    EXPECT_EQ(w.ltbl_bills->GetItemCount(), 0);
    EXPECT_FALSE(w.btn_remove->IsEnabled());
    choose_item(w.cho_card, 1);
    EXPECT_EQ(w.ltbl_bills->GetItemCount(), 0);
    close_bills();
    // Opening the window and looking at two assets must not create tables; the count takes in
    // CardCycle and CardBill.
    EXPECT_EQ(count("SELECT count(*) FROM sqlite_master WHERE name LIKE 'Card%'"), 0);
}

TEST_F(CardBillsWindowTest, BillsAreListedNewestFirstWithTheirStates) {
    CardBillsProbe& w = open_bills();
    EXPECT_EQ(chosen_text(w.cho_card), "カード");
    EXPECT_THAT(headings(w.ltbl_bills),
                ElementsAre("締め期間", "件数", "請求額", "支払日", "状態"));
    // Five rows for six periods: Jun 16 to Jul 15 has no entries and gets no row.
    EXPECT_THAT(column_texts(w.ltbl_bills, 0),
                ElementsAre("7月16日〜8月15日", "5月16日〜6月15日", "4月16日〜5月15日",
                            "3月16日〜4月15日", "2月16日〜3月15日"));
    EXPECT_THAT(column_texts(w.ltbl_bills, 1), ElementsAre("1", "3", "2", "1", "1"));
    // The transfer out counts as use, the refund is taken off.
    EXPECT_THAT(column_texts(w.ltbl_bills, 2),
                ElementsAre("800", "2,100", "6,000", "4,000", "3,000"));
    // Saturday Jul 10 moves on to Monday the 12th.
    EXPECT_THAT(column_texts(w.ltbl_bills, 3),
                ElementsAre("9月10日", "7月12日", "6月10日", "5月10日", "4月12日"));
    // Seen from Jul 19, the 2,100 due on Jul 12 has no payment, the 5,500 of Jun 10 against 6,000
    // leaves -500, and the 4,000 of May 10 match. The oldest bill was due on Apr 12, before the
    // cycle was set on Apr 20, so it is marked as information.
    EXPECT_THAT(column_texts(w.ltbl_bills, 4),
                ElementsAre("予定", "未払い", "差額あり（-500）", "支払済み", "未払い（参考）"));
    EXPECT_THAT(u8s(w.lbl_cycle_state->GetLabel()), HasSubstr("（参考）"));
    EXPECT_EQ(w.ltbl_entries->GetItemCount(), 0);  // no bill chosen yet
}

TEST_F(CardBillsWindowTest, TheCycleIsShownInItsFields) {
    CardBillsProbe& w = open_bills();
    EXPECT_EQ(chosen_text(w.cho_closing_day), "15日");
    EXPECT_EQ(chosen_text(w.cho_payment_month), "翌月");
    EXPECT_EQ(chosen_text(w.cho_payment_day), "10日");
    EXPECT_EQ(chosen_text(w.cho_shift), "次の営業日");
    // The card cannot pay itself.
    std::vector<std::string> banks;
    for (unsigned i = 0; i < w.cho_bank->GetCount(); ++i)
        banks.push_back(u8s(w.cho_bank->GetString(i)));
    EXPECT_THAT(banks, ElementsAre("銀行", "財布"));
    EXPECT_EQ(chosen_text(w.cho_bank), "銀行");
    // Items count from 0 and days from 1: item 14 is the 15th, and item 30, the end of the month,
    // is stored as 31.
    EXPECT_EQ(u8s(w.cho_closing_day->GetString(30)), "末日");
    EXPECT_TRUE(w.btn_remove->IsEnabled());
}

TEST_F(CardBillsWindowTest, SelectingABillListsItsEntries) {
    CardBillsProbe& w = open_bills();
    select_row(w.ltbl_bills, 1);
    EXPECT_THAT(headings(w.ltbl_entries), ElementsAre("日付", "費目", "収入", "支出", "備考"));
    EXPECT_THAT(column_texts(w.ltbl_entries, 0), ElementsAre("2021/6/1", "2021/6/5", "2021/6/12"));
    EXPECT_THAT(column_texts(w.ltbl_entries, 1),
                ElementsAre("食費/食料品", "財布 への出金", "雑収入/返金"));
    EXPECT_THAT(column_texts(w.ltbl_entries, 2), ElementsAre("", "", "200"));
    EXPECT_THAT(column_texts(w.ltbl_entries, 3), ElementsAre("2,000", "300", ""));
    EXPECT_THAT(column_texts(w.ltbl_entries, 4), ElementsAre("スーパー", "現金", "返品"));
    // The payment into the card on Jun 10 is not one of the bill's entries.
    select_row(w.ltbl_bills, 2);
    // The payment of May 10 also falls inside this period and is left out, since it settles the
    // bill before.
    EXPECT_THAT(column_texts(w.ltbl_entries, 4), ElementsAre("靴", "傘"));
}

TEST_F(CardBillsWindowTest, ADoubleClickedEntryIsSelectedInTheMainWindowForEditing) {
    CardBillsProbe& w = open_bills();
    MainFormProbe& f = form();
    select_row(w.ltbl_bills, 1);
    // Stands in for the double-click. The row has to be put into the event by hand; row 0 is the
    // expense of Jun 1.
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, w.ltbl_entries->GetId());
    activated.SetEventObject(w.ltbl_entries);
    activated.m_itemIndex = 0;
    w.ltbl_entries->HandleWindowEvent(activated);
    // The closed window is deleted in this idle step, so w must not be used below; f is the main
    // window and lives on.
    wxTheApp->ProcessIdle();
    window_ = nullptr;  // closed by the double-click

    EXPECT_TRUE(f.IsEnabled());
    ASSERT_TRUE(f.selectedSisan.has_value());
    EXPECT_EQ(f.selectedSisan->Id, 2);
    ASSERT_GE(f.selectedItemRowNoInTbl, 0);
    EXPECT_EQ(cell(f.tblItems, f.selectedItemRowNoInTbl, 1), "2021/6/1");
    EXPECT_EQ(f.rbtnDtype->GetSelection(), 1);
    EXPECT_EQ(u8s(f.txtKingaku->GetValue()), "2000");
    EXPECT_EQ(u8s(f.txtBikou->GetValue()), "スーパー");
}

TEST_F(CardBillsWindowTest, ACycleIsSetOnAnAssetWithoutOne) {
    CardBillsProbe& w = open_bills();
    choose_item(w.cho_card, 2);  // 財布
    EXPECT_EQ(w.ltbl_bills->GetItemCount(), 0);
    EXPECT_FALSE(w.btn_remove->IsEnabled());
    // The days and the bank are left to choose; the holiday rule starts on
    // the next business day.
    EXPECT_EQ(chosen_text(w.cho_closing_day), "");
    EXPECT_EQ(chosen_text(w.cho_payment_day), "");
    EXPECT_EQ(chosen_text(w.cho_bank), "");
    EXPECT_EQ(chosen_text(w.cho_payment_month), "翌月");
    EXPECT_EQ(chosen_text(w.cho_shift), "次の営業日");
    EXPECT_THAT(u8s(w.lbl_cycle_state->GetLabel()), HasSubstr("請求の設定がありません"));

    // The fields are read when the button is clicked, so plain SetSelection is enough. Items
    // become stored values: 30 is day 31, month item 1 is two months on, 26 is day 27, and bank
    // item 0 is asset 1. The day first set is today, 20210719.
    w.cho_closing_day->SetSelection(30);  // 末日
    w.cho_payment_month->SetSelection(1);
    w.cho_payment_day->SetSelection(26);
    w.cho_bank->SetSelection(0);  // 銀行
    w.cho_shift->SetSelection(1);
    click(w.btn_set);
    EXPECT_EQ(cycles(),
              std::vector<std::string>({"2 15 10 1 2 1 20210420 0", "3 31 27 2 1 1 20210719 0"}));
    EXPECT_TRUE(w.btn_remove->IsEnabled());
    EXPECT_EQ(u8s(w.lbl_cycle_state->GetLabel()), "");
    close_bills();
    EXPECT_THAT(u8s(form().mnuUndo->GetItemLabelText()), HasSubstr(kCardCycleLabel));
}

// A new closing day must not move bills that are already settled: those closing on Mar 15, Apr 15
// and May 15 are held as rows of CardBill, and the periods after them follow the new day.
TEST_F(CardBillsWindowTest, AChangedCycleKeepsThePaidBills) {
    CardBillsProbe& w = open_bills();
    w.cho_closing_day->SetSelection(19);  // the 20th
    click(w.btn_set);
    EXPECT_EQ(count("SELECT ClosingDay FROM CardCycle WHERE SisanId = 2"), 20);
    // The paid bills, and the older one left unpaid, keep their periods.
    EXPECT_EQ(count("SELECT count(*) FROM CardBill"), 3);
    const std::vector<std::string> states = column_texts(w.ltbl_bills, 4);
    const std::vector<std::string> periods = column_texts(w.ltbl_bills, 0);
    // The slices from end() - 3 below need at least three rows.
    ASSERT_GE(states.size(), 3u);
    EXPECT_THAT(std::vector<std::string>(periods.end() - 3, periods.end()),
                ElementsAre("4月16日〜5月15日", "3月16日〜4月15日", "2月16日〜3月15日"));
    EXPECT_THAT(std::vector<std::string>(states.end() - 3, states.end()),
                ElementsAre("差額あり（-500）", "支払済み", "未払い（参考）"));
    // The period open today now closes on the 20th.
    EXPECT_EQ(periods.front(), "6月21日〜7月20日");
}

TEST_F(CardBillsWindowTest, RemovingACycleAsksFirst) {
    CardBillsProbe& w = open_bills();
    struct Case {
        int answer;
        int64_t cycles;
        int bills;
    };
    // No comes first, since after Yes there would be no cycle left to ask about.
    const Case cases[] = {{wxID_NO, 1, 5}, {wxID_YES, 0, 0}};
    for (const Case& c : cases) {
        wxTEST_DIALOG(click(w.btn_remove),
                      ExpectBox::question(kRemoveQuestion, "請求の設定の解除", c.answer));
        EXPECT_EQ(count("SELECT count(*) FROM CardCycle"), c.cycles);
        EXPECT_EQ(w.ltbl_bills->GetItemCount(), c.bills);
    }
    EXPECT_FALSE(w.btn_remove->IsEnabled());
    EXPECT_EQ(chosen_text(w.cho_bank), "");
    // The entries survive: seven expenses and incomes, and three transfers of two rows each, make
    // 13.
    EXPECT_EQ(count("SELECT count(*) FROM Items"), 13);
}

// The cases run in the order in which the fields are checked: closing day, payment day, bank, and
// last whether the asset still exists. What one case fills stays filled for the next, so they
// cannot be reordered or run alone.
TEST_F(CardBillsWindowTest, ARefusalNamesItsField) {
    CardBillsProbe& w = open_bills();
    choose_item(w.cho_card, 2);  // 財布, nothing chosen yet
    // Each case fills one more field than the one before.
    struct Case {
        std::function<void()> fill;
        const char* message;
        const char* caption;
    };
    const Case cases[] = {
        {[] {}, "締め日は1日から31日までの中から選んでください。", "締め日"},
        {[&] { w.cho_closing_day->SetSelection(24); },
         "支払日は翌月か翌々月の1日から31日までの中から選んでください。", "支払日"},
        {[&] { w.cho_payment_day->SetSelection(26); },
         "カードとは別の、引き落とし口座の資産を選んでください。", "引き落とし口座"},
        {[&] {
             w.cho_bank->SetSelection(0);
             // Deletes the asset directly in the book, behind the open window, so the refusal
             // comes on the click although every field is filled.
             rows.book().exec("DELETE FROM Sisan WHERE Id = 3");
         },
         "このカードの資産は、ほかのプログラムで削除されていました。", "カードの請求"},
    };
    for (const Case& c : cases) {
        c.fill();
        wxTEST_DIALOG(click(w.btn_set), ExpectBox::notice(c.message, c.caption));
        EXPECT_EQ(count("SELECT count(*) FROM CardCycle"), 1) << c.caption;
    }
}

TEST_F(CardBillsWindowTest, ACycleWhoseBankWasDeletedSaysWhy) {
    arrange_book();
    open_window();
    set_card_cycle(form().book(), 2, {{15, 10, 1, HolidayShift::after}, 1}, 20210420);
    // The bank has to go after the cycle is set and before the window opens, which is why
    // open_bills is not used here.
    delete_asset(form().book(), 1);
    form().Disable();
    window_ = new CardBillsProbe(&form());
    window_->Show();
    EXPECT_EQ(chosen_text(window_->cho_card), "カード");
    EXPECT_EQ(chosen_text(window_->cho_bank), "");
    EXPECT_THAT(u8s(window_->lbl_cycle_state->GetLabel()),
                HasSubstr("引き落とし口座の資産が削除されたため"));
    // Chosen again, the cycle proposes payments again.
    window_->cho_bank->SetSelection(0);  // 財布
    click(window_->btn_set);
    // With 銀行 gone, item 0 is 財布, asset 3. The same row is kept: the bank becomes 3, while the day
    // first set stays Apr 20 although today is Jul 19.
    EXPECT_EQ(cycles(), std::vector<std::string>({"2 15 10 1 2 3 20210420 0"}));
    EXPECT_EQ(u8s(window_->lbl_cycle_state->GetLabel()).find("削除"), std::string::npos);
}
