// The yearly category balance report: income and expense of every category
// and subcategory month by month for one year, with the income, expense and
// balance totals, laid out as the window's grid shows it and the sheet holds it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "book/report_export.h"
#include "store/TallendoCommons.h"

class TallendoSQL;

enum class YearlyRowKind { blank, category, subcategory, total };

struct YearlyRow {
    YearlyRowKind kind = YearlyRowKind::blank;
    std::string label;  // the first column; empty for none
    // Months 1 to 12, then the year; none where the cell stays empty.
    std::array<std::optional<int64_t>, 13> cells;
};

struct YearlyGrid {
    std::array<std::string, 14> column_labels;
    // The income block, a blank row, the income total, a blank row, the
    // expense block, a blank row, the expense total, a blank row, the
    // balance total.
    std::vector<YearlyRow> rows;
};

// One kind's side of the report: its categories and subcategories in display
// order (read_himoku_id_namae) and the year's sums of that kind
// (read_items_sum_kingaku_of_nen).
struct YearlyBlock {
    const std::vector<HimokuIdNamae>& triples;
    const std::vector<YearSums>& sums;
};

// The totals count every sum row, whether a block row shows it or not.
YearlyGrid yearly_grid(const YearlyBlock& income, const YearlyBlock& expense);

// The years that have entries, ascending: the years a report can be made of.
std::vector<int64_t> entry_years(TallendoSQL& store);
// The grid of `year` as the book holds it now: the categories and the
// year's sums read afresh. The yearly report and the charts both draw it.
YearlyGrid read_yearly_grid(TallendoSQL& store, int64_t year);

// The grid as a sheet: the column labels in row 1, then one row per grid row.
ReportSheet yearly_sheet(const YearlyGrid& grid);
