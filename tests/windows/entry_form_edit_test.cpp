// Editing and deleting entries from the form: which rows the book holds
// afterwards, the balance of every asset involved, and the confirmations.
#include <gmock/gmock.h>

#include "main_window_fixture.h"

using ::testing::ElementsAre;

namespace {

const char kTransferOut[] = "1 '2021/7/1' 2021 7 1 1 3 NULL 2 2 3000 '立替'";
const char kTransferIn[] = "2 '2021/7/1' 2021 7 1 2 4 NULL 1 1 3000 '立替'";
const char kExpense[] = "3 '2021/7/2' 2021 7 2 1 1 2 NULL -1 500 '昼'";

const char kDeleteOneCaption[] = "次のデータの削除の確認";
const char kDeleteTwoCaption[] = "次の２件のデータの削除の確認";
const char kExpenseConfirmation[] =
    "資産:財布から\n日付:2021/7/2、種別:支出、500円、\n費目:雑支出/その他\n備考:昼";

// In the combo: expense 雑支出/その他, income 雑収入/その他, assets in Id order.
enum { kWallet = 0, kBank = 1, kCard = 2 };

class EditTest : public MainWindowTest {
  protected:
    // 財布 has paid 3000 over to 銀行 and spent 500; カード is untouched.
    void arrange_book() {
        rows.asset(1, "財布", 10000, 6500);
        rows.asset(2, "銀行", 50000, 53000);
        rows.asset(3, "カード", 0, 0);
        rows.transfer(1, 2021, 7, 1, 1, 2, 3000, "立替");
        rows.expense(3, 2021, 7, 2, 1, kExpenseOther, 500, "昼");
    }

    void expect_balances(int64_t wallet, int64_t bank, int64_t card) {
        EXPECT_EQ(rows.zankin(1), wallet);
        EXPECT_EQ(rows.zankin(2), bank);
        EXPECT_EQ(rows.zankin(3), card);
    }

    // The selected asset's list is drawn anew from the book and ends at the
    // balance the asset list shows.
    void expect_entry_list_redrawn(int64_t sisan, long asset_row) {
        MainFormProbe& f = form();
        const long count = f.tblItems->GetItemCount();
        EXPECT_EQ(count, book.count("SELECT count(*) FROM Items WHERE SisanNo = " +
                                    std::to_string(sisan)));
        if (count > 0) {
            EXPECT_EQ(cell(f.tblItems, count - 1, 5), cell(f.tblSisan, asset_row, 2));
        }
        EXPECT_EQ(f.tblItems->GetSelectedItemCount(), 0);
        EXPECT_EQ(f.selectedItemRowNoInTbl, -1);
    }
};

// ---------------------------------------------------------------- edits

struct EditCase {
    const char* name;
    long asset_row;
    long entry_row;
    int kind_choice;
    int combo_choice;
    const char* amount;
    std::optional<wxDateTime> date;  // none: as loaded from the entry
    std::vector<std::string> items;
    int64_t wallet, bank, card;
    std::vector<std::string> asset_texts;
};

void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

class EditPathTest : public EditTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditPathTest, EditRewritesTheBookAndEveryAffectedBalance) {
    const EditCase& c = GetParam();
    arrange_book();
    MainFormProbe& f = open_window();
    select_asset(c.asset_row);
    select_entry(c.entry_row);
    choose(f.rbtnDtype, 1);
    if (c.kind_choice != f.rbtnBtype->GetSelection()) choose(f.rbtnBtype, c.kind_choice);
    if (f.cmbHimoku->GetSelection() != c.combo_choice) pick(f.cmbHimoku, c.combo_choice);
    f.txtKingaku->ChangeValue(c.amount);
    if (c.date) f.cldData->SetDate(*c.date);

    click(f.btnDataOk);

    EXPECT_EQ(rows.rows("Items"), c.items);
    expect_balances(c.wallet, c.bank, c.card);
    EXPECT_EQ(column_texts(f.tblSisan, 2), c.asset_texts);
    expect_entry_list_redrawn(c.asset_row + 1, c.asset_row);
    EXPECT_TRUE(rows.rows("LastItems").empty());

    // Still in edit mode, but the next press needs a fresh selection.
    EXPECT_EQ(f.rbtnDtype->GetSelection(), 1);
    press_expecting(kNoEntry);
    EXPECT_EQ(rows.rows("Items"), c.items);
}

