#include "windows/chart_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "text/text_rules.h"
#include "windows/chart_scale.h"

namespace {

constexpr double kPad = 12;        // around the plot and between its parts
constexpr double kPointReach = 7;  // how near a point the pointer must come

// A value's place along an axis running from `from` (the scale's low end)
// to `to` (its high end), in pixels.
struct ValueMap {
    AxisScale scale;
    double from = 0, to = 0;
    double at(int64_t v) const {
        const double span = static_cast<double>(scale.high) - static_cast<double>(scale.low);
        return from +
               (static_cast<double>(v) - static_cast<double>(scale.low)) / span * (to - from);
    }
};

// As many steps as fit with a label every `spacing` pixels, between 2 and 8.
int steps_for(double length, double spacing) {
    return std::clamp(static_cast<int>(length / spacing), 2, 8);
}

double widest(const std::vector<std::string>& texts, const TextMetrics& text) {
    double w = 0;
    for (const std::string& t : texts) w = std::max(w, text.width(t));
    return w;
}

std::vector<std::string> tick_texts(const AxisScale& scale) {
    std::vector<std::string> out;
    for (int64_t t : scale.ticks()) out.push_back(yen(t));
    return out;
}

// Amounts up the left side, with a grid line across the plot at each.
void add_vertical_value_axis(ChartPicture& p, const ValueMap& map) {
    for (int64_t t : map.scale.ticks()) {
        const double y = map.at(t);
        p.grid.push_back({p.plot.x, y, p.plot.x + p.plot.w, y, t == 0});
        p.labels.push_back({p.plot.x - 6, y, yen(t), PlacedText::Align::right});
    }
}

// Amounts along the bottom, with a grid line up the plot at each.
void add_horizontal_value_axis(ChartPicture& p, const ValueMap& map, const TextMetrics& text) {
    const double y = p.plot.y + p.plot.h + text.height * 0.5 + 4;
    for (int64_t t : map.scale.ticks()) {
        const double x = map.at(t);
        p.grid.push_back({x, p.plot.y, x, p.plot.y + p.plot.h, t == 0});
        p.labels.push_back({x, y, yen(t), PlacedText::Align::centre});
    }
}

// The labels under a plot with amounts up its left side sit wholly below
// the lowest amount, which is centred on the plot's bottom edge and so
// reaches half a line under it: "0円" and the first month never meet.
double under_plot(const PlotBox& plot, const TextMetrics& text) {
    return plot.y + plot.h + text.height + 2;
}

// The room those labels take under the plot.
double under_plot_band(const TextMetrics& text) {
    return text.height * 1.5 + 2 + kPad / 2;
}

// The legend's row at the bottom of the canvas.
double legend_height(const TextMetrics& text) {
    return text.height + kPad;
}

// The plot below the title and above the labels (and legend), its left
// edge after the widest value label.
PlotBox plot_box(CanvasSize size, const TextMetrics& text, double left, double right,
                 double bottom) {
    const double top = text.height * 1.6 + kPad * 1.5;
    return {left, top, std::max(10.0, size.width - left - right),
            std::max(10.0, size.height - top - bottom)};
}

std::string month_label(int month) {
    return std::to_string(month) + "月";
}

// ---------------------------------------------------------------- 月別の収支

// Two bars in each month's slot, income then expense, and the spots over them.
void add_month_bars(ChartPicture& p, const MonthlyBalance& f, const ValueMap& map) {
    const double slot = p.plot.w / 12;
    const double bar = slot * 0.35;
    const int64_t* series[] = {f.income.data(), f.expense.data()};
    const ChartColour colours[] = {chart_palette::income, chart_palette::expense};
    const char* names[] = {"収入", "支出"};
    for (int m = 0; m < 12; ++m) {
        for (int k = 0; k < 2; ++k) {
            const double x = p.plot.x + slot * m + slot * 0.15 + bar * k;
            const double y0 = map.at(0), y1 = map.at(series[k][m]);
            const PlotBox box{x, std::min(y0, y1), bar, std::max(1.0, std::fabs(y1 - y0))};
            p.bars.push_back({box, colours[k]});
            p.spots.push_back(
                {box, month_label(m + 1) + "の" + names[k] + ": " + yen(series[k][m]), m});
        }
    }
}

// The net as a line through the slots' middles; its points' spots come
// first, over the bars they sit on.
void add_net_line(ChartPicture& p, const MonthlyBalance& f, const ValueMap& map) {
    const double slot = p.plot.w / 12;
    Polyline line{{}, chart_palette::net, true};
    std::vector<HoverSpot> spots;
    for (int m = 0; m < 12; ++m) {
        const double x = p.plot.x + slot * (m + 0.5), y = map.at(f.net[m]);
        line.points.emplace_back(x, y);
        spots.push_back({{x - kPointReach, y - kPointReach, 2 * kPointReach, 2 * kPointReach},
                         month_label(m + 1) + "の収支: " + yen(f.net[m]),
                         m});
    }
    p.lines.push_back(std::move(line));
    p.spots.insert(p.spots.begin(), spots.begin(), spots.end());
}

// Every month's name where they fit side by side, else every second, third,
// … month's, so that no two run into each other.
void add_month_labels(ChartPicture& p, const TextMetrics& text) {
    const double slot = p.plot.w / 12;
    std::vector<std::string> names;
    for (int m = 1; m <= 12; ++m) names.push_back(month_label(m));
    const double room = widest(names, text) + kPad / 2;
    int every = 1;
    for (const int n : {1, 2, 3, 4, 6, 12}) {
        every = n;
        if (slot * n >= room) break;
    }
    for (int m = 0; m < 12; m += every) {
        p.labels.push_back({p.plot.x + slot * (m + 0.5), under_plot(p.plot, text),
                            names[static_cast<size_t>(m)], PlacedText::Align::centre});
    }
}

// ---------------------------------------------------------------- 費目別の支出

std::string share_text(double share) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f%%", share);
    return buffer;
}

