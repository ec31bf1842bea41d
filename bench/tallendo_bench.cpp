// tallendo_bench BOOKDIR [--runs N] [--memory]
//
// Measures the program's main paths with the real store and the real main
// window (run it under Xvfb; scripts/bench does), each beside the lower
// bound that SQLite and the toolkit set, measured in the same run. BOOKDIR
// holds a book written by make_book; the benchmark writes to it.
//
// With --memory it only opens the book, shows the biggest asset, runs the
// three big actions and prints the peak resident memory of the whole process
// at each step. --only start,biggest,deletion,categories,export,yearly,copy
// runs those measured paths alone; --only asset-window,category-window
// opens those windows without the other figures of their paths.
#include <sqlite3.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#define wxTEST_DIALOG_HOOK_CLASS wxTestingModalHook
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "bench_support.h"
#include "book/asset_ops.h"
#include "book/category_ops.h"
#include "forms/TallendoFormWithWXFB.h"
#include "store/TallendoSQL.h"
#include "store/book_backup.h"
#include "store/store_sql.h"
#include "ui_support/program_setup.h"
#include "windows/tallendo_frm_himoku.h"
#include "windows/tallendo_frm_reportbalance.h"
#include "windows/tallendo_frm_reportsisan.h"
#include "windows/tallendo_frm_setsisan.h"
#include "workbook/workbook.h"
#ifdef TALLENDO_BENCH_XLSXWRITER
#include <xlsxwriter.h>
#endif
#include "store/store_caches.h"
#include "windows/tallendo_main_form.h"

namespace {

// The main window with its widgets within reach of the benchmark.
class BenchForm : public TallendoForm {
  public:
    using frmMain::btnDataOk;
    using frmMain::cmbHimoku;
    using frmMain::rbtnBtype;
    using frmMain::rbtnDtype;
    using frmMain::tblItems;
    using frmMain::tblSisan;
    using frmMain::txtBikou;
    using frmMain::txtKingaku;
    using TallendoForm::history_;
    using TallendoForm::TallendoForm;
};

class BenchSetSisan : public TallendofrmSetSisan {
  public:
    using TallendofrmSetSisan::btn_setsisan_ok;
    using TallendofrmSetSisan::ltbl_sisan;
    using TallendofrmSetSisan::rbb_setsisan;
    using TallendofrmSetSisan::TallendofrmSetSisan;
};

class BenchHimoku : public TallendofrmHimoku {
  public:
    using TallendofrmHimoku::btn_set_himoku_ok;
    using TallendofrmHimoku::btn_set_koumoku_ok;
    using TallendofrmHimoku::cmb_koumoku_tougou;
    using TallendofrmHimoku::ltbl_himoku;
    using TallendofrmHimoku::ltbl_himoku_of_koumoku;
    using TallendofrmHimoku::ltbl_koumoku;
    using TallendofrmHimoku::ntbSetHimoku;
    using TallendofrmHimoku::rbb_set_himoku;
    using TallendofrmHimoku::rbb_set_koumoku;
    using TallendofrmHimoku::TallendofrmHimoku;
};

class BareSetHimoku : public frmSetHimoku {
  public:
    using frmSetHimoku::frmSetHimoku;
    using frmSetHimoku::ltbl_himoku;
};

class BenchReport : public TallendofrmReportSisan {
  public:
    using TallendofrmReportSisan::btn_export_sisansheet;
    using TallendofrmReportSisan::ltbl_report_sisan;
    using TallendofrmReportSisan::TallendofrmReportSisan;
    using TallendofrmReportSisan::txt_sheet_name;
};

class BenchBalance : public TallendofrmReportBalance {
  public:
    using TallendofrmReportBalance::cmb_nendo4report;
    using TallendofrmReportBalance::grd_nendo_report;
    using TallendofrmReportBalance::TallendofrmReportBalance;
};

class BareBalance : public frmReportBalance {
  public:
    using frmReportBalance::frmReportBalance;
    using frmReportBalance::grd_nendo_report;
};

class BareSetSisan : public frmSetSisan {
  public:
    using frmSetSisan::frmSetSisan;
    using frmSetSisan::ltbl_sisan;
};

class BareLayout : public frmMain {
  public:
    using frmMain::frmMain;
    using frmMain::tblSisan;
};

void send(wxWindow* w, wxEventType type) {
    wxCommandEvent ev(type, w->GetId());
    ev.SetEventObject(w);
    if (type == wxEVT_RADIOBOX) ev.SetInt(static_cast<wxRadioBox*>(w)->GetSelection());
    w->HandleWindowEvent(ev);
}

void select_row(wxListCtrl* list, long row) {
    list->SetItemState(row, 0, wxLIST_STATE_SELECTED);
    list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

// ---------------------------------------------------------------- plain sqlite3 lower bounds

struct Plain {
    sqlite3* db = nullptr;
    explicit Plain(const char* path) { sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr); }
    ~Plain() { sqlite3_close(db); }
    void exec(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    // Removes the rows with the highest Ids, by key (no scan).
    void delete_last_rows(int n) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "DELETE FROM Items WHERE Id > (SELECT MAX(Id) FROM Items) - ?", -1,
                           &st, nullptr);
        sqlite3_bind_int(st, 1, n);
        sqlite3_step(st);
        sqlite3_finalize(st);
    }
    // Steps a query, touching every column of every row.
    int64_t step_all(const char* sql, int64_t bind = -1) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        if (bind >= 0) sqlite3_bind_int64(st, 1, bind);
        int64_t acc = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0, n = sqlite3_column_count(st); c < n; ++c) {
                if (sqlite3_column_type(st, c) == SQLITE_TEXT) {
                    acc += sqlite3_column_bytes(st, c);
                } else {
                    acc += sqlite3_column_int64(st, c);
                }
            }
        }
        sqlite3_finalize(st);
        return acc;
    }
};

// ---------------------------------------------------------------- figures

struct Row {
    std::string name;
    Series measured;
    Series bound;
    std::string bound_name;
    std::string goal;
    std::string verdict;
    double max_ratio = 0;  // the goal as a ratio to the lower bound, where it is one
};

void print_table(const std::vector<Row>& rows) {
    std::printf(
        "| figure | median ms | min ms | max ms | lower bound | bound median ms | ratio | goal "
        "|\n");
    std::printf("|---|---:|---:|---:|---|---:|---:|---|\n");
    for (const Row& r : rows) {
        const double ratio = r.bound.median() > 0 ? r.measured.median() / r.bound.median() : 0;
        std::string verdict = r.verdict;
        if (r.max_ratio > 0) verdict = ratio <= r.max_ratio ? "(met)" : "(missed)";
        std::printf("| %s | %.1f | %.1f | %.1f | %s | %.1f | %.2f | %s %s |\n", r.name.c_str(),
                    r.measured.median(), r.measured.min(), r.measured.max(), r.bound_name.c_str(),
                    r.bound.median(), ratio, r.goal.c_str(), verdict.c_str());
    }
}