// The combo is picked only where it does not already stand on the target, as
// picking a subcategory would bring its last-used values; the note stays as
// loaded from the entry.
INSTANTIATE_TEST_SUITE_P(Paths, EditPathTest,
                         ::testing::Values(
                             // Both halves go and a new pair is written under the next two Ids.
                             EditCase{"transfer_to_another_asset",
                                      0,
                                      0,
                                      2,
                                      kCard,
                                      "4000",
                                      day(2021, 7, 10),
                                      {kExpense, "4 '2021/7/10' 2021 7 10 1 3 NULL 3 5 4000 '立替'",
                                       "5 '2021/7/10' 2021 7 10 3 4 NULL 1 4 4000 '立替'"},
                                      5500,
                                      50000,
                                      4000,
                                      {"5,500", "50,000", "4,000"}},
                             // Edited from the receiving half: the payer changes, 財布 is let go.
                             // Between expense and income the row keeps its Id.
                             EditCase{"expense_to_income",
                                      0,
                                      1,
                                      1,
                                      0,
                                      "800",
                                      day(2021, 8, 1),
                                      {kTransferOut, kTransferIn,
                                       "3 '2021/8/1' 2021 8 1 1 2 4 NULL -1 800 '昼'"},
                                      7800,
                                      53000,
                                      0,
                                      {"7,800", "53,000", "0"}}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- deletions

struct DeleteHalfCase {
    const char* name;
    long asset_row;
    const char* confirmation;
};

void PrintTo(const DeleteHalfCase& c, std::ostream* os) {
    *os << c.name;
}

class DeleteHalfTest : public EditTest, public ::testing::WithParamInterface<DeleteHalfCase> {};

TEST_P(DeleteHalfTest, DeletingEitherHalfRemovesTheWholeTransfer) {
    arrange_book();
    MainFormProbe& f = open_window();
    select_asset(GetParam().asset_row);
    select_entry(0);
    choose(f.rbtnDtype, 2);
    ASSERT_EQ(u8s(f.btnDataOk->GetLabel()), "このデータを削除する");

    wxTEST_DIALOG(click(f.btnDataOk),
                  ExpectBox::question(GetParam().confirmation, kDeleteTwoCaption, wxID_YES));

    EXPECT_THAT(rows.rows("Items"), ElementsAre(kExpense));
    expect_balances(9500, 50000, 0);
    EXPECT_THAT(column_texts(f.tblSisan, 2), ElementsAre("9,500", "50,000", "0"));
    expect_entry_list_redrawn(GetParam().asset_row + 1, GetParam().asset_row);
}

INSTANTIATE_TEST_SUITE_P(Halves, DeleteHalfTest,
                         ::testing::Values(DeleteHalfCase{
                             "paying_half", 0,
                             "資産:財布から\n日付:2021/7/1、種別:移動支出 3000円、\n"
                             "備考:立替\n\n"
                             "資産:銀行から\n日付:2021/7/1、種別:移動収入 3000円、\n"
                             "備考:立替"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(EditTest, DecliningADeletionChangesNothingButRedrawsTheList) {
    arrange_book();
    MainFormProbe& f = open_window();
    select_asset(0);
    select_entry(1);
    choose(f.rbtnDtype, 2);
    // Another entry arrives behind the window; the redraw must show it.
    rows.expense(9, 2021, 7, 5, 1, kExpenseOther, 1);
    const auto items = rows.rows("Items");

    wxTEST_DIALOG(click(f.btnDataOk),
                  ExpectBox::question(kExpenseConfirmation, kDeleteOneCaption, wxID_NO));

    EXPECT_EQ(rows.rows("Items"), items);
    expect_balances(6500, 53000, 0);
    EXPECT_EQ(f.tblItems->GetItemCount(), 3);
    EXPECT_EQ(f.tblItems->GetSelectedItemCount(), 0);
    press_expecting(kNoEntry);
    EXPECT_EQ(rows.rows("Items"), items);
}

// What is deleted and what the question shows come from the selected entry,
// whatever the form holds by the time the button is pressed.
TEST_F(EditTest, DeletionAfterChangingTheFormDeletesTheSelectedEntry) {
    arrange_book();
    MainFormProbe& f = open_window();
    select_asset(0);
    select_entry(1);
    choose(f.rbtnDtype, 2);
    f.cldData->SetDate(day(2022, 1, 1));
    choose(f.rbtnBtype, 1);
    f.txtKingaku->ChangeValue("999");
    f.txtBikou->ChangeValue("別物");

    wxTEST_DIALOG(click(f.btnDataOk),
                  ExpectBox::question(kExpenseConfirmation, kDeleteOneCaption, wxID_YES));

    EXPECT_THAT(rows.rows("Items"), ElementsAre(kTransferOut, kTransferIn));
    expect_balances(7000, 53000, 0);
    expect_entry_list_redrawn(1, 0);
}

// A transfer half whose partner and counterpart were removed by other means
// is still listed and counted, and deleting it removes what is there.
TEST_F(EditTest, TransferHalfWithoutItsPartnerIsListedAndDeletable) {
    rows.asset(1, "財布", 1000, 600);
    rows.asset(2, "銀行", 0, 0);
    rows.entry(5, "2021/7/5", 2021, 7, 5, 1, kind_idou_sisyutu, std::nullopt, 9, 6, 400, "孤立");
    rows.expense(7, 2021, 7, 6, 1, kExpenseOther, 100);
    MainFormProbe& f = open_window();
    select_asset(0);

    ASSERT_EQ(f.tblItems->GetItemCount(), 2);
    EXPECT_EQ(cell(f.tblItems, 0, 4), "400");
    EXPECT_EQ(cell(f.tblItems, 1, 5), "500");

    select_entry(0);
    choose(f.rbtnDtype, 2);
    pick(f.cmbHimoku, 1);  // its counterpart is gone: any other asset will do
    wxTEST_DIALOG(click(f.btnDataOk),
                  ExpectBox::question("資産:財布から\n日付:2021/7/5、種別:移動支出 400円、\n"
                                      "備考:孤立",
                                      kDeleteOneCaption, wxID_YES));

    EXPECT_THAT(rows.rows("Items"), ElementsAre("7 '2021/7/6' 2021 7 6 1 1 2 NULL -1 100 ''"));
    EXPECT_EQ(rows.zankin(1), 900);
    EXPECT_EQ(rows.zankin(2), 0);
    EXPECT_EQ(f.tblItems->GetItemCount(), 1);
}

}  // namespace
