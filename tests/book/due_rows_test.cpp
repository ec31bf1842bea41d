// The due list with the cards' bills on a real book: a closed, unpaid bill
// is a row among the schedules' occurrences on its payment day, written as
// its own undo step after the occurrences' one; a bill paid meanwhile or a
// refused value writes nothing; a bill is never skipped.
#include "book/due_rows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "book/undo_history.h"
#include "himoku_book.h"
#include "text/kinds.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// 銀行 (1) pays Aカード (2): closing the 15th, paid the 10th of next month,
// the next bank day (2027-01-10 a Sunday, the 11th 成人の日: the 12th). Its
// 2026-11-16 to 12-15 bill is 5,000 of 外食 less a refund of 1,000.
const char* const kRows =
    "INSERT INTO Himoku VALUES (10, 1, '食費', 10, 1, 3, 0), (11, 1, '外食', 10, 0, 3, 1),"
    " (30, 2, '給与', 30, 1, 5, 0), (31, 2, '給料', 30, 0, 5, 1);"
    "INSERT INTO Sisan VALUES (1, '銀行', 500000, 500000), (2, 'Aカード', 0, -4000);"
    "INSERT INTO Items VALUES"
    " (1, '2026/11/20', 2026, 11, 20, 2, 1, 11, NULL, -1, 5000, ''),"
    " (2, '2026/12/1', 2026, 12, 1, 2, 2, 31, NULL, -1, 1000, '返品');";

// The note a bill is listed with: the card, the payment day after the shift past the holiday (the
// 12th, not the 10th), and the first and last day the bill covers.
const char* const kNote = "Aカード 1月12日支払い（2026年11月16日〜2026年12月15日分）";

// An expense from 銀行 to 外食 on the given day of each month from 2027-01-01 on. No holiday shift is
// set, so 電気 stays on Sunday the 10th while the card's payment moves to the 12th.
ScheduleInput monthly(const char* bikou, const char* kingaku, int64_t day) {
    ScheduleInput in;
    in.bikou = bikou;
    in.kind = kind_sisyutu;
    in.sisan_id = 1;
    in.target_id = 11;
    in.kingaku_text = kingaku;
    in.rule.day = day;
    in.rule.start = 20270101;
    return in;
}

class DueRowsTest : public HimokuBookTest {
  protected:
    void SetUp() override { arrange(); }

    // Kept apart from SetUp so that a test can start over from a new book between its cases. The
    // rows go in first, since the cycle and the schedules refer to the assets and subcategories
    // among them.
    void arrange() {
        open(kRows);
        set_card_cycle(store(), 2, {{15, 10, 1, HolidayShift::after}, 1}, 20261101);
        create_schedule(store(), monthly("電気", "6000", 10), 20270101);
        create_schedule(store(), monthly("家賃", "80000", 12), 20270101);
    }

    // One line of text for each due row, in the order listed, with ✓ for a ticked one; the tests
    // can so compare order, amounts and ticks at once.
    std::vector<std::string> texts(int64_t today) {
        std::vector<std::string> out;
        for (const DueRow& r : read_due_rows(store(), today)) {
            out.push_back(std::to_string(r.date) + " " + r.bikou + " " + r.asset + "→" + r.target +
                          " " + std::to_string(r.kingaku) + (r.ticked ? " ✓" : ""));
        }
        return out;
    }

    // The write of a row left just as it was listed. The amount goes back to text because the
    // write takes what was typed and checks it again.
    static DueRowWrite as_listed(const DueRow& r) {
        return {r, r.date, std::to_string(r.kingaku), r.bikou};
    }

    int64_t count(const std::string& sql) const { return book().count(sql); }
};

// Seen from the 8th, the 10th is near enough to be listed and the 12th is not. 家賃 and the bill
// share the 12th, which settles the order within one day: the occurrence first, then the bill.
TEST_F(DueRowsTest, ABillIsARowOnItsPaymentDayAfterTheOccurrencesOfThatDay) {
    // Four days before it, the bill is not listed yet; the day before, unticked; due
    // by today, ticked.
    EXPECT_THAT(texts(20270108), ElementsAre("20270110 電気 銀行→食費/外食 6000"));
    EXPECT_THAT(
        texts(20270111),
        ElementsAre("20270110 電気 銀行→食費/外食 6000 ✓", "20270112 家賃 銀行→食費/外食 80000",
                    std::string("20270112 ") + kNote + " 銀行→Aカード 4000"));
    EXPECT_THAT(
        texts(20270112),
        ElementsAre("20270110 電気 銀行→食費/外食 6000 ✓", "20270112 家賃 銀行→食費/外食 80000 ✓",
                    std::string("20270112 ") + kNote + " 銀行→Aカード 4000 ✓"));
}

