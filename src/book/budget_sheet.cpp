/*
 * Writes a budget table to one sheet: the title and dates, a short table of expense categories
 * with a bar chart beside it, then the expense and income pages in full. The writers work
 * downwards, each taking or returning the row where the next block starts, so an added row moves
 * what follows. The figures come ready from the table, and nothing is computed here but places and
 * labels.
 */
#include "book/budget_sheet.h"

#include <algorithm>

#include "book/budget_texts.h"
#include "book/chart_palette.h"
#include "text/kinds.h"
#include "workbook/workbook.h"

namespace {

constexpr int kHeaderRow = 3;  // the chart's table; its rows follow
constexpr int kFirstRow = 4;
// A subcategory's name stands under its category's, as in the window.
const char kIndent[] = "\u3000\u3000";

ChartSeries bar_series(int column, const std::string& title, const ChartColour& colour) {
    ChartSeries s;
    s.kind = ChartSeries::Kind::bar;
    s.column = column;
    s.title = title;
    s.colour = colour.hex();
    return s;
}

// 予算, 繰越 where `with_carried`, 実績, 残り and 使った割合 from `column` on;
// a figure the row has not is left empty.
void write_figures(Workbook& w, int row, int column, const BudgetFigures& f, bool with_carried) {
    if (f.budget) w.write_integer(column, row, *f.budget);
    // The column moves on even when the cell stays empty, so that a missing figure does not shift
    // the later ones under the wrong heading.
    ++column;
    if (with_carried) {
        if (f.carried != 0) w.write_integer(column, row, f.carried);
        ++column;
    }
    w.write_integer(column++, row, f.actual);
    if (f.remaining) w.write_integer(column, row, *f.remaining);
    ++column;
    if (f.used_percent) w.write_integer(column, row, *f.used_percent);
}

// The expense categories with the chart over them; the row after their total.
int write_chart_table(Workbook& w, const std::string& title, const BudgetPage& page) {
    write_row_texts(w, kHeaderRow, {"費目", "予算", "実績", "残り", "使った割合（％）"});
    std::vector<std::string> labels;
    ChartSeries budgets = bar_series(2, "予算", chart_palette::income);
    ChartSeries actuals = bar_series(3, "実績", chart_palette::expense);
    int row = kFirstRow;
    for (const BudgetLine& line : page.lines) {
        // Subcategories are left out of this table and appear in the full pages below.
        if (!line.is_category) continue;
        labels.push_back(line.namae);
        w.write_text(1, row, line.namae);
        write_figures(w, row++, 2, line.figures, false);
        // The bars need a number for each category, so a missing budget is charted as 0 while its
        // cell stays empty.
        budgets.values.push_back(static_cast<double>(line.figures.budget.value_or(0)));
        actuals.values.push_back(static_cast<double>(line.figures.actual));
    }
    w.write_text(1, row, "合計");
    write_figures(w, row, 2, page.total, false);
    // Without categories the total is still written, but there is nothing to chart.
    if (labels.empty()) return row + 1;
    ChartPlan c;
    c.title = title;
    c.bars_across = true;
    c.category_column = 1;
    c.header_row = kHeaderRow;
    c.first_row = kFirstRow;
    c.categories = labels;
    c.series = {budgets, actuals};
    // The chart starts at the seventh column, just past the six that the tables fill.
    c.from_column = 7;
    c.from_row = 1;
    c.to_column = 17;
    // The chart grows by three rows per category, with a minimum: 3 categories need 13 and get 20,
    // ending at row 21, while 10 need 34 and end at row 35.
    c.to_row = 1 + std::max(20, static_cast<int>(labels.size()) * 3 + 4);
    w.add_chart(c);
    return row + 1;
}

// One page as the window lists it, from `row` on; the row after it.
int write_page(Workbook& w, int row, const BudgetPage& page) {
    w.write_text(1, row++, kind_list_name(page.kind));
    write_row_texts(w, row++, {"費目/項目", "予算", "繰越", "実績", "残り", "使った割合（％）"});
    for (const BudgetLine& line : page.lines) {
        w.write_text(1, row, line.is_category ? line.namae : kIndent + line.namae);
        write_figures(w, row++, 2, line.figures, true);
    }
    w.write_text(1, row, "合計");
    write_figures(w, row++, 2, page.total, true);
    // The counter is already past the total, so one more leaves an empty row between pages:
    // started at row 10 with two lines, the page has its total in row 14 and the next starts at
    // 16.
    return row + 1;
}

void write_budgets(Workbook& w, const BudgetTable& t) {
    const std::string title = budget_sheet_title(t);
    set_column_widths(w, {{"A", 20}, {"B", 12}, {"C", 12}, {"D", 12}, {"E", 12}, {"F", 14}});
    w.write_text(1, 1, title);
    // Dates are written for a single month; for a whole year row 2 stays empty.
    const std::string dates =
        t.period.whole_year ? std::string() : dates_label(t.calendar, t.dates);
    if (!dates.empty()) w.write_text(1, 2, dates);
    // The table returns the row after its total, and the added one keeps an empty row before the
    // first page.
    int row = write_chart_table(w, title, t.expense) + 1;
    row = write_page(w, row, t.expense);
    write_page(w, row, t.income);
}

}  // namespace

std::string budget_sheet_title(const BudgetTable& table) {
    const std::string period = table.period.whole_year
                                   ? budget_year_label(table.calendar, table.budget_year)
                                   : month_label(table.period.month);
    return period + "の予算";
}

ReportSheet budget_sheet(const BudgetTable& table) {
    // The table is copied into the closure, so the sheet does not depend on the caller's table
    // still existing when it is written.
    return {false, [table](Workbook& w) { write_budgets(w, table); }};
}