long peak_rss_kib() {
    return status_kib("VmHWM:");
}

int64_t first_integer(Plain& p, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(p.db, sql.c_str(), -1, &st, nullptr);
    int64_t v = -1;
    if (sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
}

// The generated book spreads expenses thinly over many subcategories. For the
// category figures one category is made to hold about 100,000 entries, all
// on its first subcategory: the entries of other categories' subcategories
// are booked onto it until the count is reached.
struct CategoryBook {
    int64_t category = 0;       // Himoku.Id of the category
    int64_t subcategory = 0;    // its first subcategory
    int64_t income_target = 0;  // an income subcategory to merge into
    int64_t entries = 0;
};

CategoryBook prepare_category_book(const char* path) {
    Plain p(path);
    CategoryBook b;
    b.category = first_integer(
        p, "SELECT Id FROM Himoku WHERE Ucount > 0 AND SyubetuNo = 1 AND Namae = '費目1'");
    b.subcategory =
        first_integer(p, "SELECT Id FROM Himoku WHERE Hno = " + std::to_string(b.category) +
                             " AND Ucount = 0 ORDER BY KVorder LIMIT 1");
    b.income_target = first_integer(p,
                                    "SELECT Id FROM Himoku WHERE Ucount = 0 AND SyubetuNo = 2 "
                                    "ORDER BY HVorder, KVorder LIMIT 1");
    std::vector<std::pair<int64_t, int64_t>> subs;  // (Id, entries) of other expense subcategories
    {
        sqlite3_stmt* st = nullptr;
        const std::string sql =
            "SELECT HimokuNo, count(*) FROM Items WHERE SyubetuNo = 1 AND HimokuNo IN"
            " (SELECT Id FROM Himoku WHERE Ucount = 0 AND Hno <> " +
            std::to_string(b.category) + ") GROUP BY HimokuNo ORDER BY HimokuNo";
        sqlite3_prepare_v2(p.db, sql.c_str(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            subs.emplace_back(sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1));
        sqlite3_finalize(st);
    }
    b.entries = first_integer(
        p, "SELECT count(*) FROM Items WHERE HimokuNo IN (SELECT Id FROM Himoku WHERE Hno = " +
               std::to_string(b.category) + ")");
    p.exec("BEGIN");
    for (const auto& [id, n] : subs) {
        if (b.entries >= 100000) break;
        p.exec(("UPDATE Items SET HimokuNo = " + std::to_string(b.subcategory) +
                " WHERE HimokuNo = " + std::to_string(id))
                   .c_str());
        b.entries += n;
    }
    p.exec("COMMIT");
    return b;
}

// Recomputes every asset's balance as the category operations do, through
// plain statements: the sums of each asset and an update.
void plain_recompute_balances(Plain& p) {
    std::vector<int64_t> assets;
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(p.db, "SELECT Id FROM Sisan", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) assets.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
    }
    for (int64_t a : assets) {
        p.step_all(store_sql::kBalanceSums.c_str(), a);
        p.exec(("UPDATE Sisan SET Zankin = 0 WHERE Id = " + std::to_string(a)).c_str());
    }
}

// The milliseconds `work` takes.
template <class Work>
double timed(Work&& work) {
    const auto t0 = Clock::now();
    work();
    return ms_since(t0);
}

// Keeps a run's pair of figures; the first run warms up and is not counted.
void keep(Row& r, int run, double measured, double bound) {
    if (run == 0) return;
    r.measured.v.push_back(measured);
    r.bound.v.push_back(bound);
}

// Shows a window and waits until its list has been painted.
void show_painted(wxWindow* w, wxListCtrl* list) {
    PaintWatch watch(list);
    watch.arm();
    w->Show();
    watch.wait();
}

BenchForm* shown_main_form() {
    auto* f = new BenchForm(nullptr);
    f->Show();
    settle();
    return f;
}

void close_main_form(BenchForm* f) {
    f->Destroy();
    settle();
}

void copy_over(const char* from, const char* to) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

// Exports the ledger of asset `id` through the asset report window, as the
// user does, into ./Tallendo.xlsx; returns the milliseconds of the press.
double export_ledger(BenchForm& main_form, int64_t id, const char* sheet) {
    main_form.Disable();
    auto* w = new BenchReport(&main_form, main_form);
    w->Show();
    settle();
    long row = -1;
    for (long r = 0; r < w->ltbl_report_sisan->GetItemCount(); ++r) {
        if (w->ltbl_report_sisan->GetItemText(r, 1) ==
            wxString::Format("%lld", static_cast<long long>(id)))
            row = r;
    }
    select_row(w->ltbl_report_sisan, row);
    w->txt_sheet_name->ChangeValue(sheet);
    settle();
    const double ms = timed([&] { send(w->btn_export_sisansheet, wxEVT_BUTTON); });
    w->Close();
    settle();
    return ms;
}

int64_t biggest_asset(Plain& p) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(p.db,
                       "SELECT SisanNo FROM Items GROUP BY SisanNo ORDER BY count(*) DESC LIMIT 1",
                       -1, &st, nullptr);
    int64_t id = 1;
    if (sqlite3_step(st) == SQLITE_ROW) id = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return id;
}

long row_of_asset(BenchForm& f, int64_t id) {
    const auto& assets = StoreCaches(*f.tallendosql).SisanTblValues;
    for (size_t i = 0; i < assets.size(); ++i) {
        if (assets[i].Id == id) return static_cast<long>(i);
    }
    return 0;
}

const char* goal_met(double mb) {
    return mb < 150 ? "met" : "missed";
}

// ---------------------------------------------------------------- --memory

void print_list_memory(BenchForm* f, int64_t big) {
    const long before = peak_rss_kib();
    {
        PaintWatch watch(f->tblItems);
        watch.arm();
        select_row(f->tblSisan, row_of_asset(*f, big));
        watch.wait();
        settle();
    }
    const double peak_mb = peak_rss_kib() / 1024.0;
    std::printf(
        "peak resident memory: %.1f MB with the main window shown, %.1f MB with %zu entries listed"
        " (goal < 150 MB: %s)\n",
        before / 1024.0, peak_mb, StoreCaches(*f->tallendosql).ItemsTblValues.size(),
        goal_met(peak_mb));
}

