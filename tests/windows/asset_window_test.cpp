// The asset settings window: its list, its three modes, the amount check in
// every mode, and the main window it hands back to when it closes.
#include <gmock/gmock.h>

#include "book_invariants.h"
#include "secondary_window_fixture.h"
#include "windows/tallendo_frm_setsisan.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Exercises the asset settings window in its three modes, chosen by radio index: 0 new, 1 edit, 2
// delete. A test selects an asset in the list where the mode needs one, switches the mode, fills
// in name and amount and presses OK; the outcome is then checked in the database rows, in this
// window's list and, after closing, in the main window behind it. Selecting comes before
// switching, because edit and delete without a selected asset are refused. Refusals are checked by
// comparing table rows from before and after the press.
class SetSisanProbe : public TallendofrmSetSisan {
  public:
    explicit SetSisanProbe(TallendoForm* parent) : TallendofrmSetSisan(parent, *parent) {}
    using TallendofrmSetSisan::btn_setsisan_cancel;
    using TallendofrmSetSisan::btn_setsisan_ok;
    using TallendofrmSetSisan::ltbl_sisan;
    using TallendofrmSetSisan::rbb_setsisan;
    using TallendofrmSetSisan::selected_sisan;
    using TallendofrmSetSisan::txt_setsisan_kingaku;
    using TallendofrmSetSisan::txt_setsisan_name;
};

// A Notice holds the message first and the box's caption second.
const Notice kNoTarget{"編集（または削除）は、対象資産を選択（クリック）してからできます。",
                       "対象資産が未選択"};
const Notice kDigitsOnly{"数字だけを入力してください。", "初期金額の欄"};
// The limit is inclusive: sixteen digits, from 1,000,000,000,000,000 on, are the first to be
// refused.
const Notice kAmountTooLarge{
    "金額が大きすぎます。15桁（999,999,999,999,999）までで入力してください。", "初期金額の欄"};
const char kDeleteQuestion[] = "この資産の収支レコードも全て削除されます、いいですか？";
const char kDeleteCaption[] = "資産削除の確認";

class AssetWindowTest : public SecondaryWindowFixture<SetSisanProbe> {
  protected:
    // 財布 (1) paid 3000 over to 銀行 (2); カード (3) has one expense.
    void arrange_book() {
        // The stored balances already agree with the entries: 100 - 3000 = -2900, 1234567 + 3000 =
        // 1237567 and 0 - 800 = -800. A violation found after a test's change therefore comes from
        // that change. Keep both in step when adding entries.
        rows.asset(1, "財布", 100, -2900);
        rows.asset(2, "銀行", 1234567, 1237567);
        rows.asset(3, "カード", 0, -800);
        rows.transfer(1, 2021, 7, 1, 1, 2, 3000, "立替");
        rows.expense(3, 2021, 7, 2, 3, kExpenseOther, 800, "昼");
    }

    // The built-in defaults are evaluated where press_ok is called, so a box that fails to appear
    // is reported at the test's own line and not in this helper.
    void press_ok(const Notice& notice, const char* file = __builtin_FILE(),
                  int line = __builtin_LINE()) {
        wxTEST_DIALOG(click(window_->btn_setsisan_ok), expect_notice(notice, file, line));
    }

    // Both checks return the violations they find, so a failure prints them and not just a false.
    // Call it after a change that should have kept balances and transfers in step.
    void expect_book_consistent() {
        SQLite::Database db = book.open();
        EXPECT_THAT(book_invariants::balance_violations(db), IsEmpty());
        EXPECT_THAT(book_invariants::transfer_pair_violations(db), IsEmpty());
    }
};

