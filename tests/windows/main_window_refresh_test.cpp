// init_table after another window changed the assets: the selected asset is
// found again by its Id, with its heading and its entries, or let go with
// both, so an entry can only reach the asset the heading names.
#include <gmock/gmock.h>

#include "main_window_fixture.h"

namespace {

struct RefreshCase {
    const char* name;
    const char* change;   // done behind the window with a second connection
    const char* heading;  // of the entry list afterwards
    int row;              // of the selected asset afterwards, -1 for none
    std::vector<std::string> names;
    int64_t booked_on;  // the asset a new entry lands on, 0 when refused
};

void PrintTo(const RefreshCase& c, std::ostream* os) {
    *os << c.name;
}

class RefreshTest : public MainWindowTest, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(RefreshTest, NewEntryGoesToTheAssetTheHeadingNamesOrNowhere) {
    const RefreshCase& c = GetParam();
    rows.asset(1, "財布", 0, 0);
    rows.asset(2, "銀行", 1200, 1000);
    rows.asset(3, "カード", 0, 0);
    rows.expense(1, 2021, 7, 1, 2, kExpenseOther, 200);
    MainFormProbe& f = open_window();
    select_asset(1);
    f.cldData->SetDate(day(2021, 7, 9));
    choose(f.rbtnBtype, 2);

    book.exec(c.change);
    f.init_table();

    EXPECT_EQ(column_texts(f.tblSisan, 1), c.names);
    EXPECT_EQ(u8s(f.lblSisanmei->GetLabelText()), c.heading);
    EXPECT_EQ(f.selectedSisanRowNoInTbl, c.row);
    // 銀行's one entry is listed exactly while its heading shows.
    const int listed = c.booked_on == 2 ? 1 : 0;
    EXPECT_EQ(f.tblItems->GetItemCount(), listed);
    EXPECT_EQ(f.rbtnBtype->GetSelection(), 0);

    f.txtKingaku->ChangeValue("100");
    if (c.booked_on == 0) {
        press_expecting(kNoAsset);
        EXPECT_EQ(rows.rows("Items").size(), 1u);
        return;
    }
    click(f.btnDataOk);
    EXPECT_EQ(rows.rows("Items").back(),
              "2 '2021/7/9' 2021 7 9 " + std::to_string(c.booked_on) + " 1 2 NULL -1 100 ''");
    EXPECT_EQ(rows.zankin(c.booked_on), 900);
    EXPECT_EQ(cell(f.tblSisan, c.row, 2), "900");
    EXPECT_EQ(u8s(f.lblSisanmei->GetLabelText()), c.heading);
    ASSERT_EQ(f.tblItems->GetItemCount(), 2);
    EXPECT_EQ(cell(f.tblItems, 1, 5), "900");
}

INSTANTIATE_TEST_SUITE_P(
    AssetChanges, RefreshTest,
    ::testing::Values(
        RefreshCase{"asset_before_it_removed",
                    "DELETE FROM Sisan WHERE Id = 1",
                    "銀行 の 収支",
                    0,
                    {"銀行", "カード"},
                    2},
        RefreshCase{"asset_added_before_it",
                    "INSERT INTO Sisan VALUES (0, '現金', 0, 0)",
                    "銀行 の 収支",
                    2,
                    {"現金", "財布", "銀行", "カード"},
                    2},
        RefreshCase{"renamed",
                    "UPDATE Sisan SET Namae = '普通預金' WHERE Id = 2",
                    "普通預金 の 収支",
                    1,
                    {"財布", "普通預金", "カード"},
                    2},
        RefreshCase{"removed", "DELETE FROM Sisan WHERE Id = 2", "", -1, {"財布", "カード"}, 0},
        RefreshCase{"removed_and_its_row_reused",
                    "DELETE FROM Sisan WHERE Id = 2; INSERT INTO Sisan VALUES (4, '証券', 0, 0)",
                    "",
                    -1,
                    {"財布", "カード", "証券"},
                    0}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
