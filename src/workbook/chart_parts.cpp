/*
 * Builds the chart, drawing and relationships parts as pugixml trees and returns each as text.
 * chart_problem has to pass first, because chart_xml and drawing_xml do not check the plan
 * themselves. chart_xml goes through the series twice, bars and then lines, and writes for each
 * both references to the sheet's cells and a cached copy of their contents. The helpers append at
 * the end of their parent, and the schema fixes the order of the elements, so moving a call can
 * make a part invalid.
 */
#include "workbook/chart_parts.h"

#include <cmath>
#include <cstdio>

#include "workbook/sheet_writer.h"

namespace workbook_detail {
namespace {

// The limits of an xlsx sheet; column 16384 is XFD.
constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;
constexpr int kBarAxis = 111;  // the category axis' id; any two numbers serve
constexpr int kValueAxis = 222;

// DrawingML's namespaces in the workbook's own family.
struct DrawingNamespaces {
    // Only the URIs differ between strict and transitional files; the prefixes c, a and xdr are
    // the same in both.
    std::string chart, main, sheet_drawing;
    explicit DrawingNamespaces(const Vocabulary& v)
        : chart(v.strict ? "http://purl.oclc.org/ooxml/drawingml/chart"
                         : "http://schemas.openxmlformats.org/drawingml/2006/chart"),
          main(v.strict ? "http://purl.oclc.org/ooxml/drawingml/main"
                        : "http://schemas.openxmlformats.org/drawingml/2006/main"),
          sheet_drawing(v.strict ? "http://purl.oclc.org/ooxml/drawingml/spreadsheetDrawing"
                                 : "http://schemas.openxmlformats.org/drawingml/2006/"
                                   "spreadsheetDrawing") {}
};

pugi::xml_node add(pugi::xml_node parent, const char* name) {
    return parent.append_child(name);
}

// An element with a single val attribute, the commonest shape in a chart.
pugi::xml_node add_val(pugi::xml_node parent, const char* name, const char* value) {
    auto node = parent.append_child(name);
    node.append_attribute("val") = value;
    return node;
}

// A literal 0 matches int exactly, so it comes here and is not taken for a null pointer. pugixml
// copies the text before the temporary string goes.
pugi::xml_node add_val(pugi::xml_node parent, const char* name, int value) {
    return add_val(parent, name, std::to_string(value).c_str());
}

// The text goes in raw; pugixml escapes characters such as & and < on saving.
void add_text(pugi::xml_node parent, const char* name, const std::string& text) {
    add(parent, name).text().set(text.c_str());
}

// 17 significant digits bring back the same double when read: 1500 stays 1500, while 0.1 becomes
// 0.10000000000000001. The longest result has 24 characters, so the buffer holds it.
std::string number_text(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// The document owns its nodes, so the callers take handles only from the document they have
// received and keep it until it is saved.
pugi::xml_document new_document() {
    pugi::xml_document doc;
    auto declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    declaration.append_attribute("standalone") = "yes";
    return doc;
}

void add_solid_fill(pugi::xml_node parent, const std::string& colour) {
    add_val(add(parent, "a:solidFill"), "a:srgbClr", colour.c_str());
}

// The series' look: a filled bar, or a line with round markers or none.
void add_series_look(pugi::xml_node ser, const ChartSeries& s, bool markers) {
    auto shape = add(ser, "c:spPr");
    if (s.kind == ChartSeries::Kind::bar) {
        add_solid_fill(shape, s.colour);
        // The schema gives a bar series no marker, so the rest is for lines alone.
        return;
    }
    auto line = add(shape, "a:ln");
    // Line widths are in EMU, 12700 to the point: 2.25 * 12700 = 28575.
    line.append_attribute("w") = 28575;  // 2.25 points
    add_solid_fill(line, s.colour);
    if (s.dashed) add_val(line, "a:prstDash", "dash");
    auto marker = add(ser, "c:marker");
    // "none" is written out, because without it a program may choose markers of its own.
    add_val(marker, "c:symbol", markers ? "circle" : "none");
    if (markers) {
        add_val(marker, "c:size", 5);
        auto look = add(marker, "c:spPr");
        // White inside and an outline in the series' colour make the marker of a dashed line look
        // hollow.
        add_solid_fill(look, s.dashed ? "FFFFFF" : s.colour);
        if (s.dashed) add_solid_fill(add(look, "a:ln"), s.colour);
    }
}

void add_string_cache(pugi::xml_node ref, const std::vector<std::string>& texts) {
    auto cache = add(ref, "c:strCache");
    // The count stands before the points, and idx starts at 0: three texts give ptCount 3 and idx
    // 0, 1 and 2.
    add_val(cache, "c:ptCount", static_cast<int>(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i) {
        auto point = add(cache, "c:pt");
        point.append_attribute("idx") = static_cast<unsigned>(i);
        add_text(point, "c:v", texts[i]);
    }
}

void add_series_title(pugi::xml_node ser, const ChartPlan& c, const ChartSeries& s,
                      const std::string& sheet) {
    auto title = add(add(ser, "c:tx"), "c:strRef");
    // The same row twice makes cell_range name a single cell, such as 'S'!$C$3.
    add_text(title, "c:f", cell_range(sheet, s.column, c.header_row, c.header_row));
    add_string_cache(title, {s.title});
}

void add_series_cells(pugi::xml_node ser, const ChartPlan& c, const ChartSeries& s,
                      const std::string& sheet) {
    // The last row is inclusive: 12 categories from row 4 end at 4 + 12 - 1 = 15.
    const int last = c.first_row + static_cast<int>(c.categories.size()) - 1;
    auto labels = add(add(ser, "c:cat"), "c:strRef");
    add_text(labels, "c:f", cell_range(sheet, c.category_column, c.first_row, last));
    add_string_cache(labels, c.categories);
    auto values = add(add(ser, "c:val"), "c:numRef");
    add_text(values, "c:f", cell_range(sheet, s.column, c.first_row, last));
    auto cache = add(values, "c:numCache");
    add_text(cache, "c:formatCode", "General");
    // Empty cells are counted too, so that later points keep their places: 5, NaN, 7 gives ptCount
    // 3 with points at idx 0 and 2.
    add_val(cache, "c:ptCount", static_cast<int>(s.values.size()));
    for (size_t i = 0; i < s.values.size(); ++i) {
        if (std::isnan(s.values[i])) continue;  // an empty cell has no point
        auto point = add(cache, "c:pt");
        point.append_attribute("idx") = static_cast<unsigned>(i);
        add_text(point, "c:v", number_text(s.values[i]));
    }
}

// A series in the schema's order: idx, order, tx, spPr, marker or
// invertIfNegative, cat, val, smooth.
void add_series(pugi::xml_node type, const ChartPlan& c, size_t index, const std::string& sheet) {
    const ChartSeries& s = c.series[index];
    auto ser = add(type, "c:ser");
    // The index is the one in the whole plan and not within the chart type, which keeps it unique
    // across bars and lines: after two bars the first line gets 2.
    add_val(ser, "c:idx", static_cast<int>(index));
    add_val(ser, "c:order", static_cast<int>(index));
    add_series_title(ser, c, s, sheet);
    // Markers on every point of a long line would hide it.
    add_series_look(ser, s, c.categories.size() <= 24);
    // Keeps negative bars in the series' colour instead of an inverted fill.
    if (s.kind == ChartSeries::Kind::bar) add_val(ser, "c:invertIfNegative", 0);
    add_series_cells(ser, c, s, sheet);
    if (s.kind == ChartSeries::Kind::line) add_val(ser, "c:smooth", 0);
}

// One chart type of the plot area with the series of that kind; none when
// the chart has no such series. Both share the two axes.
void add_chart_type(pugi::xml_node plot, const ChartPlan& c, ChartSeries::Kind kind,
                    const std::string& sheet) {
    const bool bar = kind == ChartSeries::Kind::bar;
    pugi::xml_node type;
    for (size_t i = 0; i < c.series.size(); ++i) {
        if (c.series[i].kind != kind) continue;
        // The element is made at the first match, because its direction, grouping and colour
        // settings have to stand before the series.
        if (!type) {
            type = add(plot, bar ? "c:barChart" : "c:lineChart");
            if (bar) add_val(type, "c:barDir", c.bars_across ? "bar" : "col");
            add_val(type, "c:grouping", bar ? "clustered" : "standard");
            add_val(type, "c:varyColors", 0);
        }
        add_series(type, c, i, sheet);
    }
    if (!type) return;
    // The gap between categories is 60 percent of a bar's width. This and the elements below have
    // to follow the series.
    if (bar) add_val(type, "c:gapWidth", 60);
    // Allows markers for the whole line chart; a series can still turn its own off with "none".
    if (!bar) add_val(type, "c:marker", 1);
    // These ids tie the chart type to the axes written after it, so they must equal the axes' own
    // c:axId.
    add_val(type, "c:axId", kBarAxis);
    add_val(type, "c:axId", kValueAxis);
}

void add_axis_lines(pugi::xml_node axis, const char* colour) {
    auto line = add(add(axis, "c:spPr"), "a:ln");
    add_solid_fill(line, colour);
}

// The labels' axis: across the bottom, or down the left with the first
// label on top for bars across.
void add_category_axis(pugi::xml_node plot, const ChartPlan& c) {
    auto axis = add(plot, "c:catAx");
    add_val(axis, "c:axId", kBarAxis);
    // Horizontal bars start at the bottom by default; reversing the axis brings the first category
    // to the top.
    add_val(add(axis, "c:scaling"), "c:orientation", c.bars_across ? "maxMin" : "minMax");
    add_val(axis, "c:delete", 0);
    add_val(axis, "c:axPos", c.bars_across ? "l" : "b");
    add_val(axis, "c:majorTickMark", "none");
    add_val(axis, "c:minorTickMark", "none");
    // Keeps the labels at the edge of the plot, where bars below zero do not run over them.
    add_val(axis, "c:tickLblPos", "low");
    add_axis_lines(axis, "808080");
    add_val(axis, "c:crossAx", kValueAxis);
    add_val(axis, "c:crosses", "autoZero");
    add_val(axis, "c:auto", 1);
    add_val(axis, "c:lblAlgn", "ctr");
    add_val(axis, "c:lblOffset", 100);
    add_val(axis, "c:noMultiLvlLbl", 0);
}

// The amounts' axis, its labels grouped with commas and followed by 円.
void add_value_axis(pugi::xml_node plot, const ChartPlan& c) {
    auto axis = add(plot, "c:valAx");
    add_val(axis, "c:axId", kValueAxis);
    add_val(add(axis, "c:scaling"), "c:orientation", "minMax");
    add_val(axis, "c:delete", 0);
    add_val(axis, "c:axPos", c.bars_across ? "b" : "l");
    add_axis_lines(add(axis, "c:majorGridlines"), "D9D9D9");
    auto format = add(axis, "c:numFmt");
    // The unit is a quoted literal in the format: "#,##0" becomes #,##0"円", which shows 12345 as
    // 12,345円.
    format.append_attribute("formatCode") = (c.value_format + "\"円\"").c_str();
    // Without the link to the cells, the format above is used and not that of the source cells.
    format.append_attribute("sourceLinked") = 0;
    add_val(axis, "c:majorTickMark", "out");
    add_val(axis, "c:minorTickMark", "none");
    add_val(axis, "c:tickLblPos", "nextTo");
    add_axis_lines(axis, "808080");
    add_val(axis, "c:crossAx", kBarAxis);
    // With the labels reversed, the amounts stay along the bottom.
    add_val(axis, "c:crosses", c.bars_across ? "max" : "autoZero");
    // The value axis crosses between two categories, so the first and last bars are not cut in
    // half at the edges.
    add_val(axis, "c:crossBetween", "between");
}

void add_title(pugi::xml_node chart, const std::string& text) {
    auto rich = add(add(add(chart, "c:title"), "c:tx"), "c:rich");
    add(rich, "a:bodyPr");
    add(rich, "a:lstStyle");
    auto run = add(add(rich, "a:p"), "a:r");
    auto props = add(run, "a:rPr");
    props.append_attribute("lang") = "ja-JP";
    // Font sizes are in hundredths of a point, so this is 14 points.
    props.append_attribute("sz") = 1400;
    props.append_attribute("b") = 1;
    add_text(run, "a:t", text);
    // Only the inner text node is held, so the title is looked up again; overlay has to come after
    // its text. 0 keeps the title off the plot area.
    add_val(chart.child("c:title"), "c:overlay", 0);
}

}  // namespace

std::string chart_problem(const ChartPlan& c) {
    const int rows = static_cast<int>(c.categories.size());
    // The comparisons before the subtraction ensure first_row is at least 2, so it cannot
    // overflow. A first row of 1048575 leaves room for 1048576 - 1048575 + 1 = 2 categories.
    const bool cells_fit = c.category_column >= 1 && c.category_column <= kMaxColumn &&
                           c.header_row >= 1 && c.first_row > c.header_row &&
                           rows <= kMaxRow - c.first_row + 1;
    if (!cells_fit || rows == 0 || c.series.empty())
        return "グラフのセルの範囲が正しくありません。";
    for (const ChartSeries& s : c.series) {
        // The label and value ranges share their last row, so a series of another length would not
        // match its cells.
        if (s.column < 1 || s.column > kMaxColumn || s.values.size() != c.categories.size())
            return "グラフのセルの範囲が正しくありません。";
    }
    // Corners count from 0, so 16383 is the last column allowed here, while the cell columns above
    // go up to 16384. Equal corners would give a frame without width or height.
    if (c.from_column < 0 || c.from_row < 0 || c.to_column <= c.from_column ||
        c.to_row <= c.from_row || c.to_column >= kMaxColumn || c.to_row >= kMaxRow)
        return "グラフの位置が正しくありません。";
    return {};
}

std::string chart_xml(const ChartPlan& c, const std::string& sheet_name,
                      const Vocabulary& vocabulary) {
    const DrawingNamespaces ns(vocabulary);
    pugi::xml_document doc = new_document();
    auto space = add(doc, "c:chartSpace");
    space.append_attribute("xmlns:c") = ns.chart.c_str();
    space.append_attribute("xmlns:a") = ns.main.c_str();
    space.append_attribute("xmlns:r") = vocabulary.relationships_ns().c_str();
    add_val(space, "c:date1904", 0);
    add_val(space, "c:lang", "ja-JP");
    add_val(space, "c:roundedCorners", 0);
    auto chart = add(space, "c:chart");
    add_title(chart, c.title);
    add_val(chart, "c:autoTitleDeleted", 0);
    auto plot = add(chart, "c:plotArea");
    // An empty layout leaves the placing of the plot to the program.
    add(plot, "c:layout");
    // Bars go in first so that the lines are drawn over them. As chart_problem refuses a plan
    // without series, at least one of the two calls adds a chart type.
    add_chart_type(plot, c, ChartSeries::Kind::bar, sheet_name);
    add_chart_type(plot, c, ChartSeries::Kind::line, sheet_name);
    add_category_axis(plot, c);
    add_value_axis(plot, c);
    auto legend = add(chart, "c:legend");
    add_val(legend, "c:legendPos", "b");
    add_val(legend, "c:overlay", 0);
    // Cells in hidden rows or columns are left out of the chart.
    add_val(chart, "c:plotVisOnly", 1);
    // A point missing from the cache breaks the line instead of being drawn as zero.
    add_val(chart, "c:dispBlanksAs", "gap");
    return save_xml(doc);
}

std::string drawing_xml(const ChartPlan& c, const std::string& chart_id,
                        const Vocabulary& vocabulary) {
    const DrawingNamespaces ns(vocabulary);
    pugi::xml_document doc = new_document();
    auto root = add(doc, "xdr:wsDr");
    root.append_attribute("xmlns:xdr") = ns.sheet_drawing.c_str();
    root.append_attribute("xmlns:a") = ns.main.c_str();
    auto anchor = add(root, "xdr:twoCellAnchor");
    // With offsets of 0 each corner is the top left of its cell, so the end cell itself is not
    // covered: from 0, 0 to column 8, row 20 the frame spans A1 to H20.
    const auto corner = [&](const char* name, int column, int row) {
        auto at = add(anchor, name);
        add_text(at, "xdr:col", std::to_string(column));
        add_text(at, "xdr:colOff", "0");
        add_text(at, "xdr:row", std::to_string(row));
        add_text(at, "xdr:rowOff", "0");
    };
    corner("xdr:from", c.from_column, c.from_row);
    corner("xdr:to", c.to_column, c.to_row);
    auto frame = add(anchor, "xdr:graphicFrame");
    frame.append_attribute("macro") = "";
    auto names = add(frame, "xdr:nvGraphicFramePr");
    auto properties = add(names, "xdr:cNvPr");
    // The id has to be unique only within this drawing, which holds one frame.
    properties.append_attribute("id") = 2;
    properties.append_attribute("name") = "グラフ 1";
    add(names, "xdr:cNvGraphicFramePr");
    // The schema requires this transform, but the anchor's cells decide place and size, so zeros
    // will do.
    auto place = add(frame, "xdr:xfrm");
    auto offset = add(place, "a:off");
    offset.append_attribute("x") = 0;
    offset.append_attribute("y") = 0;
    auto extent = add(place, "a:ext");
    extent.append_attribute("cx") = 0;
    extent.append_attribute("cy") = 0;
    auto data = add(add(frame, "a:graphic"), "a:graphicData");
    // The URI tells the reader what kind of graphic follows, so it has to be the chart namespace
    // of the same family.
    data.append_attribute("uri") = ns.chart.c_str();
    auto chart = add(data, "c:chart");
    chart.append_attribute("xmlns:c") = ns.chart.c_str();
    chart.append_attribute("xmlns:r") = vocabulary.relationships_ns().c_str();
    // Has to equal the Id in the drawing's own relationships part, or the frame leads to no chart.
    chart.append_attribute("r:id") = chart_id.c_str();
    // Required at the end of an anchor, even when empty.
    add(anchor, "xdr:clientData");
    return save_xml(doc);
}

std::string one_relationship_xml(const std::string& id, const std::string& type,
                                 const std::string& target) {
    pugi::xml_document doc = new_document();
    auto root = add(doc, "Relationships");
    // This package namespace is the same for strict and transitional files; only the type passed
    // in differs between them.
    root.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/relationships";
    auto rel = add(root, "Relationship");
    rel.append_attribute("Id") = id.c_str();
    rel.append_attribute("Type") = type.c_str();
    rel.append_attribute("Target") = target.c_str();
    return save_xml(doc);
}

std::string cell_range(const std::string& sheet_name, int column, int first_row, int last_row) {
    std::string quoted = "'";
    // Going byte by byte is fine for UTF-8, where no byte of a longer character equals a quote.
    // A'B becomes 'A''B'!.
    for (char ch : sheet_name) {
        quoted += ch;
        if (ch == '\'') quoted += '\'';
    }
    quoted += "'!";
    const std::string letters = column_name(column);
    std::string range = quoted + "$" + letters + "$" + std::to_string(first_row);
    if (last_row != first_row) range += ":$" + letters + "$" + std::to_string(last_row);
    return range;
}

}  // namespace workbook_detail