TEST_F(AssetWindowTest, ListsTheAssetsWithHiddenNumbersAndGroupedOpeningAmounts) {
    arrange_book();
    open_window();
    SetSisanProbe& w = open_secondary_window();
    EXPECT_EQ(u8s(w.GetTitle()), "資産の設定");
    EXPECT_EQ(w.GetSize(), wxSize(698, 337));
    EXPECT_EQ(u8s(w.btn_setsisan_ok->GetLabel()), "この新規処理を実行");
    // Without the single-selection flag the list allows several selected rows, a case with its own
    // test further down.
    EXPECT_EQ(w.ltbl_sisan->GetWindowStyleFlag() & wxLC_SINGLE_SEL, 0);

    // The first two columns have width 0: the user doesn't see them, but their texts are still
    // there to be read.
    const std::pair<const char*, int> columns[] = {
        {"no", 0}, {"Id", 0}, {"\u3000\u3000名称", 300}, {"初期金額", 100}};
    ASSERT_EQ(w.ltbl_sisan->GetColumnCount(), 4);
    for (int c = 0; c < 4; ++c) {
        wxListItem item;
        // GetColumn fills in just the fields named by the mask, so without this line the heading
        // would come back empty.
        item.SetMask(wxLIST_MASK_TEXT);
        w.ltbl_sisan->GetColumn(c, item);
        EXPECT_EQ(u8s(item.GetText()), columns[c].first);
        EXPECT_EQ(w.ltbl_sisan->GetColumnWidth(c), columns[c].second);
    }
    EXPECT_THAT(column_texts(w.ltbl_sisan, 0), ElementsAre("1", "2", "3"));
    EXPECT_THAT(column_texts(w.ltbl_sisan, 1), ElementsAre("1", "2", "3"));
    EXPECT_THAT(column_texts(w.ltbl_sisan, 2), ElementsAre("財布", "銀行", "カード"));
    // These are opening amounts and not balances: 銀行 shows 1,234,567 although its balance is
    // 1,237,567.
    EXPECT_THAT(column_texts(w.ltbl_sisan, 3), ElementsAre("100", "1,234,567", "0"));
    for (long r = 0; r < 3; ++r) {
        EXPECT_EQ(w.ltbl_sisan->GetItemBackgroundColour(r),
                  wxColour(r % 2 == 0 ? "LIGHT BLUE" : "white"));
    }
}

TEST_F(AssetWindowTest, TheMenuCommandDisablesTheMainWindowAndOpensANewWindowEachTime) {
    arrange_book();
    MainFormProbe& f = open_window();
    // Searches afresh on each call, because pointers from an earlier call dangle once the window
    // has been closed and deleted.
    auto open_windows = [&] {
        std::vector<TallendofrmSetSisan*> found;
        for (wxWindow* child : f.GetChildren()) {
            if (auto* w = dynamic_cast<TallendofrmSetSisan*>(child)) found.push_back(w);
        }
        return found;
    };
    // The second pass shows that closing leaves the main window able to open another one.
    for (int i = 0; i < 2; ++i) {
        wxCommandEvent ev(wxEVT_MENU, f.mnuSisanSet->GetId());
        ev.SetEventObject(&f);
        f.ProcessWindowEvent(ev);
        EXPECT_FALSE(f.IsEnabled());
        const std::vector<TallendofrmSetSisan*> opened = open_windows();
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_TRUE(opened[0]->IsShown());
        opened[0]->Close();
        // The closed window is deleted during idle processing; before that it would still be found
        // among the children.
        wxTheApp->ProcessIdle();
        EXPECT_TRUE(open_windows().empty());  // closed is gone: the next command makes a new one
        EXPECT_TRUE(f.IsEnabled());
    }
}

TEST_F(AssetWindowTest, ANewAssetIsStoredAsTypedAndListedAtOnce) {
    arrange_book();
    open_window();
    SetSisanProbe& w = open_secondary_window();
    const char* const name = "Zankin \"へそくり\" O'Neil";
    w.txt_setsisan_name->ChangeValue(wxString::FromUTF8(name));
    // A full-width space, full-width digits and a trailing space must all be read as plain 123.
    w.txt_setsisan_kingaku->ChangeValue(wxString::FromUTF8("\u3000１２３ "));
    click(w.btn_setsisan_ok);
    // A row reads Id, name, opening amount, balance. A new asset has no entries yet, so both
    // amounts are 123, and the two kinds of quotes in the name are stored as typed.
    EXPECT_THAT(rows.rows("Sisan"), ::testing::Contains(std::string("4 '") + name + "' 123 123"));
    EXPECT_EQ(cell(w.ltbl_sisan, 3, 2), name);
    EXPECT_EQ(cell(w.ltbl_sisan, 3, 3), "123");
    expect_book_consistent();
}

TEST_F(AssetWindowTest, ABlankNameIsRefusedAndNothingIsWritten) {
    arrange_book();
    open_window();
    SetSisanProbe& w = open_secondary_window();
    w.txt_setsisan_name->ChangeValue(wxString::FromUTF8(" \u3000"));
    // A valid amount, so that the blank name is the only reason left for a refusal.
    w.txt_setsisan_kingaku->ChangeValue("100");
    const std::vector<std::string> sisan = rows.rows("Sisan");
    press_ok(kNoName);
    EXPECT_EQ(rows.rows("Sisan"), sisan);
    EXPECT_EQ(w.ltbl_sisan->GetItemCount(), 3);
}

