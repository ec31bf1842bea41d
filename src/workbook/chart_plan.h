// A native chart over cells of the sheet being written: which cells hold its
// labels and values, how it is drawn, and where it sits on the sheet. The
// workbook writes it as DrawingML, so a spreadsheet program shows it and the
// user can restyle or extend it there.
#pragma once

#include <string>
#include <vector>

struct ChartSeries {
    enum class Kind { bar, line };
    Kind kind = Kind::bar;
    int column = 0;              // the values' column, 1-based; its title in the header row
    std::string title;           // the header cell's text, kept in the chart too
    std::vector<double> values;  // one per category, kept in the chart too; NaN: an empty cell
    std::string colour;          // "RRGGBB"
    bool dashed = false;         // a line drawn dashed, with hollow markers
};

struct ChartPlan {
    std::string title;
    bool bars_across = false;             // horizontal bars, the first category on top
    int category_column = 1;              // the labels' column, 1-based
    int header_row = 0;                   // the series' titles
    int first_row = 0;                    // the first category's row; the others follow it
    std::vector<std::string> categories;  // the labels, kept in the chart too
    std::vector<ChartSeries> series;      // bars first, then lines
    std::string value_format = "#,##0";   // of the value axis' labels
    // The cells its corners sit in, 0-based as drawings count them.
    int from_column = 0, from_row = 0, to_column = 0, to_row = 0;
};
