// The budget table as a sheet of the workbook, written by the one export
// path and read back by openpyxl: the categories' table with the native bar
// chart of 予算 against 実績 over its cells, then both pages row by row.
#include "book/budget_sheet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "temp_book.h"
#include "text/kinds.h"
#include "workbook_check.h"

using ::testing::HasSubstr;

namespace {

// Works out the dependent figures from the four given ones. Without a budget, the remaining amount
// and the percentage stay unset and over keeps its default.
BudgetFigures figures(std::optional<int64_t> budget, int64_t carried, int64_t actual,
                      bool derived = false) {
    BudgetFigures f;
    f.budget = budget;
    f.derived = derived;
    f.carried = carried;
    f.actual = actual;
    if (budget) {
        f.remaining = *budget + carried - actual;
        f.over = *f.remaining < 0;
        // The carried amount counts as available, so 3,000 of 5,000 + 1,000 is 50. Integer
        // division drops the fraction: 70,000 of 80,000 gives 87. A budget of 0 has no percentage.
        if (*budget > 0) f.used_percent = actual * 100 / (*budget + carried);
    }
    return f;
}

// 食費 over its derived budget, 住居 under its own; with start day 25.
BudgetTable july() {
    // Built by hand without a store, so the sheet is tested on known figures. The total adds the
    // categories alone, 11,000 + 80,000, without 外食.
    BudgetTable t;
    t.calendar = {25, 1};
    t.period = {{2021, 7}, false};
    t.months = {{2021, 7}};
    t.dates = dates_of(t.calendar, {2021, 7});
    t.budget_year = 2021;
    t.expense.kind = kind_sisyutu;
    t.expense.lines = {{10, "食費", true, false, figures(11000, 0, 12000, true)},
                       {11, "外食", false, true, figures(5000, 1000, 3000)},
                       {20, "住居", true, false, figures(80000, 0, 70000)}};
    t.expense.total = figures(91000, 0, 82000);
    t.income.kind = kind_syuunyuu;
    t.income.lines = {{30, "給与", true, false, figures(std::nullopt, 0, 200000)}};
    t.income.total = figures(std::nullopt, 0, 200000);
    return t;
}

TEST(BudgetSheet, IsTheTableWithABarChartOfBudgetAgainstActual) {
    TempBook book;
    WorkingDir here(book.dir());
    // The workbook already has openpyxl's own first sheet, which is why the script below looks at
    // the last one.
    python(book.dir(), "import openpyxl\nopenpyxl.Workbook().save('Tallendo.xlsx')\n");
    const BudgetTable t = july();
    EXPECT_EQ(budget_sheet_title(t), "2021年7月の予算");
    SheetRequest request;
    request.typed_name = budget_sheet_title(t);
    ASSERT_EQ(export_report(request, budget_sheet(t)).status, ExportOutcome::Status::written);
    // Skips rows without any value, so blank rows between the tables do not matter. The tuples are
    // as wide as the widest table, which gives the shorter rows their trailing None.
    const std::string out = python(book.dir(), R"PY(
import openpyxl
ws = openpyxl.load_workbook('Tallendo.xlsx').worksheets[-1]
print(ws.title)
for row in ws.iter_rows(values_only=True):
    if any(v is not None for v in row):
        print(row)
for chart in ws._charts:
    print(chart.tagname, chart.barDir)
    for s in chart.series:
        print(' ', s.tx.strRef.f, s.cat.strRef.f, s.val.numRef.f)
)PY");
    // The first table lists categories alone; 外食 appears in the second, indented by two full-width
    // spaces. A carried amount of 0 is left as an empty cell.
    EXPECT_THAT(out, HasSubstr("2021年7月の予算\n"
                               "('2021年7月の予算', None, None, None, None, None)\n"
                               "('6月25日\u301c7月24日', None, None, None, None, None)\n"
                               "('費目', '予算', '実績', '残り', '使った割合（％）', None)\n"
                               "('食費', 11000, 12000, -1000, 109, None)\n"
                               "('住居', 80000, 70000, 10000, 87, None)\n"
                               "('合計', 91000, 82000, 9000, 90, None)\n"
                               "('支出', None, None, None, None, None)\n"
                               "('費目/項目', '予算', '繰越', '実績', '残り', '使った割合（％）')\n"
                               "('食費', 11000, None, 12000, -1000, 109)\n"
                               "('\\u3000\\u3000外食', 5000, 1000, 3000, 3000, 50)\n"
                               "('住居', 80000, None, 70000, 10000, 87)\n"
                               "('合計', 91000, None, 82000, 9000, 90)\n"
                               "('収入', None, None, None, None, None)\n"));
    // A row without a budget shows its actual amount and leaves the other figures empty instead of
    // writing 0.
    EXPECT_THAT(out, HasSubstr("('給与', None, None, 200000, None, None)\n"));
    // Title, dates and headings fill rows 1 to 3, so the categories are rows 4 and 5. The total in
    // row 6 stays out of the chart, where it would dwarf the other bars.
    EXPECT_THAT(out, HasSubstr("barChart bar\n"
                               "  '2021年7月の予算'!$B$3 '2021年7月の予算'!$A$4:$A$5 "
                               "'2021年7月の予算'!$B$4:$B$5\n"
                               "  '2021年7月の予算'!$C$3 '2021年7月の予算'!$A$4:$A$5 "
                               "'2021年7月の予算'!$C$4:$C$5\n"));
}

}  // namespace
