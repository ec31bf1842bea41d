// What the chart window draws, worked out without the toolkit: the plot's
// place, its grid and labels, the bars and lines in their colours, and the
// spots under which the pointer shows an exact value. The painter
// (chart_painter) only draws it; hit tests and layout are tested as tables.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "book/chart_palette.h"
#include "book/chart_sheets.h"

struct PlotBox {
    double x = 0, y = 0, w = 0, h = 0;
    bool contains(double px, double py) const {
        return px >= x && px <= x + w && py >= y && py <= y + h;
    }
};

struct PlacedText {
    enum class Align { left, centre, right };
    double x = 0, y = 0;  // y is the text's vertical middle
    std::string text;
    Align align = Align::left;
};

struct Bar {
    PlotBox box;
    ChartColour colour;
};

struct Polyline {
    std::vector<std::pair<double, double>> points;
    ChartColour colour;
    bool markers = false;
    bool dashed = false;  // 見通し: what is not yet written
};

struct GridLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool zero = false;  // the line of zero, drawn darker
};

struct LegendItem {
    std::string label;
    ChartColour colour;
    bool line = false;
    bool dashed = false;
};

// Where the pointer shows a value: over a bar, or near a point.
struct HoverSpot {
    PlotBox box;
    std::string tip;
    int item = -1;  // the bar's or the point's place in its list
};

struct ChartPicture {
    std::string title;
    std::string message;  // when not empty, drawn alone: there is nothing to chart
    PlotBox plot;
    std::vector<GridLine> grid;
    std::vector<PlacedText> labels;
    std::vector<Bar> bars;
    std::vector<Polyline> lines;
    std::vector<LegendItem> legend;
    std::vector<HoverSpot> spots;  // the first that holds the pointer counts
    int clickable_bars = 0;        // bars 0 … n-1 open their subcategories
};

// How wide a text is drawn, and how high a line of it is, in pixels.
struct TextMetrics {
    std::function<double(const std::string&)> width;
    double height = 16;
};

struct CanvasSize {
    double width = 0, height = 0;
};

ChartPicture monthly_picture(const MonthlyBalance& f, CanvasSize size, const TextMetrics& text);
// `clickable`: the bars are categories, each opening its subcategories.
ChartPicture spending_picture(const SpendingBars& f, bool clickable, CanvasSize size,
                              const TextMetrics& text);
ChartPicture history_picture(const AssetHistory& f, CanvasSize size, const TextMetrics& text);
// What is shown when the book has no year to chart.
ChartPicture message_picture(const std::string& title, const std::string& message);

// The spot under the pointer, or -1.
int spot_at(const ChartPicture& picture, double x, double y);

// "1,234,567円"
std::string yen(int64_t amount);