TEST_F(DueRowsTest, TheBillIsPaidAsTypedInAnUndoStepOfItsOwn) {
    UndoHistory history(store());
    std::vector<DueRowWrite> rows;
    for (const DueRow& r : read_due_rows(store(), 20270112)) rows.push_back(as_listed(r));
    ASSERT_EQ(rows.size(), 3u);
    // The bill is the last of the three rows. Its date, amount and note are all changed, so the
    // rows written can only match if the typed values win over the listed ones.
    rows[2].date = 20270113;
    rows[2].kingaku_text = "3900";
    rows[2].bikou = "Aカード 12月分";
    write_due_rows(store(), rows, 20270113);
    EXPECT_THAT(violations(), IsEmpty());
    // A payment is a transfer, so two rows are expected: kind 3 on 銀行 pointing at the card, and
    // kind 4 on the card pointing back.
    EXPECT_EQ(count("SELECT count(*) FROM Items WHERE Hizuke = '2027/1/13' AND Kingaku = 3900 AND"
                    " Bikou = 'Aカード 12月分' AND ((SisanNo = 1 AND SyubetuNo = 3 AND IdouSisanNo"
                    " = 2) OR (SisanNo = 2 AND SyubetuNo = 4 AND IdouSisanNo = 1))"),
              2);
    // 500000 less 6000, 80000 and 3900 leaves 410100; the listed 4000 must not be what is taken
    // off.
    EXPECT_EQ(count("SELECT Zankin FROM Sisan WHERE Id = 1"), 500000 - 6000 - 80000 - 3900);
    // Paying 3900 of a bill of 4000 settles it: the 100 left over does not bring the bill back.
    EXPECT_THAT(read_due_rows(store(), 20270113), IsEmpty());
    // The payment first, then the occurrences together.
    EXPECT_EQ(history.undo_text(), std::string("元に戻す：") + kCardPaymentLabel);
    ASSERT_EQ(history.undo(), UndoHistory::Outcome::done);
    // The two card entries of the start and the two occurrences are left, the payment's two rows
    // being gone.
    EXPECT_EQ(count("SELECT count(*) FROM Items"), 4);
    EXPECT_EQ(history.undo_text(), std::string("元に戻す：") + kScheduleWriteLabel);
    ASSERT_EQ(history.undo(), UndoHistory::Outcome::done);
    // With both steps undone the bill and the two occurrences are due again.
    EXPECT_EQ(read_due_rows(store(), 20270113).size(), 3u);
}

// The bill and the occurrences are separate undo steps but are refused together: a bad amount in
// the bill keeps the occurrences out, and a bad occurrence keeps the bill out. list_changed tells
// which exception is due, DueListChanged when the book moved on under the list, ActionRefused when
// a typed value is bad.
TEST_F(DueRowsTest, ARefusalWritesNothingOfEitherKind) {
    struct Case {
        const char* what;
        std::function<void(std::vector<DueRowWrite>&)> change;
        std::string caption;
        bool list_changed;
    };
    const Case cases[] = {
        {"the bill's amount", [](auto& rows) { rows[2].kingaku_text = "四千"; }, "金額", false},
        {"the bill's amount of nothing", [](auto& rows) { rows[2].kingaku_text = "0"; }, "金額",
         false},
        {"an occurrence's amount", [](auto& rows) { rows[0].kingaku_text = "-1"; }, "金額", false},
        {"the bill paid meanwhile",
         [this](auto&) {
             write_card_payment(store(), {2, 20261215, 20270112, "4000", ""}, 20270112);
         },
         kCardPaymentLabel, true},
        {"the card's cycle taken off", [this](auto&) { remove_card_cycle(store(), 2); },
         kCardPaymentLabel, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two of the changes alter the book itself, by a payment or by taking off the cycle, so
        // each case needs a new one.
        arrange();
        std::vector<DueRowWrite> rows;
        for (const DueRow& r : read_due_rows(store(), 20270112)) rows.push_back(as_listed(r));
        ASSERT_EQ(rows.size(), 3u);
        c.change(rows);
        // Counted after the change, since the payment made meanwhile adds two rows of its own that
        // must not be taken for rows of the refused write.
        const int64_t changed = count("SELECT count(*) FROM Items");
        try {
            write_due_rows(store(), rows, 20270112);
            ADD_FAILURE() << "written";
        } catch (const DueListChanged& e) {
            EXPECT_TRUE(c.list_changed);
            EXPECT_EQ(e.caption, c.caption);
        } catch (const ActionRefused& e) {
            EXPECT_FALSE(c.list_changed);
            EXPECT_EQ(e.caption, c.caption);
        }
        EXPECT_EQ(count("SELECT count(*) FROM Items"), changed);
        EXPECT_THAT(violations(), IsEmpty());
    }
}

// Three rows give two keys, so skipping everything that can be skipped still leaves the bill. It
// then keeps anything_due true by itself until it is paid; on the 8th it is too far ahead to
// count.
TEST_F(DueRowsTest, ABillHasNoKeyToSkipAndAloneStillOpensTheList) {
    const std::vector<DueRow> rows = read_due_rows(store(), 20270112);
    const std::vector<DueKey> keys = skip_keys(rows);
    ASSERT_EQ(keys.size(), 2u);
    skip_due(store(), keys);
    EXPECT_THAT(texts(20270112),
                ElementsAre(std::string("20270112 ") + kNote + " 銀行→Aカード 4000 ✓"));
    EXPECT_TRUE(skip_keys(read_due_rows(store(), 20270112)).empty());
    EXPECT_TRUE(anything_due(store(), 20270112));
    EXPECT_FALSE(anything_due(store(), 20270108));
    write_card_payment(store(), {2, 20261215, 20270112, "4000", ""}, 20270112);
    EXPECT_FALSE(anything_due(store(), 20270112));
}

}  // namespace
