/*
 * Turns chart figures that were already read into worksheets, each holding a table with a chart
 * beside it. Every sheet function returns a ReportSheet whose callback, given a workbook, puts the
 * title in row 1, the headings in row 3 and the figures from row 4 down, then adds the chart.
 * Table and chart share the row constants, and a series' column number has to be the column its
 * figures were written to, because the chart also carries the same values in row order.
 * spending_bars chooses between categories and subcategories beforehand, so the spending writer
 * handles one flat list of bars.
 */
#include "book/chart_sheets.h"

#include <algorithm>
#include <cmath>

#include "book/chart_palette.h"
#include "text/text_rules.h"
#include "workbook/workbook.h"

namespace {

constexpr int kHeaderRow = 3;  // the table's headings; its rows follow
// The writers place their rows with it and chart_beside hands it to the chart, so both move
// together when it changes.
constexpr int kFirstRow = 4;

std::string month_text(int64_t year, int month) {
    return std::to_string(year) + "年" + std::to_string(month) + "月";
}

// Rounds to one decimal place, halves away from zero: 12.34 becomes 123.4, then 123, then 12.3.
// The share is expected in percent already, since it is written under 割合（％） without scaling.
double percent_tenths(double share) {
    return std::round(share * 10.0) / 10.0;
}

// The values stay empty here: the caller has to push one per label, in the order of the table's
// rows. The column counts from 1 for A, as in the cell writes.
ChartSeries series(ChartSeries::Kind kind, int column, const std::string& title,
                   const ChartColour& colour) {
    ChartSeries s;
    s.kind = kind;
    s.column = column;
    s.title = title;
    s.colour = colour.hex();
    return s;
}

// A chart whose labels are in column A from kFirstRow on, beside the table.
ChartPlan chart_beside(const std::string& title, const std::vector<std::string>& labels,
                       int from_column, int width, int height) {
    ChartPlan c;
    c.title = title;
    c.category_column = 1;
    c.header_row = kHeaderRow;
    c.first_row = kFirstRow;
    c.categories = labels;
    // The monthly chart passes 5, 11 and 22, which gives columns 5 to 16 and rows 1 to 23; its
    // table ends at column 4.
    c.from_column = from_column;
    c.from_row = 1;
    c.to_column = from_column + width;
    c.to_row = 1 + height;
    return c;
}

void write_monthly(Workbook& w, const MonthlyBalance& f) {
    const std::string title = monthly_balance_title(f);
    set_column_widths(w, {{"A", 10}, {"B", 14}, {"C", 14}, {"D", 14}});
    w.write_text(1, 1, title);
    write_row_texts(w, kHeaderRow, {"月", "収入", "支出", "収支"});
    std::vector<std::string> labels;
    for (int m = 0; m < 12; ++m) {
        labels.push_back(std::to_string(m + 1) + "月");
        w.write_text(1, kFirstRow + m, labels.back());
        w.write_integer(2, kFirstRow + m, f.income[m]);
        w.write_integer(3, kFirstRow + m, f.expense[m]);
        w.write_integer(4, kFirstRow + m, f.net[m]);
    }
    // The total lands in row 16, straight after December in row 15. It goes into neither the
    // labels nor the series, otherwise the chart would show the year as a thirteenth month.
    w.write_text(1, kFirstRow + 12, "年間合計");
    // The totals are taken in the order of columns B to D: income, expense, net.
    for (int k = 0; k < 3; ++k) w.write_integer(2 + k, kFirstRow + 12, f.year_totals[k]);
    ChartPlan c = chart_beside(title, labels, 5, 11, 22);
    // The loop below fills these series by position, so reordering this list means changing its
    // indexes too.
    c.series = {series(ChartSeries::Kind::bar, 2, "収入", chart_palette::income),
                series(ChartSeries::Kind::bar, 3, "支出", chart_palette::expense),
                series(ChartSeries::Kind::line, 4, "収支", chart_palette::net)};
    for (int m = 0; m < 12; ++m) {
        c.series[0].values.push_back(static_cast<double>(f.income[m]));
        c.series[1].values.push_back(static_cast<double>(f.expense[m]));
        c.series[2].values.push_back(static_cast<double>(f.net[m]));
    }
    w.add_chart(c);
}

void write_spending(Workbook& w, const SpendingBars& f) {
    set_column_widths(w, {{"A", 20}, {"B", 14}, {"C", 10}});
    w.write_text(1, 1, f.title);
    write_row_texts(w, kHeaderRow, {f.heading, "支出", "割合（％）"});
    std::vector<std::string> labels;
    ChartSeries bars = series(ChartSeries::Kind::bar, 2, "支出", chart_palette::category);
    for (size_t i = 0; i < f.bars.size(); ++i) {
        // Bar 0 goes to row 4 and bar i to row 4 + i, which leaves the row after the last bar for
        // the total.
        const int row = kFirstRow + static_cast<int>(i);
        labels.push_back(f.bars[i].name);
        w.write_text(1, row, f.bars[i].name);
        w.write_integer(2, row, f.bars[i].amount);
        w.write_number(3, row, percent_tenths(f.bars[i].share));
        bars.values.push_back(static_cast<double>(f.bars[i].amount));
    }
    const int total_row = kFirstRow + static_cast<int>(f.bars.size());
    w.write_text(1, total_row, "合計");
    w.write_integer(2, total_row, f.total);
    // With no bars the sheet keeps its title, its headings and the total in row 4, but gets no
    // chart, which would have no cells to draw from.
    if (f.bars.empty()) return;
    // Each bar gets about a row and a half of height, and never less than a
    // chart of twenty rows.
    const int height = std::max(20, static_cast<int>(f.bars.size()) * 3 / 2 + 4);
    // The height in numbers: 10 bars give 15 + 4 = 19 and are raised to 20, 20 bars give 30 + 4 =
    // 34.
    ChartPlan c = chart_beside(f.title, labels, 4, 10, height);
    c.bars_across = true;
    c.series = {bars};
    w.add_chart(c);
}

// The months ahead go on under the written ones, their balance in a column
// of their own headed 見通し, which the last written month starts so that the
// chart's dashed line goes on from the solid one.
void write_history(Workbook& w, const AssetHistory& f) {
    const std::string title = asset_history_title(f);
    const bool ahead = !f.forecast.empty();
    std::vector<std::string> headings{"月末", "残高"};
    if (ahead) headings.push_back("見通し");
    std::vector<std::pair<std::string, double>> widths{{"A", 12}, {"B", 16}};
    if (ahead) widths.emplace_back("C", 16);
    set_column_widths(w, widths);
    w.write_text(1, 1, title);
    write_row_texts(w, kHeaderRow, headings);
    std::vector<std::string> labels;
    ChartSeries line = series(ChartSeries::Kind::line, 2, "残高", chart_palette::balance);
    ChartSeries dashed = series(ChartSeries::Kind::line, 3, "見通し", chart_palette::balance);
    dashed.dashed = true;
    // Stands for a month in which a series has no figure. Both series need an entry for every
    // label, so months are filled with this rather than left out, which would shift the later
    // values to wrong months.
    const double gap = std::nan("");
    const size_t past = f.points.size();
    // One index runs through both lists, written months first, so the rows and labels continue
    // without a break.
    for (size_t i = 0; i < past + f.forecast.size(); ++i) {
        const bool forecast = i >= past;
        const MonthEnd& p = forecast ? f.forecast[i - past] : f.points[i];
        const int row = kFirstRow + static_cast<int>(i);
        labels.push_back(month_text(p.year, p.month));
        w.write_text(1, row, labels.back());
        if (!forecast) w.write_integer(2, row, p.balance);
        // True for the forecast months and for the last written one. With 3 written months and 2
        // ahead, the solid line holds p0, p1, p2, gap, gap and the dashed one gap, gap, p2, f0,
        // f1; p2 in both is where they meet.
        const bool joins = ahead && (forecast || i + 1 == past);
        if (joins) w.write_integer(3, row, p.balance);
        line.values.push_back(forecast ? gap : static_cast<double>(p.balance));
        dashed.values.push_back(joins ? static_cast<double>(p.balance) : gap);
    }
    if (f.points.empty()) return;
    // The chart starts in the first column right of the table: 4 when 見通し fills column C,
    // otherwise 3.
    ChartPlan c = chart_beside(title, labels, ahead ? 4 : 3, 14, 24);
    c.series = {line};
    if (ahead) c.series.push_back(dashed);
    w.add_chart(c);
}

}  // namespace