void print_export_memory(BenchForm* f, int64_t big) {
    std::filesystem::remove("Tallendo.xlsx");
    create_empty_workbook("Tallendo.xlsx");
    const double resident_mb = status_kib("VmRSS:") / 1024.0;
    export_ledger(*f, big, "ledger");
    const double export_mb = peak_rss_kib() / 1024.0;
    std::printf(
        "peak resident memory with that ledger exported to the workbook: %.1f MB, from %.1f MB "
        "resident before the export (goal < 150 MB: %s)\n",
        export_mb, resident_mb, goal_met(export_mb));
    std::filesystem::remove("Tallendo.xlsx");
}

// The biggest deletion holds every page it changes until its commit.
void print_deletion_memory(BenchForm* f, int64_t big) {
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    const double before_delete_mb = status_kib("VmRSS:") / 1024.0;
    delete_asset(*f->tallendosql, big);
    const double delete_mb = peak_rss_kib() / 1024.0;
    std::printf(
        "peak resident memory while the biggest asset is deleted: %.1f MB, from %.1f MB "
        "resident before the deletion (goal < 150 MB: %s)\n",
        delete_mb, before_delete_mb, goal_met(delete_mb));
}

// Two more of the biggest assets deleted after the first, then all three
// undone in turn: the history keeps its older steps in a temporary file, so
// the peak stays near one deletion's.
void print_three_deletions_memory(BenchForm* f, Plain& plain) {
    std::vector<int64_t> next;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(plain.db,
                       "SELECT SisanNo FROM Items GROUP BY SisanNo ORDER BY count(*) DESC LIMIT 2",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) next.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    for (int64_t id : next) delete_asset(*f->tallendosql, id);
    const double three_mb = peak_rss_kib() / 1024.0;
    const double after_mb = status_kib("VmRSS:") / 1024.0;
    int undone = 0;
    while (undone < 3 && f->history_.can_undo() &&
           f->history_.undo() == UndoHistory::Outcome::done) {
        ++undone;
    }
    std::printf(
        "peak resident memory over three big deletions in a row: %.1f MB, %.1f MB resident "
        "after them (goal < 150 MB: %s); %d undone in turn, peak then %.1f MB\n",
        three_mb, after_mb, goal_met(three_mb), undone, peak_rss_kib() / 1024.0);
}

// ---------------------------------------------------------------- the workbook export

// A workbook holding five sheets of 100,000 rows.
void write_five_sheet_workbook() {
    std::filesystem::remove("five.xlsx");
    create_empty_workbook("five.xlsx");
    Workbook five("five.xlsx");
    for (int k = 1; k <= 5; ++k) {
        five.add_sheet("data" + std::to_string(k));
        for (int row = 1; row <= 100000; ++row) {
            for (int c = 1; c <= 7; ++c) five.write_integer(c, row, row * 10 + c);
        }
    }
    five.save("five.xlsx");
}

// What the export's lower bound writes: the asset's ledger as the program has it.
struct Ledger {
    rcdSisan sisan;  // a copy: closing the report window reads the assets again
    std::vector<rcdItems> entries;
    const std::unordered_map<int64_t, rcdHimoku>& names;
};

Ledger ledger_of(BenchForm& f, int64_t id) {
    Ledger l{StoreCaches(*f.tallendosql).SisanTblDict.at(id),
             {},
             StoreCaches(*f.tallendosql).HimokuTblDict};
    f.tallendosql->visit_items_of_asset(id, l.sisan.Namae,
                                        [&](const rcdItems& e) { l.entries.push_back(e); });
    return l;
}

#ifdef TALLENDO_BENCH_XLSXWRITER
void write_ledger_head(lxw_workbook* wb, lxw_worksheet* ws, const Ledger& l) {
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy/m/d");
    worksheet_write_string(ws, 0, 3, (l.sisan.Namae + "の収支明細").c_str(), nullptr);
    lxw_datetime today = {2025, 12, 31, 0, 0, 0};
    worksheet_write_datetime(ws, 0, 6, &today, date);
    const char* headings[] = {"年", "月", "日", "　費目", "　収入", "　支出", "　残金"};
    for (int c = 0; c < 7; ++c)
        worksheet_write_string(ws, 2, static_cast<lxw_col_t>(c), headings[c], nullptr);
}

void write_ledger_rows(lxw_worksheet* ws, const Ledger& l) {
    int64_t running = l.sisan.SyokiKingaku;
    lxw_row_t row = 3;
    for (const rcdItems& e : l.entries) {
        const auto h = e.HimokuNo ? l.names.find(*e.HimokuNo) : l.names.end();
        const std::string label = h == l.names.end() ? std::string("???") : h->second.Namae;
        running = wrapping_balance_after(running, e.SyubetuNo, e.Kingaku);
        worksheet_write_number(ws, row, 0, static_cast<double>(e.Nen), nullptr);
        worksheet_write_number(ws, row, 1, static_cast<double>(e.Tuki), nullptr);
        worksheet_write_number(ws, row, 2, static_cast<double>(e.Hi), nullptr);
        worksheet_write_string(ws, row, 3, label.c_str(), nullptr);
        worksheet_write_number(ws, row, adds_to_balance(e.SyubetuNo) ? 4 : 5,
                               static_cast<double>(e.Kingaku), nullptr);
        worksheet_write_number(ws, row, 6, static_cast<double>(running), nullptr);
        ++row;
    }
}
#endif

// libxlsxwriter writing the same cells to a new file in its constant-memory
// mode; 0 where it is not installed.
double time_xlsxwriter_ledger([[maybe_unused]] const Ledger& l) {
#ifdef TALLENDO_BENCH_XLSXWRITER
    return timed([&] {
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE;
        lxw_workbook* wb = workbook_new_opt("bound.xlsx", &options);
        lxw_worksheet* ws = workbook_add_worksheet(wb, "ledger");
        write_ledger_head(wb, ws, l);
        write_ledger_rows(ws, l);
        workbook_close(wb);
    });
#else
    return 0;
#endif
}

// One run's figures: the export into an empty workbook and into the
// five-sheet one, a plain copy of that workbook, and the lower bound.
struct ExportRun {
    double empty, five, copy, bound;
};

ExportRun time_exports(BenchForm& main_form, int64_t big, const Ledger& ledger) {
    ExportRun e{};
    std::filesystem::remove("Tallendo.xlsx");
    create_empty_workbook("Tallendo.xlsx");
    e.empty = export_ledger(main_form, big, "ledger");
    copy_over("five.xlsx", "Tallendo.xlsx");
    e.five = export_ledger(main_form, big, "ledger");
    e.copy = timed([] { copy_over("five.xlsx", "five-copy.xlsx"); });
    e.bound = time_xlsxwriter_ledger(ledger);
    return e;
}