// The bars' amounts and shares, as shown beside each bar.
std::vector<std::string> bar_notes(const SpendingBars& f) {
    std::vector<std::string> notes;
    for (const Spending& s : f.bars)
        notes.push_back(yen(s.amount) + "（" + share_text(s.share) + "）");
    return notes;
}

// A name cut, with an ellipsis, to what fits in `room` pixels.
std::string fitted(const std::string& name, double room, const TextMetrics& text) {
    if (text.width(name) <= room) return name;
    std::u32string chars = decode_utf8(name);
    while (!chars.empty() && text.width(encode_utf8(chars) + "…") > room) chars.pop_back();
    return encode_utf8(chars) + "…";
}

// Each bar's row: the plot shared out, but no higher than a few lines, so
// that a few bars stay bars and sit at the top.
double spending_row(const ChartPicture& p, const SpendingBars& f) {
    return std::min(p.plot.h / static_cast<double>(f.bars.size()), 56.0);
}

void add_spending_bar(ChartPicture& p, const SpendingBars& f, size_t i, const ValueMap& map,
                      const std::string& note, const TextMetrics& text, bool clickable) {
    const double row = spending_row(p, f);
    const double y = p.plot.y + row * static_cast<double>(i);
    const double x0 = map.at(0), x1 = map.at(f.bars[i].amount);
    const double thick = std::min(row * 0.7, text.height * 2);
    const PlotBox box{std::min(x0, x1), y + (row - thick) / 2, std::max(1.0, std::fabs(x1 - x0)),
                      thick};
    p.bars.push_back({box, clickable ? chart_palette::category : chart_palette::subcategory});
    std::string tip = f.bars[i].name + ": " + note;
    if (clickable) tip += "\nクリックすると項目別に表示します";
    p.spots.push_back({{p.plot.x, y, p.plot.w, row}, tip, static_cast<int>(i)});
    // Names and notes only where a row is high enough to hold them apart.
    if (row < text.height) return;
    const double mid = y + row / 2;
    p.labels.push_back({p.plot.x - 6, mid, fitted(f.bars[i].name, p.plot.x - kPad - 6, text),
                        PlacedText::Align::right});
    p.labels.push_back({std::max(x0, x1) + 6, mid, note, PlacedText::Align::left});
}

