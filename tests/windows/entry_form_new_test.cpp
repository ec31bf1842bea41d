// The entry form in new mode: what a press writes, the last-used values per
// subcategory, and the modes with their button labels.
#include <gmock/gmock.h>

#include "main_window_fixture.h"

using ::testing::ElementsAre;

namespace {

class EntryFormTest : public MainWindowTest {
  protected:
    // 財布 and 銀行, and one old entry on 銀行 under Id 100, so new Ids
    // follow the highest one rather than the row count.
    void arrange_book() {
        rows.asset(1, "財布", 10000, 10000);
        rows.asset(2, "銀行", 50000, 50000);
        rows.expense(100, 2021, 1, 1, 2, kExpenseOther, 0);
    }
};

struct NewCase {
    const char* name;
    int kind_choice;
    int combo_choice;
    const char* amount;
    const char* note;
    std::vector<std::string> items;  // rows after Id 100
    int64_t wallet;
    int64_t bank;
    const char* wallet_text;  // the balances as the asset list shows them
    const char* bank_text;
    std::vector<std::string> last_items;
    const char* description;  // of the new row in the wallet's list
};

void PrintTo(const NewCase& c, std::ostream* os) {
    *os << c.name;
}

class NewEntryTest : public EntryFormTest, public ::testing::WithParamInterface<NewCase> {};

TEST_P(NewEntryTest, PressWritesTheEntryAndRecomputesEveryAffectedAsset) {
    const NewCase& c = GetParam();
    arrange_book();
    MainFormProbe& f = open_window();
    select_asset(0);
    f.cldData->SetDate(day(2021, 7, 9));
    choose(f.rbtnBtype, c.kind_choice);
    pick(f.cmbHimoku, c.combo_choice);
    f.txtKingaku->ChangeValue(wxString::FromUTF8(c.amount));
    f.txtBikou->ChangeValue(wxString::FromUTF8(c.note));
    const wxString label = f.btnDataOk->GetLabel();

    click(f.btnDataOk);

    std::vector<std::string> items = rows.rows("Items");
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front(), "100 '2021/1/1' 2021 1 1 2 1 2 NULL -1 0 ''");
    items.erase(items.begin());
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(rows.zankin(1), c.wallet);
    EXPECT_EQ(rows.zankin(2), c.bank);
    EXPECT_EQ(rows.rows("LastItems"), c.last_items);

    // Both lists are drawn again from the book.
    EXPECT_EQ(cell(f.tblSisan, 0, 2), c.wallet_text);
    EXPECT_EQ(cell(f.tblSisan, 1, 2), c.bank_text);
    ASSERT_EQ(f.tblItems->GetItemCount(), 1);
    EXPECT_EQ(cell(f.tblItems, 0, 1), "2021/7/9");
    EXPECT_EQ(cell(f.tblItems, 0, 2), c.description);
    EXPECT_EQ(cell(f.tblItems, 0, 5), cell(f.tblSisan, 0, 2));