// The two exports of a run are next to each other, so their difference is
// spared most of what slows or speeds up a whole run.
void print_five_sheets_added(const Series& added, const Series& copies) {
    std::printf(
        "what five 100,000-row sheets add to the export, paired in each run: median %.1f ms "
        "(min %.1f, max %.1f); 1.2x the plain copy of that workbook: median %.1f ms\n",
        added.median(), added.min(), added.max(), 1.2 * copies.median());
}

// The ledger of the biggest asset exported to the workbook, beside
// libxlsxwriter writing the same cells, and the same export into a workbook
// that already holds much.
void bench_workbook_export(std::vector<Row>& rows, int64_t big, int runs) {
    Row r{"export the ledger of the biggest asset to an empty workbook",
          {},
          {},
          "libxlsxwriter, constant memory, same cells",
          "<= 1.5x the bound",
          "",
          1.5};
    Row r5{"the same export into a workbook of five 100,000-row sheets",   {}, {},
           "export to the empty workbook + 1.2x a plain copy of the file", "", ""};
    write_five_sheet_workbook();
    BenchForm* main_form = shown_main_form();
    const Ledger ledger = ledger_of(*main_form, big);
    Series copies;
    Series added;  // the export into five sheets less the one into none, per run
    for (int i = 0; i <= runs; ++i) {
        const ExportRun e = time_exports(*main_form, big, ledger);
        keep(r, i, e.empty, e.bound);
        keep(r5, i, e.five, e.empty + 1.2 * e.copy);
        if (i > 0) copies.v.push_back(e.copy);
        if (i > 0) added.v.push_back(e.five - e.empty);
    }
    print_five_sheets_added(added, copies);
    close_main_form(main_form);
    r.name += " (" + std::to_string(ledger.entries.size()) + " entries)";
#ifndef TALLENDO_BENCH_XLSXWRITER
    r.bound_name = "(libxlsxwriter not installed: no bound)";
    r.max_ratio = 0;
#endif
    r5.goal = "<= the bound";
    r5.verdict = r5.measured.median() <= r5.bound.median() ? "(met)" : "(missed)";
    rows.push_back(r);
    rows.push_back(r5);
    for (const char* file : {"five.xlsx", "five-copy.xlsx", "bound.xlsx", "Tallendo.xlsx"}) {
        std::filesystem::remove(file);
    }
}

// ---------------------------------------------------------------- the measured paths

// What every measured path works with, and the table its rows go into.
struct Bench {
    int runs;
    Plain& plain;  // the lower bounds' copy of the book
    int64_t big;   // the asset with the most entries
    std::vector<Row> rows;
};

double time_start_up() {
    BENCH_STRETCH_BEGIN();
    const auto t0 = Clock::now();
    auto* f = new BenchForm(nullptr);
    show_painted(f, f->tblSisan);
    const double ms = ms_since(t0);
    BENCH_STRETCH_END("start-up");
    close_main_form(f);
    return ms;
}

double time_bare_start_up() {
    BENCH_STRETCH_BEGIN();
    const auto t0 = Clock::now();
    {
        Plain p("Tallendo.db");
        p.step_all("SELECT * FROM Sisan");
        p.step_all("SELECT * FROM Himoku ORDER BY HVorder, KVorder");
    }
    auto* bare = new BareLayout(nullptr);
    show_painted(bare, bare->tblSisan);
    const double ms = ms_since(t0);
    BENCH_STRETCH_END("start-up bound");
    bare->Destroy();
    settle();
    return ms;
}

// Start-up: store construction and the main window shown and painted.
bool measure_start_up(Bench& b) {
    Row r{"start-up (store + main window shown)",
          {},
          {},
          "bare layout shown + sqlite3 reads of Sisan, Himoku",
          "<= 1.20x the bound",
          "",
          1.2};
    for (int i = 0; i <= b.runs; ++i) {
        const double a = time_start_up();
        keep(r, i, a, time_bare_start_up());
    }
    b.rows.push_back(r);
    return true;
}

// The main window that the paths on the biggest asset share: each goes on
// from where the one before left it.
struct MainSession {
    explicit MainSession(int64_t big)
        : f(shown_main_form()), items(f->tblItems), big_row(row_of_asset(*f, big)) {}
    ~MainSession() { close_main_form(f); }
    BenchForm* f;
    PaintWatch items;
    long big_row;
};