// mode is the index of the radio button: 0 new, 1 edit, 2 delete.
struct AmountCase {
    const char* name;
    int mode;
    const char* text;
    Notice notice;
};

// GoogleTest finds this by argument type and prints the case's name in place of its raw bytes.
void PrintTo(const AmountCase& c, std::ostream* os) {
    *os << c.name;
}

class AssetAmountTest : public AssetWindowTest, public ::testing::WithParamInterface<AmountCase> {};

TEST_P(AssetAmountTest, IsRefusedInEveryModeAndNothingIsWritten) {
    const AmountCase& c = GetParam();
    arrange_book();
    open_window();
    SetSisanProbe& w = open_secondary_window();
    // Edit and delete need a target, so the row is selected before the mode is chosen. The amount
    // is typed last because switching to new mode puts 0 into the field.
    select_row(w.ltbl_sisan, 1);
    choose(w.rbb_setsisan, c.mode);
    w.txt_setsisan_kingaku->ChangeValue(wxString::FromUTF8(c.text));
    const std::vector<std::string> sisan = rows.rows("Sisan");
    const std::vector<std::string> items = rows.rows("Items");
    press_ok(c.notice);
    EXPECT_EQ(rows.rows("Sisan"), sisan);
    EXPECT_EQ(rows.rows("Items"), items);
}