    // The form stays as it was, ready for another entry.
    EXPECT_EQ(f.rbtnDtype->GetSelection(), 0);
    EXPECT_EQ(f.rbtnBtype->GetSelection(), c.kind_choice);
    EXPECT_EQ(f.cmbHimoku->GetSelection(), c.combo_choice);
    EXPECT_EQ(u8s(f.txtKingaku->GetValue()), c.amount);
    EXPECT_EQ(u8s(f.txtBikou->GetValue()), c.note);
    EXPECT_EQ(f.btnDataOk->GetLabel(), label);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NewEntryTest,
                         ::testing::Values(NewCase{"expense",
                                                   0,
                                                   0,
                                                   "500",
                                                   "",
                                                   {"101 '2021/7/9' 2021 7 9 1 1 2 NULL -1 500 ''"},
                                                   9500,
                                                   50000,
                                                   "9,500",
                                                   "50,000",
                                                   {"2 20210709 500 ''"},
                                                   "雑支出/その他"},
                                           NewCase{
                                               "transfer_out",
                                               2,
                                               1,
                                               "30000",
                                               "",
                                               {"101 '2021/7/9' 2021 7 9 1 3 NULL 2 102 30000 ''",
                                                "102 '2021/7/9' 2021 7 9 2 4 NULL 1 101 30000 ''"},
                                               -20000,
                                               80000,
                                               "-20,000",
                                               "80,000",
                                               {},
                                               "銀行 への出金"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(EntryFormTest, PressingTwiceRecordsTwoEntriesUnderConsecutiveIdsWithTheNoteAsTyped) {
    arrange_book();
    MainFormProbe& f = open_window();
    select_asset(0);
    f.cldData->SetDate(day(2021, 7, 9));
    const std::string note = "彼は \"5,000円\" と言った, 'ok'; -- 100%";
    f.txtKingaku->ChangeValue("250");
    f.txtBikou->ChangeValue(wxString::FromUTF8(note));

    click(f.btnDataOk);
    click(f.btnDataOk);

    const std::string stored = "'" + note + "'";
    std::vector<std::string> items = rows.rows("Items");
    EXPECT_THAT(items,
                ElementsAre(::testing::_, "101 '2021/7/9' 2021 7 9 1 1 2 NULL -1 250 " + stored,
                            "102 '2021/7/9' 2021 7 9 1 1 2 NULL -1 250 " + stored));
    EXPECT_EQ(rows.zankin(1), 9500);

    select_entry(1);
    EXPECT_EQ(u8s(f.txtBikou->GetValue()), note);
}

TEST_F(EntryFormTest, FirstEntriesOfAnEmptyBookAreNumberedFromOne) {
    rows.asset(1, "財布", 0, 0);
    rows.asset(2, "銀行", 0, 0);
    MainFormProbe& f = open_window();
    select_asset(0);
    f.cldData->SetDate(day(2021, 7, 19));
    f.txtKingaku->ChangeValue("1");
    choose(f.rbtnBtype, 2);
    pick(f.cmbHimoku, 1);
    click(f.btnDataOk);
    choose(f.rbtnBtype, 0);
    click(f.btnDataOk);

    EXPECT_THAT(rows.rows("Items"), ElementsAre("1 '2021/7/19' 2021 7 19 1 3 NULL 2 2 1 ''",
                                                "2 '2021/7/19' 2021 7 19 2 4 NULL 1 1 1 ''",
                                                "3 '2021/7/19' 2021 7 19 1 1 2 NULL -1 1 ''"));
}

// ---------------------------------------------------------------- last-used values

TEST_F(EntryFormTest, PickingASubcategoryOffersItsLastUsedValuesOrClearsThem) {
    rows.asset(1, "財布", 0, 0);
    rows.category(10, kind_sisyutu, "食費", 3, {"外食", "自炊"});
    book.exec("INSERT INTO LastItems VALUES (11, 20210601, 880, 'ランチ')");
    MainFormProbe& f = open_window();
    f.txtKingaku->ChangeValue("5");
    f.txtBikou->ChangeValue("typed");

    ASSERT_THAT(combo_texts(f.cmbHimoku), ElementsAre("雑支出/その他", "食費/外食", "食費/自炊"));
    pick(f.cmbHimoku, 1);
    EXPECT_EQ(u8s(f.txtKingaku->GetValue()), "880");
    EXPECT_EQ(u8s(f.txtBikou->GetValue()), "ランチ");
    pick(f.cmbHimoku, 2);  // never used
    EXPECT_EQ(u8s(f.txtKingaku->GetValue()), "");
    EXPECT_EQ(u8s(f.txtBikou->GetValue()), "");
}

// Last-used values are kept per subcategory; an asset's Id that happens to
// equal a subcategory's must not bring that subcategory's values.
TEST_F(EntryFormTest, PickingACounterpartAssetLeavesAmountAndNote) {
    rows.asset(1, "財布", 0, 0);
    rows.asset(2, "銀行", 0, 0);
    book.exec("INSERT INTO LastItems VALUES (2, 20210601, 880, 'ランチ')");
    MainFormProbe& f = open_window();
    select_asset(0);
    for (int kind : {2, 3}) {
        choose(f.rbtnBtype, kind);
        f.txtKingaku->ChangeValue("123");
        f.txtBikou->ChangeValue("送金");
        pick(f.cmbHimoku, 1);
        EXPECT_EQ(u8s(f.txtKingaku->GetValue()), "123");
        EXPECT_EQ(u8s(f.txtBikou->GetValue()), "送金");
    }
}

TEST_F(EntryFormTest, OnlyNewExpensesAndIncomeUpdateTheLastUsedValues) {
    arrange_book();
    MainFormProbe& f = open_window();
    select_asset(0);

    // The first use of a subcategory adds its row, a later one replaces it.
    f.cldData->SetDate(day(2021, 7, 9));
    f.txtKingaku->ChangeValue("500");
    click(f.btnDataOk);
    EXPECT_THAT(rows.rows("LastItems"), ElementsAre("2 20210709 500 ''"));
    f.cldData->SetDate(day(2021, 12, 31));
    f.txtKingaku->ChangeValue("640");
    f.txtBikou->ChangeValue("夕食");
    click(f.btnDataOk);
    choose(f.rbtnBtype, 1);
    f.txtKingaku->ChangeValue("9");
    click(f.btnDataOk);
    const std::vector<std::string> expected = {"2 20211231 640 '夕食'", "4 20211231 9 '夕食'"};
    EXPECT_EQ(rows.rows("LastItems"), expected);

    // A transfer, an edit and a deletion leave them alone.
    choose(f.rbtnBtype, 2);
    pick(f.cmbHimoku, 1);
    f.txtKingaku->ChangeValue("1000");
    click(f.btnDataOk);
    select_entry(0);  // the expense of 500
    choose(f.rbtnDtype, 1);
    f.txtKingaku->ChangeValue("1");
    f.txtBikou->ChangeValue("edited");
    click(f.btnDataOk);
    select_entry(0);
    choose(f.rbtnDtype, 2);
    wxTEST_DIALOG(click(f.btnDataOk),
                  ExpectBox::question("資産:財布から\n日付:2021/7/9、種別:支出、1円、\n"
                                      "費目:雑支出/その他\n備考:edited",
                                      "次のデータの削除の確認", wxID_YES));
    EXPECT_EQ(rows.rows("LastItems"), expected);
    // The old entry, the expense of 640, the income and the transfer pair.
    EXPECT_EQ(rows.rows("Items").size(), 5u);
}

// ---------------------------------------------------------------- modes and labels

// Edit or delete with nothing selected: told so, and back to new. The label
// keeps its first wording, as it never carried edit or delete.
TEST_F(EntryFormTest, EditOrDeleteWithoutASelectedEntryIsRefusedAndKeepsTheFields) {
    arrange_book();
    MainFormProbe& f = open_window();
    EXPECT_EQ(u8s(f.btnDataOk->GetLabel()), "このデータを新規作成する");
    f.txtKingaku->ChangeValue("42");
    f.txtBikou->ChangeValue("keep");
    for (int mode : {1, 2}) {
        wxTEST_DIALOG(choose(f.rbtnDtype, mode), expect_notice(kChooseEntryFirst));
        EXPECT_EQ(f.rbtnDtype->GetSelection(), 0);
        EXPECT_EQ(u8s(f.btnDataOk->GetLabel()), "このデータを新規作成する");
        EXPECT_EQ(u8s(f.txtKingaku->GetValue()), "42");
        EXPECT_EQ(u8s(f.txtBikou->GetValue()), "keep");
    }
}

TEST_F(EntryFormTest, ModesSetTheButtonLabel) {
    arrange_book();
    MainFormProbe& f = open_window();
    select_asset(1);
    select_entry(0);
    choose(f.rbtnDtype, 1);
    EXPECT_EQ(u8s(f.btnDataOk->GetLabel()), "このデータを編集登録する");
    choose(f.rbtnDtype, 2);
    EXPECT_EQ(u8s(f.btnDataOk->GetLabel()), "このデータを削除する");
}

// New: a zero amount, no note, and the entry let go; kind, combo and calendar stay.
TEST_F(EntryFormTest, ChoosingNewClearsTheFieldsAndLetsTheEntryGo) {
    arrange_book();
    MainFormProbe& f = open_window();
    select_asset(1);
    select_entry(0);
    choose(f.rbtnDtype, 2);
    f.cldData->SetDate(day(2020, 5, 5));
    choose(f.rbtnBtype, 1);
    choose(f.rbtnDtype, 0);
    EXPECT_EQ(u8s(f.btnDataOk->GetLabel()), "このデータを新規登録する");
    EXPECT_EQ(u8s(f.txtKingaku->GetValue()), "0");
    EXPECT_EQ(u8s(f.txtBikou->GetValue()), "");
    EXPECT_EQ(f.tblItems->GetSelectedItemCount(), 0);
    EXPECT_EQ(f.rbtnBtype->GetSelection(), 1);
    EXPECT_EQ(f.cmbHimoku->GetSelection(), 0);
    EXPECT_TRUE(f.cldData->GetDate().IsSameDate(day(2020, 5, 5)));
    wxTEST_DIALOG(choose(f.rbtnDtype, 1), expect_notice(kChooseEntryFirst));
}

// After a write the list is drawn anew and the entry is gone with it:
// choosing delete is refused and the edit label goes back to new.
TEST_F(EntryFormTest, AfterAWriteTheEntryMustBeSelectedAgain) {
    arrange_book();
    MainFormProbe& f = open_window();
    select_asset(1);
    select_entry(0);
    choose(f.rbtnDtype, 1);
    f.txtKingaku->ChangeValue("7");
    click(f.btnDataOk);
    EXPECT_EQ(f.rbtnDtype->GetSelection(), 1);
    EXPECT_EQ(u8s(f.btnDataOk->GetLabel()), "このデータを編集登録する");
    wxTEST_DIALOG(choose(f.rbtnDtype, 2), expect_notice(kChooseEntryFirst));
    EXPECT_EQ(f.rbtnDtype->GetSelection(), 0);
    EXPECT_EQ(u8s(f.btnDataOk->GetLabel()), "このデータを新規登録する");
    EXPECT_EQ(u8s(f.txtKingaku->GetValue()), "7");
}

// Another window closing puts the form back to new expense.
TEST_F(EntryFormTest, InitTablePutsTheFormBackToANewExpense) {
    arrange_book();
    MainFormProbe& f = open_window();
    select_asset(1);
    const int listed = f.tblItems->GetItemCount();
    select_entry(0);
    choose(f.rbtnBtype, 3);
    choose(f.rbtnDtype, 2);
    f.init_table();
    EXPECT_EQ(f.rbtnDtype->GetSelection(), 0);
    EXPECT_EQ(f.rbtnBtype->GetSelection(), 0);
    EXPECT_EQ(u8s(f.btnDataOk->GetLabel()), "このデータを新規登録する");
    // The asset's entries stay listed under its heading, none selected.
    EXPECT_EQ(f.tblItems->GetItemCount(), listed);
    EXPECT_EQ(f.tblItems->GetSelectedItemCount(), 0);
    EXPECT_EQ(f.selectedItemRowNoInTbl, -1);
    EXPECT_EQ(combo_texts(f.cmbHimoku), std::vector<std::string>{"雑支出/その他"});
}

}  // namespace