// Selecting the biggest asset until its list is drawn and painted. Another
// asset is shown first each time, so the list is read from the book.
double time_select_biggest(MainSession& m) {
    const long other_row = m.big_row == 0 ? 1 : 0;
    select_row(m.f->tblSisan, other_row);
    m.f->tblSisan->SetItemState(other_row, 0, wxLIST_STATE_SELECTED);
    settle();
    m.items.arm();
    const auto t0 = Clock::now();
    m.f->tblSisan->SetItemState(m.big_row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    m.items.wait();
    return ms_since(t0);
}

void measure_select_biggest(Bench& b, MainSession& m) {
    Row r{"select the biggest asset (list drawn + painted)",
          {},
          {},
          "sqlite3 steps the same SELECT",
          "<= 3x the bound",
          "",
          3.0};
    for (int i = 0; i <= b.runs; ++i) {
        const double a = time_select_biggest(m);
        keep(r, i, a,
             timed([&] { b.plain.step_all(store_sql::kSelectItemsOfAsset.c_str(), b.big); }));
    }
    r.name +=
        " (" + std::to_string(StoreCaches(*m.f->tallendosql).ItemsTblValues.size()) + " entries)";
    b.rows.push_back(r);
}

// The entry form's OK pressed until the entry list is painted again.
double time_entry_press(MainSession& m) {
    m.items.arm();
    BENCH_STRETCH_BEGIN();
    const auto t0 = Clock::now();
    send(m.f->btnDataOk, wxEVT_BUTTON);
    m.items.wait();
    const double ms = ms_since(t0);
    BENCH_STRETCH_END("entry press");
    settle();
    return ms;
}

void fill_new_expense(BenchForm* f) {
    f->rbtnDtype->SetSelection(0);
    send(f->rbtnDtype, wxEVT_RADIOBOX);
    f->rbtnBtype->SetSelection(0);
    send(f->rbtnBtype, wxEVT_RADIOBOX);
    f->cmbHimoku->SetSelection(0);
    f->txtKingaku->ChangeValue("1200");
    f->txtBikou->ChangeValue("bench");
    settle();
}

double time_plain_insert(Plain& plain) {
    const double ms = timed([&] {
        plain.exec("BEGIN");
        plain.exec(
            "INSERT INTO Items VALUES (NULL, '2025/12/31', 2025, 12, 31, 1, 1, 2, NULL, -1, 1, "
            "'bound')");
        plain.exec("COMMIT");
    });
    plain.delete_last_rows(1);
    return ms;
}

// A new expense through the entry form on that asset.
void measure_new_expense(Bench& b, MainSession& m) {
    Row r{"new expense on it (write, last-used, balance, both redraws)",
          {},
          {},
          "one INSERT in a transaction + sqlite3 steps the balance sums",
          "<= 1.30x the bound",
          "",
          1.3};
    fill_new_expense(m.f);
    for (int i = 0; i <= b.runs; ++i) {
        const double a = time_entry_press(m);
        BENCH_STRETCH_BEGIN();
        const double insert = time_plain_insert(b.plain);
        const double sums =
            timed([&] { b.plain.step_all(store_sql::kBalanceSums.c_str(), b.big); });
        BENCH_STRETCH_END("entry press bound");
        keep(r, i, a, insert + sums);
    }
    b.rows.push_back(r);
}

// The last transfer half in the list, so each run edits a fresh one; -1 if none.
long last_transfer_row(BenchForm* f) {
    const auto& items = StoreCaches(*f->tallendosql).ItemsTblValues;
    for (long k = static_cast<long>(items.size()) - 1; k >= 0; --k) {
        if (is_transfer_kind(items[k].SyubetuNo)) return k;
    }
    return -1;
}

void insert_plain_transfer(Plain& plain) {
    plain.exec(
        "INSERT INTO Items VALUES (NULL, '2025/12/31', 2025, 12, 31, 1, 3, NULL, 2, -1, 1, "
        "'bound')");
    plain.exec(
        "INSERT INTO Items VALUES (NULL, '2025/12/31', 2025, 12, 31, 2, 4, NULL, 1, -1, 1, "
        "'bound')");
}

// Two rows stand in for the removed pair, two more for the new one.
double time_plain_transfer_edit(Plain& plain) {
    plain.exec("BEGIN");
    insert_plain_transfer(plain);
    plain.exec("COMMIT");
    const double ms = timed([&] {
        plain.exec("BEGIN");
        plain.delete_last_rows(2);
        insert_plain_transfer(plain);
        plain.exec("COMMIT");
    });
    plain.delete_last_rows(2);
    return ms;
}

// An edited transfer between the biggest asset and another one.
void measure_transfer_edit(Bench& b, MainSession& m) {
    Row r{"edited transfer (update_2items) on it",     {}, {},
          "DELETE 2 + INSERT 2 rows in a transaction", "", ""};
    for (int i = 0; i <= b.runs; ++i) {
        const long row = last_transfer_row(m.f);
        if (row < 0) break;
        select_row(m.f->tblItems, row);
        m.f->rbtnDtype->SetSelection(1);
        send(m.f->rbtnDtype, wxEVT_RADIOBOX);
        m.f->txtKingaku->ChangeValue(wxString::Format("%d", 5000 + i));
        settle();
        const double a = time_entry_press(m);
        keep(r, i, a, time_plain_transfer_edit(b.plain));
    }
    b.rows.push_back(r);
}

double time_asset_window(BenchForm* f) {
    BENCH_STRETCH_BEGIN();
    const auto t0 = Clock::now();
    f->Disable();
    auto* w = new BenchSetSisan(f, *f);
    show_painted(w, w->ltbl_sisan);
    const double ms = ms_since(t0);
    BENCH_STRETCH_END("asset window");
    w->Close();
    settle();
    return ms;
}

double time_bare_asset_window(Plain& plain, BenchForm* f) {
    BENCH_STRETCH_BEGIN();
    const auto t0 = Clock::now();
    plain.step_all(store_sql::kSelectSisan.c_str());
    auto* bare = new BareSetSisan(f);
    show_painted(bare, bare->ltbl_sisan);
    const double ms = ms_since(t0);
    BENCH_STRETCH_END("asset window bound");
    bare->Destroy();
    settle();
    return ms;
}

// Opening the asset window over the main window, as the menu command does.
void measure_asset_window(Bench& b, MainSession& m) {
    Row r{"open the asset window", {}, {}, "bare layout shown + sqlite3 read of Sisan",
          "<= 1.20x the bound",    "", 1.2};
    for (int i = 0; i <= b.runs; ++i) {
        const double a = time_asset_window(m.f);
        keep(r, i, a, time_bare_asset_window(b.plain, m.f));
    }
    b.rows.push_back(r);
}

// The asset window alone, over the main window listing the biggest asset as
// in the path above.
bool measure_asset_window_alone(Bench& b) {
    MainSession m(b.big);
    time_select_biggest(m);
    measure_asset_window(b, m);
    return true;
}

bool measure_on_biggest_asset(Bench& b) {
    MainSession m(b.big);
    measure_select_biggest(b, m);
    measure_new_expense(b, m);
    measure_transfer_edit(b, m);
    measure_asset_window(b, m);
    return true;
}

// The biggest asset deleted in the asset window of a fresh copy in
// delete-run/; nothing when it could not be.
std::optional<double> time_asset_deletion(int64_t big) {
    if (chdir("delete-run") != 0) return std::nullopt;
    auto* main_form = new BenchForm(nullptr);
    main_form->Disable();
    auto* w = new BenchSetSisan(main_form, *main_form);
    w->Show();
    settle();
    select_row(w->ltbl_sisan, row_of_asset(*main_form, big));
    w->rbb_setsisan->SetSelection(2);
    send(w->rbb_setsisan, wxEVT_RADIOBOX);
    settle();
    const double ms = timed([&] {
        wxTEST_DIALOG(send(w->btn_setsisan_ok, wxEVT_BUTTON),
                      wxExpectModal<wxMessageDialog>(wxYES));
    });
    const bool deleted = StoreCaches(*main_form->tallendosql).SisanTblDict.count(big) == 0;
    w->Close();
    close_main_form(main_form);
    if (chdir("..") != 0 || !deleted) {
        std::cerr << "warning: the asset was not deleted\n";
        return std::nullopt;
    }
    return ms;
}

std::vector<int64_t> counterpart_assets(Plain& bound, int64_t big) {
    std::vector<int64_t> counterparts;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(bound.db, store_sql::kSelectCounterpartAssets.c_str(), -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, big);
    while (sqlite3_step(st) == SQLITE_ROW) counterparts.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    return counterparts;
}

void plain_delete_items_of_asset(Plain& bound, int64_t big) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(bound.db, store_sql::kDeleteItemsOfAsset.c_str(), -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, big);
    sqlite3_bind_int64(st, 2, big);
    sqlite3_step(st);
    sqlite3_finalize(st);
}

