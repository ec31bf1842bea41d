// A chart over a new sheet's cells: what openpyxl reads of it (type, series
// references, titles, place), the new parts' names beside charts the
// workbook already has, and every part that was there kept byte for byte.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "workbook/workbook.h"
#include "workbook_test_support.h"

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Three months of income and expense with their net, and a bar-and-line
// chart over them beside the table.
ChartPlan monthly_chart() {
    ChartPlan c;
    c.title = "2024年 月別の収支";
    c.header_row = 3;
    c.first_row = 4;
    c.categories = {"1月", "2月", "3月"};
    c.series = {{ChartSeries::Kind::bar, 2, "収入", {300, 0, 250}, "0072B2"},
                {ChartSeries::Kind::bar, 3, "支出", {100, 50, 400}, "D55E00"},
                {ChartSeries::Kind::line, 4, "収支", {200, -50, -150}, "000000"}};
    c.from_column = 5;
    c.from_row = 1;
    c.to_column = 15;
    c.to_row = 20;
    return c;
}

void write_monthly(Workbook& book) {
    const ChartPlan c = monthly_chart();
    book.write_text(1, 3, "月");
    for (const ChartSeries& s : c.series) book.write_text(s.column, 3, s.title);
    for (size_t r = 0; r < c.categories.size(); ++r) {
        const int row = 4 + static_cast<int>(r);
        book.write_text(1, row, c.categories[r]);
        for (const ChartSeries& s : c.series) {
            book.write_integer(s.column, row, static_cast<int64_t>(s.values[r]));
        }
    }
    book.write_number(5, 4, 23.4);
    book.add_chart(c);
}

// The charts of every sheet as openpyxl reads them: the sheet, the place,
// the title, then each chart type with each series' title, labels and values.
const char* const kChartDump = R"PY(
import sys, openpyxl
def f(part, ref):
    return getattr(getattr(part, ref, None), 'f', None) if part else None
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    for chart in ws._charts:
        a = chart.anchor._from
        title = ''.join(r.t for p in chart.title.tx.rich.p for r in (p.r or [])) if chart.title else ''
        print('chart on %s at %d,%d: %s' % (ws.title, a.col, a.row, title))
        for kind in chart._charts:
            print(' ', kind.tagname, getattr(kind, 'barDir', ''))
            for s in kind.series:
                print('   ', f(s.tx, 'strRef'), f(s.cat, 'strRef'), f(s.val, 'numRef'))
ws = wb.worksheets[-1]
print('E4', repr(ws['E4'].value), 'B6', repr(ws['B6'].value))
)PY";

// A workbook openpyxl made with a chart of its own on its one sheet.
const char* const kWorkbookWithChart = R"PY(
import sys, openpyxl
from openpyxl.chart import BarChart, Reference
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Old'
for r in range(1, 4):
    ws.append([r, r * 10])
chart = BarChart()
chart.add_data(Reference(ws, min_col=2, min_row=1, max_row=3))
ws.add_chart(chart, 'D2')
wb.save(sys.argv[1])
)PY";

TEST(WorkbookChart, ReadsBackBesideWhatTheWorkbookHadAndKeepsItByteForByte) {
    TempFolder folder;
    make_fixtures(folder);
    run_python(folder, kWorkbookWithChart, {folder.file("charted.xlsx")});
    const struct {
        const char* file;
        std::set<std::string> may_change;
        std::string drawing, chart;  // the new parts
        const char* old_chart;       // openpyxl's reading of a chart already there
    } cases[] = {
        {"several.xlsx",
         {"[Content_Types].xml", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
          "docProps/app.xml"},
         "xl/drawings/drawing1.xml",
         "xl/charts/chart1.xml",
         ""},
        {"charted.xlsx",
         {"[Content_Types].xml", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
          "docProps/app.xml"},
         "xl/drawings/drawing2.xml",
         "xl/charts/chart2.xml",
         "chart on Old at 3,1: \n  barChart col\n    None None 'Old'!$B$1:$B$3\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = folder.file(c.file);
        const auto before = entry_hashes(folder, path);
        {
            Workbook book(path);
            book.add_sheet("it's 推移");
            write_monthly(book);
            book.save(path);
        }
        const std::string dump = run_python(folder, kChartDump, {path});
        EXPECT_THAT(dump, HasSubstr(c.old_chart));
        EXPECT_THAT(
            dump, HasSubstr("chart on it's 推移 at 5,1: 2024年 月別の収支\n"
                            "  barChart col\n"
                            "    'it''s 推移'!$B$3 'it''s 推移'!$A$4:$A$6 'it''s 推移'!$B$4:$B$6\n"
                            "    'it''s 推移'!$C$3 'it''s 推移'!$A$4:$A$6 'it''s 推移'!$C$4:$C$6\n"
                            "  lineChart \n"
                            "    'it''s 推移'!$D$3 'it''s 推移'!$A$4:$A$6 'it''s 推移'!$D$4:$D$6\n"
                            "E4 23.4 B6 250\n"));
        const auto after = entry_hashes(folder, path);
        for (const auto& [part, hash] : before) {
            if (!c.may_change.count(part)) {
                EXPECT_EQ(after.at(part), hash) << part;
            }
        }
        for (const std::string& part : {c.drawing, c.chart})
            EXPECT_EQ(after.count(part), 1u) << part;
        EXPECT_THAT(package_problems(folder, path), IsEmpty());
    }
}

// A chart whose cells or place make no sense is refused before anything is
// written, with a reason the window shows.
TEST(WorkbookChart, AChartOverCellsThatDoNotFitIsRefused) {
    TempFolder folder;
    make_fixtures(folder);
    const std::string path = folder.file("several.xlsx");
    const std::string bytes = file_bytes(path);
    const struct {
        const char* what;
        void (*spoil)(ChartPlan&);
        const char* reason;
    } cases[] = {
        {"no labels", [](ChartPlan& c) { c.categories.clear(); }, "グラフのセルの範囲"},
        {"a series short of values", [](ChartPlan& c) { c.series[1].values.pop_back(); },
         "グラフのセルの範囲"},
        {"labels above the titles", [](ChartPlan& c) { c.first_row = 2; }, "グラフのセルの範囲"},
        {"a place of no size", [](ChartPlan& c) { c.to_row = c.from_row; }, "グラフの位置"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChartPlan chart = monthly_chart();
        c.spoil(chart);
        Workbook book(path);
        book.add_sheet("推移");
        try {
            book.add_chart(chart);
            ADD_FAILURE() << "accepted";
        } catch (const WorkbookError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.reason));
        }
    }
    // A second chart on one sheet is refused as well.
    Workbook book(path);
    book.add_sheet("推移");
    book.add_chart(monthly_chart());
    EXPECT_THROW(book.add_chart(monthly_chart()), WorkbookError);
    EXPECT_EQ(file_bytes(path), bytes);
}

}  // namespace