// Delete refuses a bad or empty amount as well. The sixteen-digit cases are one above the limit on
// either side of zero, so it is the size without its sign that counts. GoogleTest builds test
// names from the case names, which must therefore be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, AssetAmountTest,
    ::testing::Values(AmountCase{"new_12a", 0, "12a", kDigitsOnly},
                      AmountCase{"edit_12a", 1, "12a", kDigitsOnly},
                      AmountCase{"delete_12a", 2, "12a", kDigitsOnly},
                      AmountCase{"delete_empty", 2, "", kDigitsOnly},
                      AmountCase{"new_sixteen_digits", 0, "1000000000000000", kAmountTooLarge},
                      AmountCase{"edit_sixteen_digits", 1, "-1000000000000000", kAmountTooLarge}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(AssetWindowTest, AnEditRecomputesTheBalanceThatTheMainWindowShowsAfterClosing) {
    arrange_book();
    MainFormProbe& f = open_window();
    select_asset(0);  // 財布, whose heading and entries the main window shows
    SetSisanProbe& w = open_secondary_window();
    select_row(w.ltbl_sisan, 0);
    EXPECT_EQ(u8s(w.txt_setsisan_name->GetValue()), "財布");
    EXPECT_EQ(u8s(w.txt_setsisan_kingaku->GetValue()), "100");
    choose(w.rbb_setsisan, 1);
    EXPECT_EQ(u8s(w.btn_setsisan_ok->GetLabel()), "この編集処理を実行");
    w.txt_setsisan_name->ChangeValue(wxString::FromUTF8("お財布"));
    w.txt_setsisan_kingaku->ChangeValue("200");
    click(w.btn_setsisan_ok);

    // The entry of 3000 stays, so the new opening amount gives 200 - 3000 = -2800.
    EXPECT_THAT(rows.rows("Sisan"), ::testing::Contains(std::string("1 'お財布' 200 -2800")));
    EXPECT_EQ(cell(w.ltbl_sisan, 0, 3), "200");
    expect_book_consistent();

    close_secondary_window();
    EXPECT_TRUE(f.IsEnabled());
    EXPECT_EQ(cell(f.tblSisan, 0, 1), "お財布");
    EXPECT_EQ(cell(f.tblSisan, 0, 2), "-2,800");
    // The three balances added up: -2800 + 1237567 - 800 = 1233967.
    EXPECT_EQ(u8s(f.lblSisanGoukei->GetLabel()), "合計  : 1,233,967 円");
    EXPECT_EQ(u8s(f.lblSisanmei->GetLabel()), "お財布 の 収支");
}

TEST_F(AssetWindowTest, EditOrDeleteWithoutASelectedAssetIsRefusedAndBackToNew) {
    arrange_book();
    open_window();
    SetSisanProbe& w = open_secondary_window();
    // The refusal puts the window back into new mode, so the second pass starts from the same
    // state as the first.
    for (int mode : {1, 2}) {
        wxTEST_DIALOG(choose(w.rbb_setsisan, mode), expect_notice(kNoTarget));
        EXPECT_EQ(w.rbb_setsisan->GetSelection(), 0);
        EXPECT_EQ(u8s(w.btn_setsisan_ok->GetLabel()), "この新規処理を実行");
    }
}

TEST_F(AssetWindowTest, DeletingAnAssetTakesItsEntriesAndTheMainWindowForgetsIt) {
    arrange_book();
    MainFormProbe& f = open_window();
    select_asset(1);  // 銀行 is listed in the main window
    SetSisanProbe& w = open_secondary_window();
    select_row(w.ltbl_sisan, 1);
    choose(w.rbb_setsisan, 2);
    EXPECT_EQ(u8s(w.btn_setsisan_ok->GetLabel()), "この削除処理を実行");

    // No keeps everything.
    const std::vector<std::string> items = rows.rows("Items");
    wxTEST_DIALOG(click(w.btn_setsisan_ok),
                  ExpectBox::question(kDeleteQuestion, kDeleteCaption, wxID_NO));
    EXPECT_EQ(rows.rows("Items"), items);

    // Pressed again without selecting anything: the No must have kept both the mode and the chosen
    // asset.
    wxTEST_DIALOG(click(w.btn_setsisan_ok),
                  ExpectBox::question(kDeleteQuestion, kDeleteCaption, wxID_YES));
    EXPECT_THAT(column_texts(w.ltbl_sisan, 2), ElementsAre("財布", "カード"));
    // The transfer between 財布 and 銀行 goes with the deleted asset; the expense of カード is the one
    // entry left.
    EXPECT_THAT(rows.rows("Items"), ElementsAre(::testing::StartsWith("3 ")));
    // With the transfer gone, 財布 rises from -2900 back to its opening 100.
    EXPECT_EQ(rows.zankin(1), 100);
    expect_book_consistent();

    // The deleted asset is forgotten: another press asks for a new choice.
    EXPECT_FALSE(w.selected_sisan.has_value());
    press_ok(kNoTarget);

    close_secondary_window();
    EXPECT_THAT(column_texts(f.tblSisan, 1), ElementsAre("財布", "カード"));
    // What remains is 100 - 800 = -700.
    EXPECT_EQ(u8s(f.lblSisanGoukei->GetLabel()), "合計  : -700 円");
    // The main window was showing the deleted asset, so its heading, its entries and its selection
    // are all cleared.
    EXPECT_EQ(u8s(f.lblSisanmei->GetLabel()), "");
    EXPECT_EQ(f.tblItems->GetItemCount(), 0);
    EXPECT_FALSE(f.selectedSisan.has_value());
}

TEST_F(AssetWindowTest, WithSeveralRowsSelectedTheFirstInListOrderCounts) {
    arrange_book();
    open_window();
    SetSisanProbe& w = open_secondary_window();
    // Row 2 is selected before row 1, so a window that went by the order of clicking would end up
    // with カード. SetItemState adds to the selection, which is how both rows come to be selected at
    // once.
    w.ltbl_sisan->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    w.ltbl_sisan->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_EQ(w.ltbl_sisan->GetSelectedItemCount(), 2);
    ASSERT_TRUE(w.selected_sisan.has_value());
    EXPECT_EQ(w.selected_sisan->Id, 2);
    EXPECT_EQ(u8s(w.txt_setsisan_name->GetValue()), "銀行");
}

TEST_F(AssetWindowTest, NewModeClearsTheFormAndCancelChangesNothing) {
    arrange_book();
    open_window();
    SetSisanProbe& w = open_secondary_window();
    select_row(w.ltbl_sisan, 0);
    // Goes to edit first, so that the step to new mode is a real change with a filled form to
    // clear.
    choose(w.rbb_setsisan, 1);
    choose(w.rbb_setsisan, 0);
    EXPECT_EQ(u8s(w.btn_setsisan_ok->GetLabel()), "この新規作成を実行");
    EXPECT_EQ(u8s(w.txt_setsisan_name->GetValue()), "");
    EXPECT_EQ(u8s(w.txt_setsisan_kingaku->GetValue()), "0");
    EXPECT_EQ(w.ltbl_sisan->GetSelectedItemCount(), 0);
    EXPECT_FALSE(w.selected_sisan.has_value());

    const std::vector<std::string> sisan = rows.rows("Sisan");
    w.txt_setsisan_name->ChangeValue("x");
    click(w.btn_setsisan_cancel);
    EXPECT_EQ(rows.rows("Sisan"), sisan);
    // Cancel neither stores the typed name nor clears it from the field.
    EXPECT_EQ(u8s(w.txt_setsisan_name->GetValue()), "x");
}

}  // namespace
