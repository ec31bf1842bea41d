// The three parts a chart adds to the package: the chart itself (DrawingML),
// the drawing that places it on its sheet, and the relationships that lead
// from the sheet to the drawing and from the drawing to the chart.
#pragma once

#include <string>

#include "workbook/chart_plan.h"
#include "workbook/xml_parts.h"

namespace workbook_detail {

inline constexpr const char* kDrawingContentType =
    "application/vnd.openxmlformats-officedocument.drawing+xml";
inline constexpr const char* kChartContentType =
    "application/vnd.openxmlformats-officedocument.drawingml.chart+xml";
inline constexpr const char* kRelationshipsContentType =
    "application/vnd.openxmlformats-package.relationships+xml";

// Why a chart cannot be written over the cells it names; empty when it can.
std::string chart_problem(const ChartPlan& chart);

// The chart part; its series refer to the cells of the sheet `sheet_name`.
std::string chart_xml(const ChartPlan& chart, const std::string& sheet_name,
                      const Vocabulary& vocabulary);
// The drawing part: one frame at the chart's cells, showing the chart that
// its relationship `chart_id` leads to.
std::string drawing_xml(const ChartPlan& chart, const std::string& chart_id,
                        const Vocabulary& vocabulary);
// A relationships part with one relationship.
std::string one_relationship_xml(const std::string& id, const std::string& type,
                                 const std::string& target);

// 'Sheet name'!$B$4:$B$15: quoted, a quote inside doubled.
std::string cell_range(const std::string& sheet_name, int column, int first_row, int last_row);

}  // namespace workbook_detail