double time_plain_asset_deletion(int64_t big) {
    Plain bound("delete-bound.db");
    return timed([&] {
        bound.exec("BEGIN");
        const std::vector<int64_t> counterparts = counterpart_assets(bound, big);
        plain_delete_items_of_asset(bound, big);
        for (int64_t other : counterparts) {
            bound.step_all(store_sql::kBalanceSums.c_str(), other);
            const std::string update =
                "UPDATE Sisan SET Zankin = 0 WHERE Id = " + std::to_string(other);
            bound.exec(update.c_str());
        }
        const std::string remove = "DELETE FROM Sisan WHERE Id = " + std::to_string(big);
        bound.exec(remove.c_str());
        bound.exec("COMMIT");
    });
}

// Deleting the biggest asset with its entries and the other halves of its
// transfers. Each run works on fresh copies of the book: the asset window
// on one, the plain statements on the other.
bool measure_asset_deletion(Bench& b) {
    Row r{"delete the biggest asset in the asset window",
          {},
          {},
          "same DELETEs + balance sums in one transaction",
          "<= 1.10x the bound",
          "",
          1.1};
    std::filesystem::create_directories("delete-run");
    for (int i = 0; i <= b.runs; ++i) {
        copy_over("Tallendo.db", "delete-run/Tallendo.db");
        copy_over("Tallendo.db", "delete-bound.db");
        const std::optional<double> a = time_asset_deletion(b.big);
        if (!a) break;
        keep(r, i, *a, time_plain_asset_deletion(b.big));
    }
    std::filesystem::remove_all("delete-run");
    std::filesystem::remove("delete-bound.db");
    b.rows.push_back(r);
    return true;
}

// ---------------------------------------------------------------- the category window

// Fresh copies of the category book: one for the window, one for the bound.
void fresh_category_copies() {
    copy_over("categories.db", "category-run/Tallendo.db");
    copy_over("categories.db", "category-bound.db");
}

double time_category_window(BenchForm* main_form) {
    BENCH_STRETCH_BEGIN();
    const auto t0 = Clock::now();
    main_form->Disable();
    auto* w = new BenchHimoku(main_form, *main_form);
    show_painted(w, w->ltbl_himoku);
    const double ms = ms_since(t0);
    BENCH_STRETCH_END("category window");
    w->Close();
    settle();
    return ms;
}

double time_bare_category_window(BenchForm* main_form) {
    BENCH_STRETCH_BEGIN();
    const auto t0 = Clock::now();
    {
        Plain p("Tallendo.db");
        p.step_all(store_sql::kSelectHimoku.c_str());
    }
    auto* bare = new BareSetHimoku(main_form);
    show_painted(bare, bare->ltbl_himoku);
    const double ms = ms_since(t0);
    BENCH_STRETCH_END("category window bound");
    bare->Destroy();
    settle();
    return ms;
}

// Opening the category window over the main window; false when the run
// cannot go back to the book's folder.
bool measure_category_window(Bench& b) {
    Row r{"open the category window", {}, {}, "bare layout shown + sqlite3 read of Himoku",
          "<= 1.20x the bound",       "", 1.2};
    fresh_category_copies();
    if (chdir("category-run") == 0) {
        BenchForm* main_form = shown_main_form();
        for (int i = 0; i <= b.runs; ++i) {
            const double a = time_category_window(main_form);
            keep(r, i, a, time_bare_category_window(main_form));
        }
        close_main_form(main_form);
        if (chdir("..") != 0) return false;
    }
    b.rows.push_back(r);
    return true;
}

// Runs one operation of the category window on a fresh copy; `choose`
// selects and sets up, the press is what is measured.
double time_category_operation(const std::function<void(BenchHimoku&)>& choose,
                               bool subcategory_page) {
    if (chdir("category-run") != 0) return -1;
    auto* main_form = new BenchForm(nullptr);
    main_form->Disable();
    auto* w = new BenchHimoku(main_form, *main_form);
    w->Show();
    settle();
    choose(*w);
    settle();
    wxButton* ok = subcategory_page ? w->btn_set_koumoku_ok : w->btn_set_himoku_ok;
    const double ms = timed(
        [&] { wxTEST_DIALOG(send(ok, wxEVT_BUTTON), wxExpectModal<wxMessageDialog>(wxYES)); });
    w->Close();
    close_main_form(main_form);
    if (chdir("..") != 0) return -1;
    return ms;
}

long row_of_category(BenchHimoku& w, int64_t category) {
    for (long r = 0; r < w.ltbl_himoku->GetItemCount(); ++r) {
        if (w.ltbl_himoku->GetItemText(r, 1) ==
            wxString::Format("%lld", static_cast<long long>(category)))
            return r;
    }
    return 0L;
}

double time_plain_category_deletion(const CategoryBook& cb) {
    Plain bound("category-bound.db");
    const std::string hno = std::to_string(cb.category);
    return timed([&] {
        bound.exec("BEGIN");
        bound.exec(("DELETE FROM Items WHERE HimokuNo IN (SELECT Id FROM Himoku WHERE Hno = " +
                    hno + " AND Ucount = 0)")
                       .c_str());
        plain_recompute_balances(bound);
        bound.exec(("DELETE FROM Himoku WHERE Hno = " + hno).c_str());
        bound.exec("COMMIT");
    });
}

// Deleting that category: its entries, every balance, its rows, the renumbering.
void measure_category_deletion(Bench& b, const CategoryBook& cb) {
    Row r{"delete a category with " + std::to_string(cb.entries) + " entries",
          {},
          {},
          "same DELETEs + balance sums in one transaction",
          "<= 1.10x the bound",
          "",
          1.1};
    for (int i = 0; i <= b.runs; ++i) {
        fresh_category_copies();
        const double a = time_category_operation(
            [&](BenchHimoku& w) {
                select_row(w.ltbl_himoku, row_of_category(w, cb.category));
                w.rbb_set_himoku->SetSelection(1);
                send(w.rbb_set_himoku, wxEVT_RADIOBOX);
            },
            false);
        keep(r, i, a, time_plain_category_deletion(cb));
    }
    b.rows.push_back(r);
}