// ---------------------------------------------------------------- 資産の推移

// Labels under the months that fit: every year's January, every few years
// when the years crowd, or each month for a short span.
void add_time_labels(ChartPicture& p, const std::vector<MonthEnd>& months,
                     const TextMetrics& text) {
    const size_t n = months.size();
    const double spacing = n > 1 ? p.plot.w / static_cast<double>(n - 1) : 0;
    const double y = under_plot(p.plot, text);
    const double room = text.width("0000年") + kPad;
    // A single month is labelled by itself, whatever the room.
    const bool by_month = n <= 1 || (n <= 24 && spacing >= text.width("0000/00") + kPad);
    size_t every = 1;
    while (!by_month && spacing * 12 * static_cast<double>(every) < room)
        every *= every < 5 ? 5 : 2;
    for (size_t i = 0; i < n; ++i) {
        const MonthEnd& m = months[i];
        const double x = p.plot.x + spacing * static_cast<double>(i);
        if (by_month) {
            p.labels.push_back({x, y, std::to_string(m.year) + "/" + std::to_string(m.month),
                                PlacedText::Align::centre});
        } else if (m.month == 1 && m.year % static_cast<int64_t>(every) == 0) {
            p.labels.push_back({x, y, std::to_string(m.year) + "年", PlacedText::Align::centre});
            p.grid.push_back({x, p.plot.y, x, p.plot.y + p.plot.h, false});
        }
    }
}

// The written months as a line, the months ahead as a dashed line going on
// from the last of them, and a band over each month in which the pointer
// shows its value.
void add_history_line(ChartPicture& p, const AssetHistory& f, const ValueMap& map) {
    const size_t past = f.points.size();
    const size_t n = past + f.forecast.size();
    const double spacing = n > 1 ? p.plot.w / static_cast<double>(n - 1) : 0;
    Polyline line{{}, chart_palette::balance, n <= 24};
    Polyline ahead{{}, chart_palette::balance, n <= 24, true};
    for (size_t i = 0; i < n; ++i) {
        const bool forecast = i >= past;
        const MonthEnd& m = forecast ? f.forecast[i - past] : f.points[i];
        const double x =
            n > 1 ? p.plot.x + spacing * static_cast<double>(i) : p.plot.x + p.plot.w / 2;
        const std::pair<double, double> at{x, map.at(m.balance)};
        if (!forecast) line.points.push_back(at);
        if (forecast || i + 1 == past) ahead.points.push_back(at);
        // Bands side by side: the pointer anywhere over the plot shows the
        // nearest month, and no two months' bands overlap.
        const double half = n > 1 ? spacing / 2 : p.plot.w / 2;
        p.spots.push_back({{x - half, p.plot.y, 2 * half, p.plot.h},
                           std::to_string(m.year) + "年" + std::to_string(m.month) + "月末" +
                               (forecast ? "（見通し）" : "") + ": " + yen(m.balance),
                           static_cast<int>(i)});
    }
    // Under the written line, which stays whole where the two meet.
    if (!f.forecast.empty()) p.lines.push_back(std::move(ahead));
    p.lines.push_back(std::move(line));
}

}  // namespace

std::string yen(int64_t amount) {
    return grouped_amount(amount) + "円";
}

ChartPicture message_picture(const std::string& title, const std::string& message) {
    ChartPicture p;
    p.title = title;
    p.message = message;
    return p;
}

