// The charts' geometry without a display: round axis steps, and which value
// the pointer shows where, as the canvas size changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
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
        Headroom headroom = Headroom::none;
    } cases[] = {
        {0, 0, 5, "0..1 step 1"},
        {0, 700000, 7, "0..700000 step 100000"},
        {0, 730000, 7, "0..800000 step 200000"},
        {130000, -4600, 5, "-50000..150000 step 50000"},
        {1, 9, 4, "0..10 step 5"},
        {-300, -100, 4, "-300..0 step 100"},
        {123, 123, 1, "0..200 step 200"},
        {0, kMax, 8, "0..9223372036854775807 step 2000000000000000000"},
        // At least a quarter step above the largest value: one whole step
        // above a value on a round number; none above zero.
        {0, 700000, 8, "0..800000 step 100000", Headroom::clear_top},
        {0, 700000, 7, "0..800000 step 200000", Headroom::clear_top},
        {0, 730000, 7, "0..800000 step 200000", Headroom::clear_top},
        {0, 790000, 7, "0..1000000 step 200000", Headroom::clear_top},
        {130000, -4600, 5, "-50000..150000 step 50000", Headroom::clear_top},
        {1, 9, 4, "0..15 step 5", Headroom::clear_top},
        {-300, -100, 4, "-300..0 step 100", Headroom::clear_top},
        {123, 123, 1, "0..200 step 200", Headroom::clear_top},
        {0, 200, 1, "0..500 step 500", Headroom::clear_top},
        {0, kMax, 8, "0..9223372036854775807 step 2000000000000000000", Headroom::clear_top},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + ".." + std::to_string(c.high));
        const AxisScale s = round_scale(c.low, c.high, c.most_steps, c.headroom);
        EXPECT_EQ(std::to_string(s.low) + ".." + std::to_string(s.high) + " step " +
                      std::to_string(s.step),
                  c.expected);
        EXPECT_TRUE(is_round(s.step)) << s.step;
        EXPECT_LE(static_cast<int>(s.ticks().size()) - 1, c.most_steps);
        const int64_t largest = std::max(c.low, c.high);
        if (c.headroom == Headroom::clear_top && largest > 0 && s.high < kMax) {
            EXPECT_GE(s.high - largest, s.step / 4);
        }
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
    // The months ahead: each under the pointer too, told as 見通し.
    AssetHistory ahead{std::nullopt, "", {{2021, 7, 25400}}, {{2021, 8, -3000}, {2021, 9, 900}}};
    const ChartPicture both = history_picture(ahead, {800, 500}, kText);
    EXPECT_EQ(tip_at(both, middle_of(both, "2021年7月末")), "2021年7月末: 25,400円");
    EXPECT_EQ(tip_at(both, middle_of(both, "2021年8月末")), "2021年8月末（見通し）: -3,000円");
    EXPECT_EQ(tip_at(both, middle_of(both, "2021年9月末")), "2021年9月末（見通し）: 900円");
}

// ---------------------------------------------------------------- edges

// Text of a real Japanese font: CJK characters twice as wide as figures.
const TextMetrics kWideText{[](const std::string& t) {
                                double w = 0;
                                for (unsigned char c : t) {
                                    if (c < 0x80)
                                        w += 8;
                                    else if (c >= 0xC0)
                                        w += 17;  // a character's first byte
                                }
                                return w;
                            },
                            19};

// The monthly figures with the largest one `top`, in January's income.
MonthlyBalance months_up_to(int64_t top, int64_t expense) {
    MonthlyBalance f;
    f.year = 2026;
    f.income[0] = top;
    f.income[5] = top / 3;
    f.expense[0] = expense;
    f.expense[11] = top / 2;
    for (int m = 0; m < 12; ++m) f.net[m] = f.income[m] - f.expense[m];
    f.has_entries = true;
    return f;
}

// The distance between the value axis' grid lines across the plot.
double grid_step(const ChartPicture& p) {
    std::vector<double> ys;
    for (const GridLine& g : p.grid) {
        if (g.y1 == g.y2) ys.push_back(g.y1);
    }
    std::sort(ys.begin(), ys.end());
    return ys.size() < 2 ? 0 : ys[1] - ys[0];
}

// The tallest bar and the highest point of the net line stay clear of the
// top of the plot, at least a quarter of the axis' step below it, whatever
// the largest figure is: on a round number, just past one, or just below one.
TEST(ChartEdges, TheMonthlyAxisLeavesRoomAboveTheLargestFigure) {
    const struct {
        int64_t top, expense;
    } cases[] = {
        {300000, 70000}, {200000, 250000}, {730000, 0},      {799999, 10},
        {1, 0},          {5, 9},           {10000000000, 0}, {1000, 1000},
    };
    const CanvasSize sizes[] = {{480, 300}, {800, 500}, {1400, 900}};
    for (const auto& c : cases) {
        for (const CanvasSize size : sizes) {
            SCOPED_TRACE(std::to_string(c.top) + "/" + std::to_string(c.expense) + " at " +
                         std::to_string(size.width) + "x" + std::to_string(size.height));
            const ChartPicture p = monthly_picture(months_up_to(c.top, c.expense), size, kText);
            const double step = grid_step(p);
            ASSERT_GT(step, 0);
            double highest = p.plot.y + p.plot.h;
            for (const Bar& b : p.bars) highest = std::min(highest, b.box.y);
            for (const auto& [x, y] : p.lines.at(0).points) highest = std::min(highest, y);
            EXPECT_GE(highest - p.plot.y, step / 4 - 1e-6);
            // The axis still ends on its top grid line, at the plot's top.
            double top_line = p.plot.y + p.plot.h;
            for (const GridLine& g : p.grid) top_line = std::min(top_line, g.y1);
            EXPECT_NEAR(top_line, p.plot.y, 1e-6);
        }
    }
}

