/*
 * Turns a laid-out picture into drawing calls on a graphics context. text_metrics comes first,
 * since both the layout and paint_chart work from its widths and line height. paint_chart then
 * paints from back to front, each step covering the ones before it, and every helper sets the pen
 * and brush it needs because the context keeps the last ones used.
 */
#include "windows/chart_painter.h"

#include <wx/brush.h>
#include <wx/pen.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "ui_support/wx_text.h"

namespace {

const wxColour kGrid(224, 224, 224);
const wxColour kZero(120, 120, 120);
const wxColour kText(40, 40, 40);

wxColour colour_of(const ChartColour& c) {
    return wxColour(c.r, c.g, c.b);
}

// Placed by the widths the picture was laid out with, each measured once.
void draw_text(wxGraphicsContext& gc, const PlacedText& t, const TextMetrics& metrics) {
    const double w = metrics.width(t.text);
    double x = t.x;
    // DrawText wants the left edge: a text 40 wide placed at x 100 starts at 80 when centred and
    // at 60 when right-aligned.
    if (t.align == PlacedText::Align::centre) x -= w / 2;
    if (t.align == PlacedText::Align::right) x -= w;
    gc.DrawText(to_wx(t.text), x, t.y - metrics.height / 2);
}

void draw_grid(wxGraphicsContext& gc, const ChartPicture& p) {
    for (const GridLine& line : p.grid) {
        gc.SetPen(wxPen(line.zero ? kZero : kGrid, 1));
        gc.StrokeLine(line.x1, line.y1, line.x2, line.y2);
    }
}

void draw_bars(wxGraphicsContext& gc, const ChartPicture& p) {
    gc.SetPen(*wxTRANSPARENT_PEN);
    for (const Bar& bar : p.bars) {
        gc.SetBrush(wxBrush(colour_of(bar.colour)));
        gc.DrawRectangle(bar.box.x, bar.box.y, bar.box.w, bar.box.h);
    }
}

wxPen line_pen(const ChartColour& colour, bool dashed) {
    return wxPen(colour_of(colour), 2, dashed ? wxPENSTYLE_SHORT_DASH : wxPENSTYLE_SOLID);
}

void draw_lines(wxGraphicsContext& gc, const ChartPicture& p) {
    for (const Polyline& line : p.lines) {
        // front() needs at least one point.
        if (line.points.empty()) continue;
        wxGraphicsPath path = gc.CreatePath();
        path.MoveToPoint(line.points.front().first, line.points.front().second);
        for (const auto& [x, y] : line.points) path.AddLineToPoint(x, y);
        gc.SetPen(line_pen(line.colour, line.dashed));
        gc.StrokePath(path);
        if (!line.markers) continue;
        // The months ahead have hollow marks: nothing is written there yet. A
        // dashed line starts at the last written month, which keeps its own.
        gc.SetBrush(line.dashed ? *wxWHITE_BRUSH : wxBrush(colour_of(line.colour)));
        // The marks need a pen of their own, as the line's may be dashed: a solid ring in the
        // line's colour, or a thin white rim around a filled mark.
        gc.SetPen(line.dashed ? wxPen(colour_of(line.colour), 2) : wxPen(*wxWHITE, 1));
        for (size_t i = line.dashed ? 1 : 0; i < line.points.size(); ++i)
            gc.DrawEllipse(line.points[i].first - 4, line.points[i].second - 4, 8, 8);
    }
}

// One row of swatches and names, centred under the plot.
void draw_legend(wxGraphicsContext& gc, const ChartPicture& p, CanvasSize size,
                 const TextMetrics& metrics) {
    if (p.legend.empty()) return;
    double total = 0;
    const double h = metrics.height;
    std::vector<double> widths;
    for (const LegendItem& item : p.legend) {
        widths.push_back(metrics.width(item.label));
        // Swatch 18, gap 6, label, gap 20: two labels 40 wide take 84 each, 168 in all, so on a
        // canvas 600 wide the row starts at 216 and its second item at 300. The drawing loop must
        // advance by the same sum.
        total += 18 + 6 + widths.back() + 20;
    }
    double x = (size.width - total) / 2;
    const double y = size.height - h - 8;
    for (size_t i = 0; i < p.legend.size(); ++i) {
        const LegendItem& item = p.legend[i];
        gc.SetPen(item.line ? line_pen(item.colour, item.dashed) : *wxTRANSPARENT_PEN);
        gc.SetBrush(wxBrush(colour_of(item.colour)));
        if (item.line) {
            gc.StrokeLine(x, y + h / 2, x + 18, y + h / 2);
        } else {
            gc.DrawRectangle(x, y + h / 2 - 6, 18, 12);
        }
        gc.DrawText(to_wx(item.label), x + 24, y);
        x += 18 + 6 + widths[i] + 20;
    }
}

void draw_hovered(wxGraphicsContext& gc, const ChartPicture& p, int hovered) {
    // Checked while still signed, since -1 cast to size_t would be a huge index. A number beyond
    // this picture's spots draws nothing either.
    if (hovered < 0 || hovered >= static_cast<int>(p.spots.size())) return;
    const PlotBox& b = p.spots[static_cast<size_t>(hovered)].box;
    gc.SetBrush(wxBrush(wxColour(0, 0, 0, 28)));
    gc.SetPen(wxPen(wxColour(0, 0, 0, 120), 1));
    gc.DrawRectangle(b.x, b.y, b.w, b.h);
}

}  // namespace

