// The charts as they are named, listed and exported: each chart's title, the
// bars of 費目別の支出 at either level, and each chart as a sheet holding its
// figures as a table with a native chart over the table's cells.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "book/chart_figures.h"
#include "book/report_export.h"

std::string monthly_balance_title(const MonthlyBalance& figures);
std::string asset_history_title(const AssetHistory& figures);

// The bars 費目別の支出 shows: the categories, or the subcategories of the
// category at `category` of the list.
struct SpendingBars {
    std::string title;
    std::string heading;  // "費目" or "項目"
    std::vector<Spending> bars;
    int64_t total = 0;
};
SpendingBars spending_bars(const CategoryExpenses& figures, std::optional<size_t> category);

// The name a sheet gets when its field is left blank: the chart's title,
// made usable as a sheet name.
std::string chart_sheet_name(const std::string& typed, const std::string& title);

ReportSheet monthly_balance_sheet(const MonthlyBalance& figures);
ReportSheet spending_sheet(const SpendingBars& figures);
ReportSheet asset_history_sheet(const AssetHistory& figures);