// Where a label is drawn, as the painter places it.
struct LabelBox {
    double left, right, top, bottom;
};

LabelBox box_of(const PlacedText& t, const TextMetrics& text) {
    const double w = text.width(t.text);
    double left = t.x;
    if (t.align == PlacedText::Align::centre) left -= w / 2;
    if (t.align == PlacedText::Align::right) left -= w;
    return {left, left + w, t.y - text.height / 2, t.y + text.height / 2};
}

bool overlap(const LabelBox& a, const LabelBox& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

AssetHistory history_of(int months, int64_t first, int64_t step) {
    AssetHistory f{std::nullopt, "", {}};
    for (int m = 0; m < months; ++m)
        f.points.push_back({2026 + m / 12, m % 12 + 1, first + m * step});
    return f;
}

// The same with twelve months ahead, falling by `step` each.
AssetHistory history_ahead(int months, int64_t first, int64_t step) {
    AssetHistory f = history_of(months, first, step);
    const MonthEnd last = f.points.back();
    for (int m = 1; m <= 12; ++m) {
        const int at = last.month - 1 + m;
        f.forecast.push_back({last.year + at / 12, at % 12 + 1, last.balance - m * step});
    }
    return f;
}

// No two labels of a chart run into each other, and none leaves the canvas,
// at any size the window allows (its canvas is at least 480 × 300) and up.
TEST(ChartEdges, AxisLabelsNeverOverlapDownToTheSmallestWindow) {
    SpendingBars bars{"2026年 費目別の支出", "費目", {}, 0};
    for (int i = 0; i < 14; ++i) {
        bars.bars.push_back({"費目その" + std::to_string(i), 900000 - i * 60000, 100.0 / 14});
    }
    const struct {
        const char* what;
        std::function<ChartPicture(CanvasSize, const TextMetrics&)> picture;
    } charts[] = {
        {"monthly",
         [](CanvasSize s, const TextMetrics& t) {
             return monthly_picture(months_up_to(1234567, 345678), s, t);
         }},
        {"monthly, losses",
         [](CanvasSize s, const TextMetrics& t) {
             return monthly_picture(months_up_to(20000, 3500000), s, t);
         }},
        {"history from 0, 12 months",
         [](CanvasSize s, const TextMetrics& t) {
             return history_picture(history_of(12, 0, 25000), s, t);
         }},
        {"history from 0, 24 months",
         [](CanvasSize s, const TextMetrics& t) {
             return history_picture(history_of(24, 0, 1000), s, t);
         }},
        {"history below 0, 25 months",
         [](CanvasSize s, const TextMetrics& t) {
             return history_picture(history_of(25, -120000, 9000), s, t);
         }},
        {"history of 30 years",
         [](CanvasSize s, const TextMetrics& t) {
             return history_picture(history_of(360, 0, 3000), s, t);
         }},
        {"history of one month",
         [](CanvasSize s, const TextMetrics& t) {
             return history_picture(history_of(1, 0, 0), s, t);
         }},
        {"history of one month and 12 ahead",
         [](CanvasSize s, const TextMetrics& t) {
             return history_picture(history_ahead(1, 0, 40000), s, t);
         }},
        {"history of 30 years and 12 ahead",
         [](CanvasSize s, const TextMetrics& t) {
             return history_picture(history_ahead(360, 0, 3000), s, t);
         }},
        {"spending", [&bars](CanvasSize s,
                             const TextMetrics& t) { return spending_picture(bars, true, s, t); }},
    };
    const CanvasSize sizes[] = {{480, 300}, {500, 300},  {560, 340},  {640, 400},
                                {800, 500}, {1024, 700}, {1600, 1000}};
    const struct {
        const char* what;
        const TextMetrics* metrics;
    } fonts[] = {{"narrow", &kText}, {"wide", &kWideText}};
    for (const auto& chart : charts) {
        for (const CanvasSize size : sizes) {
            for (const auto& font : fonts) {
                SCOPED_TRACE(std::string(chart.what) + " at " + std::to_string(size.width) + "x" +
                             std::to_string(size.height) + ", " + font.what + " text");
                const ChartPicture p = chart.picture(size, *font.metrics);
                ASSERT_FALSE(p.labels.empty());
                for (size_t i = 0; i < p.labels.size(); ++i) {
                    const LabelBox a = box_of(p.labels[i], *font.metrics);
                    EXPECT_GE(a.left, 0) << p.labels[i].text;
                    EXPECT_LE(a.right, size.width) << p.labels[i].text;
                    for (size_t j = i + 1; j < p.labels.size(); ++j) {
                        EXPECT_FALSE(overlap(a, box_of(p.labels[j], *font.metrics)))
                            << p.labels[i].text << " and " << p.labels[j].text;
                    }
                }
            }
        }
    }
}

}  // namespace
