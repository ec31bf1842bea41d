// chart_bench BOOKDIR [--runs N]
//
// The charts on a big book (make_book's 1,000,000 entries), each beside the
// lower bound of its goal measured in the same run: a chart chosen in the
// real window, its figures read and the chart painted, against the plain
// sqlite3 statements that give its sums; the chart's export against the
// export of a sheet of the same cells without a chart. Run it under Xvfb
// (scripts/bench does). The book is only read; the workbook exports go to
// fresh workbooks in BOOKDIR.
#include <sqlite3.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "bench_sql.h"
#include "bench_timing.h"
#include "book/chart_sheets.h"
#include "store/TallendoSQL.h"
#include "store/book_files.h"
#include "store/store_sql.h"
#include "ui_support/program_setup.h"
#include "windows/tallendo_frm_reportchart.h"
#include "windows/tallendo_main_form.h"
#include "workbook/workbook.h"

namespace {

void settle() {
    for (int i = 0; i < 20; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}

class BenchChart : public TallendofrmReportChart {
  public:
    using TallendofrmReportChart::cmb_nendo;
    using TallendofrmReportChart::cmb_sisan;
    using TallendofrmReportChart::pnl_chart;
    using TallendofrmReportChart::rbb_chart_kind;
    using TallendofrmReportChart::TallendofrmReportChart;
};

struct Figure {
    Figure(std::string n, std::string b) : name(std::move(n)), bound_name(std::move(b)) {}
    std::string name, bound_name;
    std::vector<double> measured, bound;
    double goal = 1.5;
    double constant = 0;  // allowed beyond goal × bound, in ms
};

void print(const std::vector<Figure>& figures) {
    std::printf("| figure | median ms | lower bound | bound median ms | ratio | goal |\n");
    std::printf("|---|---:|---|---:|---:|---|\n");
    for (const Figure& f : figures) {
        const double m = median(f.measured), b = median(f.bound);
        if (f.goal == 0) {
            std::printf("| %s | %.1f | %s | | | |\n", f.name.c_str(), m, f.bound_name.c_str());
            continue;
        }
        const bool met = m <= f.goal * b + f.constant;
        std::printf("| %s | %.1f | %s | %.1f | %.2f | <= %.1fx%s (%s) |\n", f.name.c_str(), m,
                    f.bound_name.c_str(), b, b > 0 ? m / b : 0, f.goal,
                    f.constant > 0
                        ? (" + " + std::to_string(static_cast<int>(f.constant)) + " ms").c_str()
                        : "",
                    met ? "met" : "missed");
    }
}

// Chooses the chart `kind` as the user does and waits for its painting;
// the time of the whole, and of the painting alone in `painting`.
double draw_chart(BenchChart& w, int kind, double& painting) {
    const auto t0 = Clock::now();
    w.rbb_chart_kind->SetSelection(kind);
    wxCommandEvent ev(wxEVT_RADIOBOX, w.rbb_chart_kind->GetId());
    ev.SetInt(kind);
    ev.SetEventObject(w.rbb_chart_kind);
    w.rbb_chart_kind->HandleWindowEvent(ev);
    const auto t1 = Clock::now();
    w.pnl_chart->Update();
    painting = ms_since(t1);
    return ms_since(t0);
}

// The history's sheet without its chart: the same cells, through the same path.
ReportSheet cells_only(const AssetHistory& f) {
    return {false, [f](Workbook& w) {
                set_column_widths(w, {{"A", 12}, {"B", 16}});
                w.write_text(1, 1, asset_history_title(f));
                write_row_texts(w, 3, {"月末", "残高"});
                for (size_t i = 0; i < f.points.size(); ++i) {
                    const MonthEnd& p = f.points[i];
                    w.write_text(1, 4 + static_cast<int>(i),
                                 std::to_string(p.year) + "年" + std::to_string(p.month) + "月");
                    w.write_integer(2, 4 + static_cast<int>(i), p.balance);
                }
            }};
}

double export_into_fresh_workbook(const ReportSheet& sheet) {
    std::filesystem::remove(kWorkbookPath);
    create_empty_workbook(kWorkbookPath);
    const auto t0 = Clock::now();
    export_report({"推移", BlankSheetName::refused, [](const std::string&) { return false; }},
                  sheet);
    return ms_since(t0);
}

// One run's times: each chart chosen (with its painting apart), the bounds
// beside them, and the history's export with and without its chart.
struct ChartRun {
    double monthly, monthly_paint, monthly_bound;
    double spending, spending_paint, spending_bound;
    double history, history_paint, history_bound;
    double exported, exported_bound;
};

double time_year_sums(sqlite3* db, int64_t year) {
    const auto t0 = Clock::now();
    step_all(db, store_sql::kSelectYearSums, {year, 1});
    step_all(db, store_sql::kSelectYearSums, {year, 2});
    return ms_since(t0);
}

ChartRun time_charts(BenchChart& w, TallendoForm& main_form, sqlite3* db, int64_t year) {
    ChartRun r{};
    r.monthly = draw_chart(w, TallendofrmReportChart::monthly, r.monthly_paint);
    r.monthly_bound = time_year_sums(db, year);
    r.spending = draw_chart(w, TallendofrmReportChart::spending, r.spending_paint);
    r.spending_bound = time_year_sums(db, year);
    r.history = draw_chart(w, TallendofrmReportChart::history, r.history_paint);
    const auto t0 = Clock::now();
    step_all(db, store_sql::kSelectMonthChanges);
    r.history_bound = ms_since(t0);
    const AssetHistory figures = read_asset_history(*main_form.tallendosql, std::nullopt);
    r.exported = export_into_fresh_workbook(asset_history_sheet(figures));
    r.exported_bound = export_into_fresh_workbook(cells_only(figures));
    return r;
}

// The figures of the table, in the order they are printed.
struct ChartFigures {
    explicit ChartFigures(int64_t year)
        : monthly{"月別の収支 (" + std::to_string(year) + "): chosen, figures read",
                  "the two GROUP BY statements through sqlite3"},
          spending{"費目別の支出 (" + std::to_string(year) + "): chosen, figures read",
                   "the two GROUP BY statements through sqlite3"} {
        exported.constant = 20;
        painting.goal = 0;
    }
    Figure monthly, spending;
    Figure history{"資産の推移, all assets over all years: read and drawn",
                   "its monthly sums' statement through sqlite3"};
    Figure exported{"export of 資産の推移 (all assets) with its chart",
                    "export of a sheet of the same cells without a chart"};
    Figure painting{"then the chart painted, median of the three", "(none)"};

    // A chart's own figures leave out its painting, which has a row of its own.
    void add(const ChartRun& r) {
        painting.measured.insert(painting.measured.end(),
                                 {r.monthly_paint, r.spending_paint, r.history_paint});
        monthly.measured.push_back(r.monthly - r.monthly_paint);
        monthly.bound.push_back(r.monthly_bound);
        spending.measured.push_back(r.spending - r.spending_paint);
        spending.bound.push_back(r.spending_bound);
        history.measured.push_back(r.history);
        history.bound.push_back(r.history_bound);
        exported.measured.push_back(r.exported);
        exported.bound.push_back(r.exported_bound);
    }
    void print_table() const { print({monthly, spending, history, exported, painting}); }
};

int run(int runs) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(kBookPath, &db, SQLITE_OPEN_READONLY, nullptr);
    auto* main_form = new TallendoForm(nullptr);
    main_form->Show();
    settle();
    main_form->Disable();
    auto* w = new BenchChart(main_form, *main_form);
    w->SetSize(1000, 700);
    w->Show();
    settle();
    const int64_t year = std::stoll(w->cmb_nendo->GetValue().utf8_string());
    ChartFigures figures(year);
    for (int i = 0; i <= runs; ++i) {
        const ChartRun r = time_charts(*w, *main_form, db, year);
        if (i > 0) figures.add(r);  // the first run warms up
    }
    std::printf("runs per figure: %d (after one warm-up)\n\n", runs);
    figures.print_table();
    w->Close();
    main_form->Destroy();
    settle();
    sqlite3_close(db);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: chart_bench BOOKDIR [--runs N]\n";
        return 2;
    }
    int runs = 7;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::atoi(argv[++i]);
    }
    if (chdir(argv[1]) != 0) {
        std::perror("chart_bench: chdir");
        return 1;
    }
    prepare_toolkit();
    wxApp::SetInstance(new wxApp());
    int wx_argc = 1;
    char* wx_argv[] = {argv[0], nullptr};
    if (!wxEntryStart(wx_argc, wx_argv) || !wxTheApp->CallOnInit()) return 1;
    wxLog::EnableLogging(false);
    prepare_program();
    const int rc = run(runs);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