ChartPicture monthly_picture(const MonthlyBalance& f, CanvasSize size, const TextMetrics& text) {
    const std::string title = monthly_balance_title(f);
    if (!f.has_entries) {
        return message_picture(title, std::to_string(f.year) + "年には収入も支出もありません。");
    }
    int64_t lo = 0, hi = 0;
    for (int m = 0; m < 12; ++m) {
        lo = std::min({lo, f.income[m], f.expense[m], f.net[m]});
        hi = std::max({hi, f.income[m], f.expense[m], f.net[m]});
    }
    const double room = size.height - text.height * 4 - kPad * 4;
    const AxisScale scale =
        round_scale(lo, hi, steps_for(room, text.height * 3), Headroom::clear_top);
    const double left = widest(tick_texts(scale), text) + kPad + 6;
    ChartPicture p;
    p.title = title;
    p.plot = plot_box(size, text, left, kPad * 2, under_plot_band(text) + legend_height(text));
    const ValueMap map{scale, p.plot.y + p.plot.h, p.plot.y};
    add_vertical_value_axis(p, map);
    add_month_bars(p, f, map);
    add_net_line(p, f, map);
    add_month_labels(p, text);
    p.legend = {{"収入", chart_palette::income, false},
                {"支出", chart_palette::expense, false},
                {"収支", chart_palette::net, true}};
    return p;
}

ChartPicture spending_picture(const SpendingBars& f, bool clickable, CanvasSize size,
                              const TextMetrics& text) {
    if (f.bars.empty()) return message_picture(f.title, "この期間には支出がありません。");
    int64_t lo = 0, hi = 0;
    for (const Spending& s : f.bars) {
        lo = std::min(lo, s.amount);
        hi = std::max(hi, s.amount);
    }
    std::vector<std::string> names;
    for (const Spending& s : f.bars) names.push_back(s.name);
    const std::vector<std::string> notes = bar_notes(f);
    const double left = std::min(widest(names, text), size.width * 0.3) + kPad + 6;
    const double right = widest(notes, text) + kPad + 6;
    const AxisScale scale = round_scale(lo, hi, steps_for(size.width - left - right, 110));
    ChartPicture p;
    p.title = f.title;
    p.plot = plot_box(size, text, left, right, text.height + kPad);
    const ValueMap map{scale, p.plot.x, p.plot.x + p.plot.w};
    add_horizontal_value_axis(p, map, text);
    for (size_t i = 0; i < f.bars.size(); ++i) {
        add_spending_bar(p, f, i, map, notes[i], text, clickable);
    }
    p.clickable_bars = clickable ? static_cast<int>(f.bars.size()) : 0;
    return p;
}

ChartPicture history_picture(const AssetHistory& f, CanvasSize size, const TextMetrics& text) {
    const std::string title = asset_history_title(f);
    if (f.points.empty()) return message_picture(title, "この資産にはまだ記録がありません。");
    std::vector<MonthEnd> months = f.points;
    months.insert(months.end(), f.forecast.begin(), f.forecast.end());
    int64_t lo = 0, hi = 0;
    for (const MonthEnd& m : months) {
        lo = std::min(lo, m.balance);
        hi = std::max(hi, m.balance);
    }
    // The legend only tells the months ahead from the written ones.
    const double legend = f.forecast.empty() ? 0 : legend_height(text);
    const double room = size.height - text.height * 3 - kPad * 4 - legend;
    const AxisScale scale = round_scale(lo, hi, steps_for(room, text.height * 3));
    const double left = widest(tick_texts(scale), text) + kPad + 6;
    ChartPicture p;
    p.title = title;
    p.plot = plot_box(size, text, left, kPad * 3, under_plot_band(text) + legend);
    const ValueMap map{scale, p.plot.y + p.plot.h, p.plot.y};
    add_vertical_value_axis(p, map);
    add_time_labels(p, months, text);
    add_history_line(p, f, map);
    if (!f.forecast.empty()) {
        p.legend = {{"残高", chart_palette::balance, true},
                    {"見通し", chart_palette::balance, true, true}};
    }
    return p;
}

int spot_at(const ChartPicture& picture, double x, double y) {
    for (size_t i = 0; i < picture.spots.size(); ++i) {
        if (picture.spots[i].box.contains(x, y)) return static_cast<int>(i);
    }
    return -1;
}