// The merge chosen on the subcategory page: the big subcategory into the
// income subcategory the bound uses, the first of its kind in display order.
void choose_merge_into_income(BenchHimoku& w, const CategoryBook& cb) {
    w.ntbSetHimoku->SetSelection(1);
    select_row(w.ltbl_himoku_of_koumoku, row_of_category(w, cb.category));
    select_row(w.ltbl_koumoku, 0);
    w.rbb_set_koumoku->SetSelection(4);
    send(w.rbb_set_koumoku, wxEVT_RADIOBOX);
    const int target = w.cmb_koumoku_tougou->FindString(wxString::FromUTF8("雑収入/その他"));
    w.cmb_koumoku_tougou->SetSelection(target);
}

double time_plain_merge(const CategoryBook& cb) {
    Plain bound("category-bound.db");
    return timed([&] {
        bound.exec("BEGIN");
        bound.exec(("UPDATE Items SET HimokuNo = " + std::to_string(cb.income_target) +
                    ", SyubetuNo = 2 WHERE HimokuNo = " + std::to_string(cb.subcategory))
                       .c_str());
        plain_recompute_balances(bound);
        bound.exec(("DELETE FROM Himoku WHERE Id = " + std::to_string(cb.subcategory)).c_str());
        bound.exec("COMMIT");
    });
}

// Merging its big subcategory into an income subcategory: the entries
// become income, every balance is recomputed.
void measure_subcategory_merge(Bench& b, const CategoryBook& cb) {
    Row r{"merge a subcategory with about " + std::to_string(cb.entries) + " entries into income",
          {},
          {},
          "same UPDATE + balance sums in one transaction",
          "<= 1.10x the bound",
          "",
          1.1};
    for (int i = 0; i <= b.runs; ++i) {
        fresh_category_copies();
        const double a =
            time_category_operation([&](BenchHimoku& w) { choose_merge_into_income(w, cb); }, true);
        keep(r, i, a, time_plain_merge(cb));
    }
    b.rows.push_back(r);
}

// The category figures work on a book in which one category holds about
// 100,000 entries on its first subcategory; each run on fresh copies.
bool measure_category_paths(Bench& b) {
    copy_over("Tallendo.db", "categories.db");
    const CategoryBook cb = prepare_category_book("categories.db");
    std::filesystem::create_directories("category-run");
    if (!measure_category_window(b)) return false;
    measure_category_deletion(b, cb);
    measure_subcategory_merge(b, cb);
    std::filesystem::remove_all("category-run");
    std::filesystem::remove("category-bound.db");
    std::filesystem::remove("categories.db");
    return true;
}

// The peak of one category action, run through the book layer on a fresh
// copy of the category book with the main window open over it, as in the
// category window.
void print_category_action_memory(const char* what,
                                  const std::function<void(TallendoSQL&)>& action) {
    fresh_category_copies();
    if (chdir("category-run") != 0) return;
    BenchForm* f = shown_main_form();
    std::ofstream("/proc/self/clear_refs") << "5";
    const double before_mb = status_kib("VmRSS:") / 1024.0;
    action(*f->tallendosql);
    const double peak_mb = peak_rss_kib() / 1024.0;
    std::printf(
        "peak resident memory while %s: %.1f MB, from %.1f MB resident before "
        "(goal < 150 MB: %s)\n",
        what, peak_mb, before_mb, goal_met(peak_mb));
    close_main_form(f);
    if (chdir("..") != 0) std::perror("tallendo_bench: chdir");
}

void print_category_memory() {
    copy_over("Tallendo.db", "categories.db");
    const CategoryBook cb = prepare_category_book("categories.db");
    std::filesystem::create_directories("category-run");
    const std::string entries = std::to_string(cb.entries);
    print_category_action_memory(("a category with " + entries + " entries is deleted").c_str(),
                                 [&](TallendoSQL& s) { delete_category(s, cb.category); });
    print_category_action_memory(
        ("a subcategory with about " + entries + " entries is merged into income").c_str(),
        [&](TallendoSQL& s) { merge_subcategory(s, cb.subcategory, cb.income_target); });
    std::filesystem::remove_all("category-run");
    std::filesystem::remove("category-bound.db");
    std::filesystem::remove("categories.db");
}

// The memory figures: the start, the biggest asset listed, its export, then
// the three big actions, each from its own start.
int run_memory() {
    Plain plain("Tallendo.db");
    const int64_t big = biggest_asset(plain);
    BenchForm* f = shown_main_form();
    print_list_memory(f, big);
    print_export_memory(f, big);
    print_deletion_memory(f, big);
    print_three_deletions_memory(f, plain);
    close_main_form(f);
    print_category_memory();
    return 0;
}

bool measure_category_window_alone(Bench& b) {
    copy_over("Tallendo.db", "categories.db");
    prepare_category_book("categories.db");
    std::filesystem::create_directories("category-run");
    const bool ok = measure_category_window(b);
    std::filesystem::remove_all("category-run");
    std::filesystem::remove("category-bound.db");
    std::filesystem::remove("categories.db");
    return ok;
}

bool measure_workbook_export(Bench& b) {
    bench_workbook_export(b.rows, b.big, b.runs);
    return true;
}

// ---------------------------------------------------------------- the yearly report

struct YearlyRun {
    double open, draw, paint;
};

// Opening the window, a year chosen and drawn, and the toolkit's painting
// of the filled grid apart.
YearlyRun time_yearly_window(BenchForm* main_form, const std::string& year) {
    YearlyRun y{};
    auto t0 = Clock::now();
    main_form->Disable();
    auto* w = new BenchBalance(main_form, *main_form);
    w->Show();
    settle();
    y.open = ms_since(t0);
    w->cmb_nendo4report->SetSelection(w->cmb_nendo4report->FindString(year));
    y.draw = timed([&] { send(w->cmb_nendo4report, wxEVT_COMBOBOX); });
    y.paint = timed([&] { w->grd_nendo_report->Update(); });
    w->Close();
    settle();
    return y;
}

double time_bare_yearly_window(Plain& plain, BenchForm* main_form) {
    const auto t0 = Clock::now();
    plain.step_all(store_sql::kSelectYears.c_str());
    plain.step_all(
        "SELECT Id, Namae, Ucount FROM Himoku WHERE SyubetuNo = 1 ORDER BY HVorder, KVorder");
    plain.step_all(
        "SELECT Id, Namae, Ucount FROM Himoku WHERE SyubetuNo = 2 ORDER BY HVorder, KVorder");
    auto* bare = new BareBalance(main_form);
    bare->Show();
    settle();
    const double ms = ms_since(t0);
    bare->Destroy();
    settle();
    return ms;
}

double time_plain_year_sums(Plain& plain, const std::string& year) {
    return timed([&] {
        for (int kind : {1, 2}) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(plain.db, store_sql::kSelectYearSums.c_str(), -1, &st, nullptr);
            sqlite3_bind_int64(st, 1, std::stoll(year));
            sqlite3_bind_int(st, 2, kind);
            while (sqlite3_step(st) == SQLITE_ROW) {
            }
            sqlite3_finalize(st);
        }
    });
}

