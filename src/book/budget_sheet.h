// The budget window's table as a sheet of the workbook: the expense
// categories' 予算 and 実績 under a native bar chart of the two, then every
// row of both pages as the window lists them.
#pragma once

#include <string>

#include "book/budget_table.h"
#include "book/report_export.h"

// "2021年7月の予算", "2021年度の予算": the sheet's name when its field is blank.
std::string budget_sheet_title(const BudgetTable& table);
ReportSheet budget_sheet(const BudgetTable& table);
