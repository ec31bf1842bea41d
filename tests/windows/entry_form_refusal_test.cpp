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

// Every case breaks several rules at once; only the first in the order
// entry, asset, combo, transfer target, amount is reported.
struct OrderCase {
    const char* name;
    int mode;  // set without an event, as it stands after an earlier write
    bool pick_asset;
    int kind_choice;
    int combo_choice;  // wxNOT_FOUND: no choice
    const char* amount;
    Notice notice;
};

void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusalOrderTest : public RefusalTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(RefusalOrderTest, FirstBrokenRuleIsTheOneReported) {
    const OrderCase& c = GetParam();
    arrange_book();
    MainFormProbe& f = open_window();
    if (c.pick_asset) select_asset(0);
    choose(f.rbtnBtype, c.kind_choice);
    f.cmbHimoku->SetSelection(c.combo_choice);
    f.txtKingaku->ChangeValue(wxString::FromUTF8(c.amount));
    f.rbtnDtype->SetSelection(c.mode);

    press_refused(c.notice);
    EXPECT_EQ(f.rbtnDtype->GetSelection(), c.mode);
    EXPECT_EQ(u8s(f.txtKingaku->GetValue()), c.amount);
}

INSTANTIATE_TEST_SUITE_P(
    Order, RefusalOrderTest,
    ::testing::Values(
        OrderCase{"edit_without_entry", 1, false, 2, wxNOT_FOUND, "x", kNoEntry},
        OrderCase{"delete_without_entry", 2, true, 2, 0, "x", kNoEntry},
        OrderCase{"no_asset", 0, false, 0, wxNOT_FOUND, "x", kNoAsset},
        OrderCase{"no_subcategory", 0, true, 0, wxNOT_FOUND, "x", kNoSubcategory},
        OrderCase{"no_income_subcategory", 0, true, 1, wxNOT_FOUND, "", kNoSubcategory},
        OrderCase{"no_counterpart", 0, true, 3, wxNOT_FOUND, "x", kNoCounterpart},
        OrderCase{"transfer_to_itself", 0, true, 2, 0, "x", kSameAsset},
        OrderCase{"transfer_in_from_itself", 0, true, 3, 0, "1", kSameAsset},
        OrderCase{"comma_in_amount", 0, true, 2, 1, "1,000", kNotANumber},
        OrderCase{"empty_amount", 0, true, 0, 0, "", kNotANumber},
        OrderCase{"amount_of_sixteen_digits", 0, true, 1, 0, "1000000000000000", kTooLarge},
        OrderCase{"amount_beyond_int64", 0, true, 1, 0, "-9223372036854775809", kTooLarge},
        OrderCase{"full_width_minus", 0, true, 0, 0, "－１", kNotANumber}),
    [](const auto& p) { return std::string(p.param.name); });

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
