// Each chart as a sheet of the workbook, written by the one export path and
// read back by openpyxl: the table of figures, and the chart's type, title
// and series over the table's cells, each line solid or dashed (the months
// ahead) with the points it holds.
#include "book/chart_sheets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "temp_book.h"
#include "workbook_check.h"

using ::testing::HasSubstr;

namespace {

// The script takes the last worksheet, so each export has to append its sheet for the right one to
// be read. Rows without a value are left out of the print, which is why the expected text shows no
// gap although the headings stand in row 3 of the sheet. For a line chart the cached points are
// printed too: idx counts from 0 within the series' range, and an empty cell gives no point.
const char* const kReadBack = R"PY(
import openpyxl
ws = openpyxl.load_workbook('Tallendo.xlsx').worksheets[-1]
print(ws.title)
for row in ws.iter_rows(values_only=True):
    if any(v is not None for v in row):
        print(row)
for chart in ws._charts:
    print('title', ''.join(r.t for p in chart.title.tx.rich.p for r in p.r))
    for kind in chart._charts:
        print(kind.tagname, getattr(kind, 'barDir', ''))
        for s in kind.series:
            print(' ', s.tx.strRef.f, s.cat.strRef.f, s.val.numRef.f)
            if kind.tagname == 'lineChart':
                line = s.spPr.ln
                print('   line', line.prstDash, 'over',
                      [(p.idx, p.v) for p in s.val.numRef.numCache.pt])
)PY";

// January nets 200000 - 70000 = 130000 and March 0 - 4600 = -4600, so a loss is drawn as well as a
// gain. The year's totals are written by hand, not summed here: 70000 + 4600 = 74600 spent and
// 125400 left. The expected rows count on the months not set here being 0.
MonthlyBalance months() {
    MonthlyBalance f;
    f.year = 2021;
    f.income[0] = 200000;
    f.expense[0] = 70000;
    f.expense[2] = 4600;
    for (int m = 0; m < 12; ++m) f.net[m] = f.income[m] - f.expense[m];
    f.year_totals = {200000, 74600, 125400};
    f.has_entries = true;
    return f;
}

// Three months across a year's end, one balance below zero. No months ahead are given, so the
// sheet is expected without the 見通し column and the chart with a single series.
AssetHistory history() {
    return {2, "財布", {{2020, 12, 10000}, {2021, 1, -500}, {2021, 2, 700}}};
}

// Two written months and two ahead.
AssetHistory ahead() {
    // With no asset given the title says 全資産. December's 1500 is expected in both columns: the
    // solid line ends at idx 1 and the dashed one starts there, so the two join.
    return {
        std::nullopt, "", {{2026, 11, 1000}, {2026, 12, 1500}}, {{2027, 1, 900}, {2027, 2, -100}}};
}

TEST(ChartSheets, EachChartIsItsTableWithANativeChartOverIt) {
    TempBook book;
    // export_report is handed no path, so the test works inside the book's folder, where the
    // script looks for Tallendo.xlsx.
    WorkingDir here(book.dir());
    python(book.dir(), "import openpyxl\nopenpyxl.Workbook().save('Tallendo.xlsx')\n");
    const SpendingBars bars{"2021年3月 費目別の支出", "費目", {{"食費", 4600, 100}}, 4600};
    // The expected texts are pieces of the printout: the rows 4月 to 11月 and the style of the 収支
    // line are not compared. The totals stay out of the charts, the months' ranges ending at row
    // 15 and the 年間合計 standing in row 16.
    const struct {
        const char* what;
        ReportSheet sheet;
        std::string title;
        std::vector<std::string> expected;
    } cases[] = {
        {"月別の収支",
         monthly_balance_sheet(months()),
         monthly_balance_title(months()),
         {"('2021年 月別の収支', None, None, None)\n('月', '収入', '支出', '収支')\n"
          "('1月', 200000, 70000, 130000)\n('2月', 0, 0, 0)\n('3月', 0, 4600, -4600)\n",
          "('12月', 0, 0, 0)\n('年間合計', 200000, 74600, 125400)\ntitle 2021年 月別の収支\n"
          "barChart col\n"
          "  '2021年 月別の収支'!$B$3 '2021年 月別の収支'!$A$4:$A$15 '2021年 "
          "月別の収支'!$B$4:$B$15\n"
          "  '2021年 月別の収支'!$C$3 '2021年 月別の収支'!$A$4:$A$15 '2021年 "
          "月別の収支'!$C$4:$C$15\n"
          "lineChart \n"
          "  '2021年 月別の収支'!$D$3 '2021年 月別の収支'!$A$4:$A$15 "
          "'2021年 月別の収支'!$D$4:$D$15\n"}},
        {"費目別の支出",
         spending_sheet(bars),
         bars.title,
         {"('費目', '支出', '割合（％）')\n('食費', 4600, 100)\n('合計', 4600, None)\n"
          "title 2021年3月 費目別の支出\nbarChart bar\n"
          "  '2021年3月 費目別の支出'!$B$3 '2021年3月 費目別の支出'!$A$4 "
          "'2021年3月 費目別の支出'!$B$4\n"}},
        {"資産の推移",
         asset_history_sheet(history()),
         asset_history_title(history()),
         {"('月末', '残高')\n('2020年12月', 10000)\n('2021年1月', -500)\n('2021年2月', 700)\n"
          "title 資産の推移（財布）\nlineChart \n"
          "  '資産の推移（財布）'!$B$3 '資産の推移（財布）'!$A$4:$A$6 "
          "'資産の推移（財布）'!$B$4:$B$6\n"}},
        // The months ahead under their own heading, the last written month
        // starting them; in the chart a dashed line going on from the solid.
        {"資産の推移 with the months ahead",
         asset_history_sheet(ahead()),
         asset_history_title(ahead()),
         {"('月末', '残高', '見通し')\n('2026年11月', 1000, None)\n('2026年12月', 1500, 1500)\n"
          "('2027年1月', None, 900)\n('2027年2月', None, -100)\n"
          "title 資産の推移（全資産）\nlineChart \n"
          "  '資産の推移（全資産）'!$B$3 '資産の推移（全資産）'!$A$4:$A$7 "
          "'資産の推移（全資産）'!$B$4:$B$7\n"
          "   line solid over [(0, 1000.0), (1, 1500.0)]\n"
          "  '資産の推移（全資産）'!$C$3 '資産の推移（全資産）'!$A$4:$A$7 "
          "'資産の推移（全資産）'!$C$4:$C$7\n"
          "   line dash over [(1, 1500.0), (2, 900.0), (3, -100.0)]\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The name typed is just a half-width and a full-width space, which counts as blank, so
        // chart_sheet_name falls back on the chart's title; the StartsWith below relies on that.
        const ExportOutcome outcome =
            export_report({chart_sheet_name(" \u3000", c.title), BlankSheetName::refused,
                           [](const std::string&) { return false; }},
                          c.sheet);
        EXPECT_EQ(outcome.status, ExportOutcome::Status::written) << outcome.message;
        const std::string out = python(book.dir(), kReadBack);
        EXPECT_THAT(out, ::testing::StartsWith(c.title + "\n"));
        for (const std::string& part : c.expected) EXPECT_THAT(out, HasSubstr(part));
    }
}

}  // namespace