// The yearly report: opening its window, and a year chosen and drawn.
bool measure_yearly_report(Bench& b) {
    Row open{"open the yearly report window",
             {},
             {},
             "bare layout shown + sqlite3 reads of the years and categories",
             "<= 1.5x the bound",
             "",
             1.5};
    Row draw{"choose a year in the yearly report (sums read, grid filled)",
             {},
             {},
             "the two GROUP BY statements through sqlite3",
             "<= 1.5x the bound",
             "",
             1.5};
    Row paint{"then the grid painted by the toolkit", {}, {}, "(none)", "", ""};
    BenchForm* main_form = shown_main_form();
    const std::string year = std::to_string(first_integer(
        b.plain, "SELECT Nen FROM Items GROUP BY Nen ORDER BY count(*) DESC LIMIT 1"));
    for (int i = 0; i <= b.runs; ++i) {
        const YearlyRun y = time_yearly_window(main_form, year);
        keep(open, i, y.open, time_bare_yearly_window(b.plain, main_form));
        keep(draw, i, y.draw, time_plain_year_sums(b.plain, year));
        if (i > 0) paint.measured.v.push_back(y.paint);
    }
    close_main_form(main_form);
    draw.name += " (" + year + ")";
    b.rows.push_back(open);
    b.rows.push_back(draw);
    b.rows.push_back(paint);
    return true;
}

// ---------------------------------------------------------------- the daily copy

// A new expense pressed once the copy of day `day` has taken a few steps.
double time_expense_during_copy(BenchForm* main_form, int day) {
    const std::filesystem::path here = std::filesystem::current_path();
    std::atomic<int> steps{0};
    BackupPace pace;
    pace.after_step = [&steps] { ++steps; };
    DailyBackup copy((here / "Tallendo.db").string(), here / "bench-backups", 2000, 1, day,
                     [](std::optional<std::string>) {}, pace);
    copy.start();
    while (steps.load() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const double ms = timed([&] { send(main_form->btnDataOk, wxEVT_BUTTON); });
    settle();
    return ms;
}

// A new expense while the daily copy runs, beside the same expense
// without one: the copy must not keep the write waiting.
bool measure_expense_during_copy(Bench& b) {
    Row r{"new expense while the daily copy of the book runs",
          {},
          {},
          "the same new expense without a copy",
          "<= the bound + 100 ms",
          ""};
    BenchForm* main_form = shown_main_form();
    select_row(main_form->tblSisan, row_of_asset(*main_form, b.big));
    main_form->txtKingaku->ChangeValue("700");
    settle();
    // A day of its own for each run, so each run makes a new copy.
    for (int i = 0; i <= b.runs; ++i) {
        const double a = time_expense_during_copy(main_form, i + 1);
        if (i > 0) r.measured.v.push_back(a);
    }
    for (int i = 0; i <= b.runs; ++i) {
        const double bound = timed([&] { send(main_form->btnDataOk, wxEVT_BUTTON); });
        settle();
        if (i > 0) r.bound.v.push_back(bound);
    }
    close_main_form(main_form);
    std::filesystem::remove_all("bench-backups");
    r.verdict = r.measured.median() <= r.bound.median() + 100 ? "(met)" : "(missed)";
    b.rows.push_back(r);
    return true;
}

// ---------------------------------------------------------------- the run

// Each measured path adds its rows to the table, in the order they are
// printed; false stops the run.
using MeasuredPath = bool (*)(Bench&);
struct NamedPath {
    const char* name;
    MeasuredPath path;
    bool in_full_run;  // false: a part of another path, run only when named
};
const NamedPath kPaths[] = {
    {"start", measure_start_up, true},
    {"biggest", measure_on_biggest_asset, true},
    {"asset-window", measure_asset_window_alone, false},
    {"deletion", measure_asset_deletion, true},
    {"categories", measure_category_paths, true},
    {"category-window", measure_category_window_alone, false},
    {"export", measure_workbook_export, true},
    {"yearly", measure_yearly_report, true},
    {"copy", measure_expense_during_copy, true},
};

// Whether the path is to run, given --only's names separated by commas.
bool chosen(const std::string& only, const NamedPath& p) {
    if (only.empty()) return p.in_full_run;
    return ("," + only + ",").find("," + std::string(p.name) + ",") != std::string::npos;
}

int run_all(int runs, const std::string& only) {
    // The lower bounds run on a copy of the book: a write from a second
    // connection would make the program read its lists afresh, which a
    // user's session never does.
    {
        std::ifstream src("Tallendo.db", std::ios::binary);
        std::ofstream dst("bound.db", std::ios::binary);
        dst << src.rdbuf();
    }
    Plain plain("bound.db");
    Bench b{runs, plain, biggest_asset(plain), {}};
    for (const NamedPath& p : kPaths) {
        if (chosen(only, p) && !p.path(b)) return 1;
    }
    std::printf("runs per figure: %d (after one warm-up)\n\n", runs);
    print_table(b.rows);
    return 0;
}

struct Options {
    int runs = 7;
    bool memory = false;
    bool export_only = false;  // only the workbook export's figures
    std::string only;          // --only start,biggest,...: those paths alone
};

Options read_options(int argc, char** argv) {
    Options o;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            o.runs = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--memory") == 0) {
            o.memory = true;
        } else if (std::strcmp(argv[i], "--export") == 0) {
            o.export_only = true;
        } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            o.only = argv[++i];
        }
    }
    return o;
}

int run_export(int runs) {
    Plain plain("Tallendo.db");
    std::vector<Row> rows;
    bench_workbook_export(rows, biggest_asset(plain), runs);
    print_table(rows);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr
            << "usage: tallendo_bench BOOKDIR [--runs N] [--memory | --export] [--only PATHS]\n";
        return 2;
    }
    const Options o = read_options(argc, argv);
    if (chdir(argv[1]) != 0) {
        std::perror("tallendo_bench: chdir");
        return 1;
    }
    prepare_toolkit();
    wxApp::SetInstance(new wxApp());
    int wx_argc = 1;
    char* wx_argv[] = {argv[0], nullptr};
    if (!wxEntryStart(wx_argc, wx_argv) || !wxTheApp->CallOnInit()) return 1;
    wxLog::EnableLogging(false);
    prepare_program();
    const int rc = o.memory        ? run_memory()
                   : o.export_only ? run_export(o.runs)
                                   : run_all(o.runs, o.only);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
