// Renumbering of display orders, against the worked examples: five rows with
// the values 1 to 5 (A to E), and rows with gaps left by merges.
#include "book/display_order.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "store/TallendoCommons.h"

namespace {

using testing::ElementsAre;
using Pair = std::pair<int64_t, int64_t>;

// The rows' order after applying the renumbering as the store does: each pair
// moves every row holding the old value. Checks that no two rows ever share
// a value and that none is left parked.
std::string order_after(std::map<std::string, int64_t> rows, const Renumbering& r) {
    for (const auto& [to, from] : r) {
        for (auto& [name, value] : rows) {
            if (value == from) value = to;
        }
        std::map<int64_t, int> seen;
        for (const auto& [name, value] : rows) {
            if (++seen[value] > 1) return "shared value " + std::to_string(value);
        }
    }
    std::map<int64_t, std::string> by_value;
    for (const auto& [name, value] : rows) {
        if (value == dummy_order) return "left parked: " + name;
        by_value[value] = name;
    }
    std::string out;
    for (const auto& [value, name] : by_value) out += name;
    return out;
}

const std::vector<int64_t> kOneToFive{1, 2, 3, 4, 5};
const std::map<std::string, int64_t> kRows{{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}, {"E", 5}};

struct NewCase {
    size_t p;
    bool after;
    Renumbering renumbering;
    int64_t value;
    const char* order;
};

TEST(DisplayOrderNew, MakesRoomBeforeOrAfterTheChosenRow) {
    const NewCase cases[] = {
        {2, false, {{6, 5}, {5, 4}, {4, 3}}, 3, "ABNCDE"},
        {2, true, {{6, 5}, {5, 4}}, 4, "ABCNDE"},
        {4, false, {{6, 5}}, 5, "ABCDNE"},
        {4, true, {}, 6, "ABCDEN"},
        {0, false, {{6, 5}, {5, 4}, {4, 3}, {3, 2}, {2, 1}}, 1, "NABCDE"},
    };
    for (const NewCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.p) + (c.after ? " after" : " before"));
        const NewPlace place = place_new(kOneToFive, c.p, c.after);
        EXPECT_EQ(place.renumbering, c.renumbering);
        EXPECT_EQ(place.value, c.value);
        ASSERT_EQ(order_after(kRows, place.renumbering).size(), 5u);  // no clash on the way
        std::map<std::string, int64_t> applied = kRows;
        for (const auto& [to, from] : place.renumbering) {
            for (auto& [name, value] : applied) {
                if (value == from) value = to;
            }
        }
        applied["N"] = place.value;  // the new row, at the value made free
        EXPECT_EQ(order_after(applied, {}), c.order);
    }
}

TEST(DisplayOrderNew, WorksAcrossAGap) {
    // A 1, B 2, C 4, D 5: after B the new row takes 4 and C, D move up.
    const NewPlace place = place_new({1, 2, 4, 5}, 1, true);
    EXPECT_EQ(place.renumbering, (Renumbering{{6, 5}, {5, 4}}));
    EXPECT_EQ(place.value, 4);
}

TEST(DisplayOrderDelete, FollowingRowsCloseTheGap) {
    EXPECT_EQ(close_gap(kOneToFive, 1), (Renumbering{{2, 3}, {3, 4}, {4, 5}}));
    EXPECT_TRUE(close_gap(kOneToFive, 4).empty());  // the last one leaves no gap
    EXPECT_EQ(close_gap({1, 3, 7}, 0), (Renumbering{{1, 3}, {3, 7}}));
}

struct MoveCase {
    const char* request;
    size_t p0;
    size_t p1;
    bool after;
    std::optional<Renumbering> renumbering;
    const char* order;
};

TEST(DisplayOrderMove, ParksTheMovingRowAndNeverLeavesItParked) {
    const MoveCase cases[] = {
        {"B after D", 1, 3, true, Renumbering{{99999, 2}, {2, 3}, {3, 4}, {4, 99999}}, "ACDBE"},
        {"B before D", 1, 3, false, Renumbering{{99999, 2}, {2, 3}, {3, 99999}}, "ACBDE"},
        {"D before B", 3, 1, false, Renumbering{{99999, 4}, {4, 3}, {3, 2}, {2, 99999}}, "ADBCE"},
        {"D after B", 3, 1, true, Renumbering{{99999, 4}, {4, 3}, {3, 99999}}, "ABDCE"},
        {"B before C", 1, 2, false, std::nullopt, "ABCDE"},
        {"B after A", 1, 0, true, std::nullopt, "ABCDE"},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.request);
        const std::optional<Renumbering> r = move_to(kOneToFive, c.p0, c.p1, c.after);
        EXPECT_EQ(r, c.renumbering);
        EXPECT_EQ(order_after(kRows, r.value_or(Renumbering{})), c.order);
    }
}

TEST(DisplayOrderMove, KeepsTheSetOfValuesAcrossGaps) {
    // A 1, B 3, C 7, D 8: D before A.
    const std::optional<Renumbering> r = move_to({1, 3, 7, 8}, 3, 0, false);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(order_after({{"A", 1}, {"B", 3}, {"C", 7}, {"D", 8}}, *r), "DABC");
}

}  // namespace