// Widths are kept by text: laying out and drawing ask for the same ones.
TextMetrics text_metrics(wxGraphicsContext& gc, const wxFont& font) {
    gc.SetFont(font, kText);
    double w = 0, h = 0;
    // One sample, a kanji with a digit, gives the line height used for every text.
    gc.GetTextExtent(wxString::FromUTF8("月0"), &w, &h);
    // Shared, because copying the TextMetrics copies the lambda: all copies fill one cache. The
    // lambda holds gc by reference, so none may be called after gc is gone.
    auto known = std::make_shared<std::unordered_map<std::string, double>>();
    return {[&gc, known](const std::string& text) {
                const auto found = known->find(text);
                if (found != known->end()) return found->second;
                double width = 0, height = 0;
                gc.GetTextExtent(to_wx(text), &width, &height);
                known->emplace(text, width);
                return width;
            },
            h};
}

void paint_chart(wxGraphicsContext& gc, const wxFont& font, const TextMetrics& metrics,
                 const ChartPicture& p, CanvasSize size, int hovered) {
    gc.SetAntialiasMode(wxANTIALIAS_DEFAULT);
    gc.SetBrush(*wxWHITE_BRUSH);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.DrawRectangle(0, 0, size.width, size.height);
    gc.SetFont(font.Bold().Scaled(1.25f), kText);
    double title_width = 0, title_height = 0;
    // Measured directly, as the kept widths are for the plain font and not this larger bold one.
    gc.GetTextExtent(to_wx(p.title), &title_width, &title_height);
    gc.DrawText(to_wx(p.title), (size.width - title_width) / 2,
                8 + metrics.height * 0.8 - title_height / 2);
    // Back to the plain font before any draw_text: a width not yet kept is measured in whatever
    // font the context has then, and stays in the cache.
    gc.SetFont(font, kText);
    if (!p.message.empty()) {
        draw_text(gc, {size.width / 2, size.height / 2, p.message, PlacedText::Align::centre},
                  metrics);
        return;
    }
    draw_grid(gc, p);
    // Before the bars and lines, so that its grey tint darkens the background and grid but not the
    // figures.
    draw_hovered(gc, p, hovered);
    draw_bars(gc, p);
    draw_lines(gc, p);
    gc.SetFont(font, kText);
    for (const PlacedText& t : p.labels) draw_text(gc, t, metrics);
    draw_legend(gc, p, size, metrics);
}
