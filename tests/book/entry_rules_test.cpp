// The entry rules every layer shares: which days the calendar has, and what
// makes two rows the halves of one transfer.
#include <gtest/gtest.h>

#include <functional>

#include "text/entry_date.h"
#include "text/kinds.h"
#include "text/transfer_pair.h"

namespace {

// 2000 is a leap year because 400 divides it, 1900 is not because only 100 does. A zero in the
// year, the month or the day is refused, as is month 13.
TEST(EntryDate, KnowsWhichDaysTheCalendarHas) {
    const struct {
        int64_t nen, tuki, hi;
        bool exists;
    } cases[] = {
        {2024, 2, 29, true},  {2023, 2, 29, false}, {2000, 2, 29, true},  {1900, 2, 29, false},
        {2024, 4, 30, true},  {2024, 4, 31, false}, {2024, 12, 31, true}, {2024, 13, 1, false},
        {2024, 0, 10, false}, {2024, 1, 0, false},  {0, 1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(hizuke_text(c.nen, c.tuki, c.hi));
        EXPECT_EQ(is_calendar_date(c.nen, c.tuki, c.hi), c.exists);
    }
}

// The text has no leading zeros, so 2021/12/31 would sort before 2021/7/9 as text; the number puts
// them right and can be taken apart again without loss.
TEST(EntryDate, NumbersSortAsTheDatesDo) {
    EXPECT_LT(date_number(2021, 12, 31), date_number(2022, 1, 1));
    EXPECT_LT(date_number(2022, 1, 31), date_number(2022, 2, 1));
    const DateParts p = date_of_number(date_number(2021, 7, 9));
    EXPECT_EQ(hizuke_text(p.nen, p.tuki, p.hi), "2021/7/9");
}

// The half as typed, with neither Id nor partner Id set: make_transfer_pair is given both numbers
// and fills them in.
rcdItems transfer_out(int64_t from, int64_t to, int64_t kingaku) {
    rcdItems e;
    e.Hizuke = "2021/7/9";
    e.Nen = 2021, e.Tuki = 7, e.Hi = 9;
    e.SisanNo = from;
    e.SyubetuNo = kind_idou_sisyutu;
    e.IdouSisanNo = to;
    e.Kingaku = kingaku;
    e.Bikou = "引き出し";
    return e;
}

TEST(TransferPair, TheTwoRowsPointAtEachOther) {
    const auto [half, other] = make_transfer_pair(transfer_out(1, 6, 30000), 101, 102);
    EXPECT_EQ(half.Id, 101);
    EXPECT_EQ(half.IdouId, 102);
    EXPECT_EQ(other.Id, 102);
    EXPECT_EQ(other.IdouId, 101);
    EXPECT_EQ(other.SisanNo, 6);
    EXPECT_EQ(other.IdouSisanNo, 1);
    // The kinds of the two halves are 3 (out) and 4 (in), so a sum of 7 means that the other half
    // got the opposite kind.
    EXPECT_EQ(half.SyubetuNo + other.SyubetuNo, 7);
    // A transfer has no subcategory, and the partner asset takes its place; amount, note and date
    // are the same in both rows.
    EXPECT_FALSE(half.HimokuNo.has_value());
    EXPECT_FALSE(other.HimokuNo.has_value());
    EXPECT_EQ(other.Kingaku, 30000);
    EXPECT_EQ(other.Bikou, "引き出し");
    EXPECT_EQ(other.Hizuke, "2021/7/9");
    EXPECT_TRUE(is_other_half(half, other));
    EXPECT_TRUE(is_other_half(other, half));
}

// A row under the partner's Id that differs in any of the ties is some
// other entry: an edit or deletion must leave it alone.
TEST(TransferPair, ARowThatNoLongerMatchesIsNotTheOtherHalf) {
    // Each change breaks one tie and leaves the other four whole, so every tie is shown to be
    // needed. The matching row has IdouId 101, asset 6, partner asset 1, kind 4 and 30000.
    const struct {
        const char* what;
        std::function<void(rcdItems&)> change;
    } cases[] = {
        {"points elsewhere", [](rcdItems& r) { r.IdouId = 999; }},
        {"on another asset", [](rcdItems& r) { r.SisanNo = 7; }},
        {"names another asset", [](rcdItems& r) { r.IdouSisanNo = 7; }},
        {"the same kind", [](rcdItems& r) { r.SyubetuNo = kind_idou_sisyutu; }},
        {"another amount", [](rcdItems& r) { r.Kingaku = 29000; }},
    };
    const auto [half, other] = make_transfer_pair(transfer_out(1, 6, 30000), 101, 102);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy each time, so that the changes do not pile up.
        rcdItems changed = other;
        c.change(changed);
        EXPECT_FALSE(is_other_half(half, changed));
    }
}

}  // namespace