std::string monthly_balance_title(const MonthlyBalance& figures) {
    return std::to_string(figures.year) + "年 月別の収支";
}

// The name is used only when one asset was asked for; without an asset id the figures cover all
// assets.
std::string asset_history_title(const AssetHistory& figures) {
    return "資産の推移（" + (figures.sisan_id ? figures.name : std::string("全資産")) + "）";
}

// A month below 1 means the figures cover the whole year. A category position past the end of the
// list is treated like none and gives the category level.
SpendingBars spending_bars(const CategoryExpenses& figures, std::optional<size_t> category) {
    SpendingBars out;
    const std::string period = figures.month >= 1 ? month_text(figures.year, figures.month)
                                                  : std::to_string(figures.year) + "年";
    if (category && *category < figures.categories.size()) {
        const CategorySpending& c = figures.categories[*category];
        out.title = period + " " + c.category.name + "の項目別の支出";
        out.heading = "項目";
        out.bars = c.subcategories;
        // Taken from the category itself, not added up from its subcategories.
        out.total = c.category.amount;
    } else {
        out.title = period + " 費目別の支出";
        out.heading = "費目";
        for (const CategorySpending& c : figures.categories) out.bars.push_back(c.category);
        out.total = figures.total;
    }
    return out;
}

// A typed name is passed on unchanged; only the title goes through make_sheet_name.
std::string chart_sheet_name(const std::string& typed, const std::string& title) {
    if (!is_blank(typed)) return typed;
    return make_sheet_name(title, {});
}

// The callback captures its own copy of the figures, here and in the two functions below, so it
// can run after the caller's figures are gone.
ReportSheet monthly_balance_sheet(const MonthlyBalance& figures) {
    // Nothing is saved before the chart is complete: a failure leaves the
    // workbook as it was.
    return {false, [figures](Workbook& w) { write_monthly(w, figures); }};
}

ReportSheet spending_sheet(const SpendingBars& figures) {
    return {false, [figures](Workbook& w) { write_spending(w, figures); }};
}

ReportSheet asset_history_sheet(const AssetHistory& figures) {
    return {false, [figures](Workbook& w) { write_history(w, figures); }};
}
