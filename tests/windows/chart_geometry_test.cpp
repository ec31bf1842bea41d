// The charts' geometry without a display: round axis steps, and which value
// the pointer shows where, as the canvas size changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "windows/chart_picture.h"
#include "windows/chart_scale.h"

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

bool is_round(int64_t step) {
    while (step % 10 == 0) step /= 10;
    return step == 1 || step == 2 || step == 5;
}

TEST(ChartScale, RoundStepsFromBelowTheLowestToAboveTheHighestThroughZero) {
    const struct {
        int64_t low, high;
        int most_steps;
        const char* expected;  // "low..high step"
    } cases[] = {
        {0, 0, 5, "0..1 step 1"},
        {0, 700000, 7, "0..700000 step 100000"},
        {0, 730000, 7, "0..800000 step 200000"},
        {130000, -4600, 5, "-50000..150000 step 50000"},
        {1, 9, 4, "0..10 step 5"},
        {-300, -100, 4, "-300..0 step 100"},
        {123, 123, 1, "0..200 step 200"},
        {0, kMax, 8, "0..9223372036854775807 step 2000000000000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + ".." + std::to_string(c.high));
        const AxisScale s = round_scale(c.low, c.high, c.most_steps);
        EXPECT_EQ(std::to_string(s.low) + ".." + std::to_string(s.high) + " step " +
                      std::to_string(s.step),
                  c.expected);
        EXPECT_TRUE(is_round(s.step)) << s.step;
        EXPECT_LE(static_cast<int>(s.ticks().size()) - 1, c.most_steps);
    }
}

// Text as wide as its bytes, in a font 16 pixels high: the same on any machine.
const TextMetrics kText{[](const std::string& t) { return 7.0 * static_cast<double>(t.size()); },
                        16};

MonthlyBalance months() {
    MonthlyBalance f;
    f.year = 2021;
    f.income[0] = 200000;
    f.expense[0] = 70000;
    f.expense[2] = 4600;
    for (int m = 0; m < 12; ++m) f.net[m] = f.income[m] - f.expense[m];
    f.has_entries = true;
    return f;
}

// The middle of the spot whose text begins with `tip`, in `p`.
std::pair<double, double> middle_of(const ChartPicture& p, const std::string& tip) {
    for (const HoverSpot& s : p.spots) {
        if (s.tip.rfind(tip, 0) == 0) return {s.box.x + s.box.w / 2, s.box.y + s.box.h / 2};
    }
    ADD_FAILURE() << "no spot " << tip;
    return {-1, -1};
}

std::string tip_at(const ChartPicture& p, std::pair<double, double> at) {
    const int spot = spot_at(p, at.first, at.second);
    return spot < 0 ? "(none)" : p.spots[static_cast<size_t>(spot)].tip;
}

TEST(ChartHitTest, ThePointerShowsTheValueUnderItAtEverySize) {
    const CanvasSize sizes[] = {{800, 500}, {1400, 900}, {480, 300}};
    for (const CanvasSize size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const ChartPicture p = monthly_picture(months(), size, kText);
        // A point of the net line is found before the bar it lies on.
        EXPECT_EQ(tip_at(p, middle_of(p, "3月の収支")), "3月の収支: -4,600円");
        EXPECT_EQ(tip_at(p, middle_of(p, "1月の収入")), "1月の収入: 200,000円");
        EXPECT_EQ(tip_at(p, middle_of(p, "1月の支出")), "1月の支出: 70,000円");
        EXPECT_EQ(tip_at(p, {1, 1}), "(none)");
        // Every spot lies inside the canvas.
        for (const HoverSpot& s : p.spots) {
            EXPECT_GE(s.box.x, 0);
            EXPECT_LE(s.box.x + s.box.w, size.width) << s.tip;
        }
    }
    // The bars of the expense chart: the whole row of a bar shows it and
    // opens it, the name beside it included.
    SpendingBars bars{
        "2021年 費目別の支出", "費目", {{"住居", 70000, 93.8}, {"食費", 4600, 6.2}}, 74600};
    const ChartPicture p = spending_picture(bars, true, {800, 500}, kText);
    EXPECT_EQ(p.clickable_bars, 2);
    const auto [x, y] = middle_of(p, "食費");
    EXPECT_EQ(spot_at(p, p.plot.x + 1, y), 1);
    EXPECT_EQ(spot_at(p, x, p.plot.y + p.plot.h + 5), -1);
    // A history of one month, and of thirty years: each month under the pointer.
    AssetHistory one{std::nullopt, "", {{2021, 7, 25400}}};
    const ChartPicture single = history_picture(one, {800, 500}, kText);
    EXPECT_EQ(tip_at(single, middle_of(single, "2021年7月末")), "2021年7月末: 25,400円");
    AssetHistory years{std::nullopt, "", {}};
    for (int m = 0; m < 360; ++m) years.points.push_back({1996 + m / 12, m % 12 + 1, m * 1000});
    const ChartPicture many = history_picture(years, {800, 500}, kText);
    EXPECT_EQ(tip_at(many, middle_of(many, "2010年6月末")), "2010年6月末: 173,000円");
}

}  // namespace
