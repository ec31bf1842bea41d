// schedule_bench BOOKDIR [--runs N] [--start-only]
//
// The schedules and the forecast on the bench's book (make_book's 1,000,000
// entries), each beside the lower bound of its goal measured in the same
// run. BOOKDIR/Tallendo.db is only copied: the bench works in folders of
// its own under BOOKDIR, where it adds 200 schedules through the book layer.
// - the due list of 200 schedules, each missed for the last year after a
//   year written, beside reading the schedules and their kept occurrences
//   with plain statements;
// - 120 due occurrences written, beside the same INSERTs and the balance
//   sums in one plain transaction (on a copy of the same book);
// - 資産の推移 of every asset with the 12 months ahead, beside the month
//   sums the chart already reads plus the schedules and their kept rows;
// - start-up with 200 schedules none of which is due, beside start-up on
//   the same book without schedules.
// Run it under Xvfb (scripts/bench does): the start-up shows the main window.
#include <sqlite3.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench_sql.h"
#include "bench_support.h"
#include "book/chart_figures.h"
#include "book/schedule_due.h"
#include "book/schedule_ops.h"
#include "book/undo_history.h"
#include "store/TallendoSQL.h"
#include "store/store_caches.h"
#include "store/store_sql.h"
#include "text/entry_date.h"
#include "text/kinds.h"
#include "ui_support/program_setup.h"
#include "windows/tallendo_main_form.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSchedules = 200;
constexpr size_t kWritten = 120;

struct NoQuestions : StoreUi {
    bool ask_yes_no(const std::string&, const std::string&) override { return true; }
};

class BenchForm : public TallendoForm {
  public:
    using frmMain::tblSisan;
    using TallendoForm::TallendoForm;
};

int64_t today_number() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return date_number(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

int64_t years_before(int64_t date, int64_t years) {
    return date - years * 10000 - date % 100 + 1;  // the first of the month
}

// ---------------------------------------------------------------- the books

// 200 schedules as a household might keep them over the book's assets and
// subcategories: expenses, one in ten an income, one in ten a transfer;
// monthly on days 1 to 31, a third moved off bank holidays; from `start`.
void add_schedules(TallendoSQL& store, int64_t start, int64_t made) {
    const std::vector<rcdSisan>& assets = StoreCaches(store).SisanTblValues;
    const std::vector<rcdHimoku>& out = StoreCaches(store).HimokuSisyutuKoumoku;
    const std::vector<rcdHimoku>& in = StoreCaches(store).HimokuSyuunyuKoumoku;
    for (int i = 0; i < kSchedules; ++i) {
        ScheduleInput s;
        s.bikou = "定期 " + std::to_string(i + 1);
        s.kind = i % 10 == 3 ? 2 : i % 10 == 7 ? 3 : 1;
        s.sisan_id = assets[static_cast<size_t>(i) % assets.size()].Id;
        const auto& targets = s.kind == 2 ? in : out;
        s.target_id = s.kind == 3 ? assets[static_cast<size_t>(i + 1) % assets.size()].Id
                                  : targets[static_cast<size_t>(i) % targets.size()].Id;
        s.kingaku_text = std::to_string(1000 + (i * 7919) % 90000);
        s.estimate = i % 5 == 4;
        s.rule.day = 1 + i % 31;
        s.rule.shift = static_cast<HolidayShift>(i % 3);
        s.rule.start = start;
        create_schedule(store, s, made);
    }
}

std::vector<DueWrite> as_written(const std::vector<DueOccurrence>& due, size_t first,
                                 size_t count) {
    std::vector<DueWrite> rows;
    for (size_t i = first; i < due.size() && rows.size() < count; ++i) {
        const DueOccurrence& d = due[i];
        rows.push_back({d.schedule.Id, d.occurrence.period, d.occurrence.anchor, d.occurrence.due,
                        std::to_string(d.schedule.Kingaku), d.schedule.Bikou});
    }
    return rows;
}

fs::path copy_book(const fs::path& from, const fs::path& dir) {
    fs::create_directories(dir);
    fs::copy_file(from, dir / "Tallendo.db", fs::copy_options::overwrite_existing);
    return dir / "Tallendo.db";
}

// The schedules made two years ago; the first year written, the last missed.
void make_missed_book(const fs::path& db, int64_t today) {
    NoQuestions ui;
    TallendoSQL store(ui, db.string());
    add_schedules(store, years_before(today, 2), years_before(today, 2));
    const int64_t year_ago = years_before(today, 1) - 1;
    std::vector<DueOccurrence> first_year = occurrences_ahead(store, year_ago);
    write_due(store, as_written(first_year, 0, first_year.size()));
}

// The schedules made today, the first falling due after the days shown ahead.
void make_quiet_book(const fs::path& db, int64_t today) {
    NoQuestions ui;
    TallendoSQL store(ui, db.string());
    add_schedules(store, add_days(today, 10), today);
}

// ---------------------------------------------------------------- figures

struct Figure {
    std::string name, bound_name, goal;
    std::vector<double> measured, bound;
    double ratio = 1.2;
    double under = 0;  // ms; 0: no absolute goal
};

void print(const std::vector<Figure>& figures) {
    std::printf("| figure | median ms | lower bound | bound median ms | ratio | goal |\n");
    std::printf("|---|---:|---|---:|---:|---|\n");
    for (const Figure& f : figures) {
        const double m = median(f.measured), b = median(f.bound);
        const bool met = m <= f.ratio * b && (f.under == 0 || m < f.under);
        std::printf("| %s | %.1f | %s | %.1f | %.2f | %s (%s) |\n", f.name.c_str(), m,
                    f.bound_name.c_str(), b, b > 0 ? m / b : 0, f.goal.c_str(),
                    met ? "met" : "missed");
    }
}

double time_plain_schedules(sqlite3* db) {
    const auto t0 = Clock::now();
    step_all(db, "SELECT * FROM Schedule");
    step_all(db, "SELECT * FROM ScheduleDone");
    return ms_since(t0);
}

Figure measure_due_list(TallendoSQL& store, sqlite3* db, int64_t today, int runs) {
    Figure f{"due list: 200 schedules each missed for a year (" +
                 std::to_string(read_due_list(store, today).size()) + " rows)",
             "SELECT * FROM Schedule, ScheduleDone through sqlite3",
             "< 50 ms and <= 1.2x",
             {},
             {},
             1.2,
             50};
    for (int i = 0; i <= runs; ++i) {
        const auto t0 = Clock::now();
        const std::vector<DueOccurrence> due = read_due_list(store, today);
        const double m = ms_since(t0);
        const double b = time_plain_schedules(db);
        if (i > 0) f.measured.push_back(m), f.bound.push_back(b);
    }
    return f;
}

Figure measure_forecast(TallendoSQL& store, sqlite3* db, int64_t today, int runs) {
    Figure f{"資産の推移 of every asset with the 12 months ahead",
             "its month sums' statement + SELECT * FROM Schedule, ScheduleDone",
             "<= 1.2x",
             {},
             {}};
    for (int i = 0; i <= runs; ++i) {
        const auto t0 = Clock::now();
        const AssetHistory h = read_asset_history(store, std::nullopt, today);
        const double m = ms_since(t0);
        const auto t1 = Clock::now();
        step_all(db, store_sql::kSelectMonthChanges);
        const double b = ms_since(t1) + time_plain_schedules(db);
        if (i > 0) f.measured.push_back(m), f.bound.push_back(b);
        if (i == 0) std::printf("forecast: %zu months ahead\n", h.forecast.size());
    }
    return f;
}

// ---------------------------------------------------------------- the write and its bound

// The rows write_due adds, as plain statements: each entry (a transfer as
// its pair), the last-used values, the kept occurrences, and each balance
// from its sums, in one transaction.
// A bound value: an integer, a text or NULL.
struct Value {
    enum class Kind { null, integer, text } kind = Kind::null;
    sqlite3_int64 integer = 0;
    std::string text;
};
Value integer(int64_t v) {
    return {Value::Kind::integer, v, {}};
}
Value text(std::string t) {
    return {Value::Kind::text, 0, std::move(t)};
}
const Value kNull{};

// Runs a statement with its values; the first column of its last row.
int64_t run_plain(sqlite3* db, const std::string& sql, const std::vector<Value>& values) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    for (size_t i = 0; i < values.size(); ++i) {
        const int at = static_cast<int>(i) + 1;
        if (values[i].kind == Value::Kind::integer) sqlite3_bind_int64(st, at, values[i].integer);
        if (values[i].kind == Value::Kind::text)
            sqlite3_bind_text(st, at, values[i].text.c_str(), -1, SQLITE_TRANSIENT);
    }
    int64_t first = 0;
    while (sqlite3_step(st) == SQLITE_ROW) first = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return first;
}

// The rows write_due adds, as plain statements: each entry (a transfer as
// its pair), the kept occurrences, the last-used values and each balance
// from its sums, in one transaction.
struct PlainWrite {
    sqlite3* db;
    std::map<int64_t, rcdSchedule> schedules;

    void insert_entry(int64_t id, const DueWrite& w, int64_t sisan, int64_t kind, Value himoku,
                      Value other, int64_t pair) {
        const DateParts d = date_of_number(w.date);
        run_plain(db, store_sql::kInsertItem,
                  {integer(id), text(hizuke_text(d.nen, d.tuki, d.hi)), integer(d.nen),
                   integer(d.tuki), integer(d.hi), integer(sisan), integer(kind), himoku, other,
                   integer(pair), integer(schedules.at(w.schedule_id).Kingaku), text(w.bikou)});
    }

    // The entries of `rows` from Id `id` on; the assets whose balances change.
    std::set<int64_t> insert_entries(const std::vector<DueWrite>& rows, int64_t id) {
        std::set<int64_t> affected;
        for (const DueWrite& w : rows) {
            const rcdSchedule& s = schedules.at(w.schedule_id);
            affected.insert(*s.SisanId);
            if (s.SyubetuNo != kind_idou_sisyutu) {
                insert_entry(id++, w, *s.SisanId, s.SyubetuNo, integer(*s.HimokuId), kNull, -1);
                continue;
            }
            affected.insert(*s.IdouSisanId);
            insert_entry(id, w, *s.SisanId, kind_idou_sisyutu, kNull, integer(*s.IdouSisanId),
                         id + 1);
            insert_entry(id + 1, w, *s.IdouSisanId, kind_idou_syuunyuu, kNull, integer(*s.SisanId),
                         id);
            id += 2;
        }
        return affected;
    }

    double write(const std::vector<DueWrite>& rows) {
        const auto t0 = Clock::now();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        const int64_t id = run_plain(db, "SELECT MAX(Id) FROM Items", {}) + 1;
        const std::set<int64_t> affected = insert_entries(rows, id);
        std::map<int64_t, const DueWrite*> latest;
        for (const DueWrite& w : rows) {
            run_plain(db, "INSERT INTO ScheduleDone VALUES (?, ?, ?, 0)",
                      {integer(w.schedule_id), integer(w.period), integer(w.anchor)});
            const rcdSchedule& s = schedules.at(w.schedule_id);
            if (s.SyubetuNo != kind_idou_sisyutu) latest[*s.HimokuId] = &w;
        }
        for (const auto& [himoku, w] : latest) {
            run_plain(db, "INSERT OR REPLACE INTO LastItems VALUES (?, ?, ?, ?)",
                      {integer(himoku), integer(w->date),
                       integer(schedules.at(w->schedule_id).Kingaku), text(w->bikou)});
        }
        for (int64_t sisan : affected) {
            const int64_t syoki =
                run_plain(db, "SELECT SyokiKingaku FROM Sisan WHERE Id = ?", {integer(sisan)});
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, store_sql::kBalanceSums.c_str(), -1, &st, nullptr);
            sqlite3_bind_int64(st, 1, sisan);
            sqlite3_step(st);
            const int64_t zankin =
                syoki + sqlite3_column_int64(st, 0) - sqlite3_column_int64(st, 1);
            sqlite3_finalize(st);
            run_plain(db, "UPDATE Sisan SET Zankin = ? WHERE Id = ?",
                      {integer(zankin), integer(sisan)});
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        return ms_since(t0);
    }
};

Figure measure_write(TallendoSQL& store, sqlite3* db, int64_t today, int runs) {
    Figure f{"120 due occurrences written (write_due, undo recorded)",
             "the same INSERTs + the balance sums in one transaction through sqlite3",
             "<= 1.5x",
             {},
             {},
             1.5};
    UndoHistory history(store);  // as in the program, where every action is undoable
    PlainWrite plain{db, {}};
    for (rcdSchedule& s : store.read_schedules()) plain.schedules.emplace(s.Id, s);
    const std::vector<DueOccurrence> due = read_due_list(store, today);
    for (int i = 0; i <= runs; ++i) {
        const std::vector<DueWrite> rows =
            as_written(due, static_cast<size_t>(i) * kWritten, kWritten);
        if (rows.size() < kWritten) break;
        const auto t0 = Clock::now();
        write_due(store, rows);
        const double m = ms_since(t0);
        const double b = plain.write(rows);
        if (i > 0) f.measured.push_back(m), f.bound.push_back(b);
    }
    return f;
}

// ---------------------------------------------------------------- start-up

// The main window shown and painted in the book of `dir`, then its own
// check for anything due, as the program makes it once the window is up.
double time_start_up(const fs::path& dir, int64_t today) {
    fs::current_path(dir);
    const auto t0 = Clock::now();
    auto* f = new BenchForm(nullptr);
    {
        PaintWatch watch(f->tblSisan);
        watch.arm();
        f->Show();
        watch.wait();
    }
    f->offer_due_occurrences();
    const double ms = ms_since(t0);
    const size_t due = read_due_list(f->book(), today).size();
    if (due != 0) std::cerr << "warning: " << due << " due at start\n";
    f->Destroy();
    settle();
    return ms;
}

Figure measure_start_up(const fs::path& quiet, const fs::path& plain, int64_t today, int runs) {
    Figure f{
        "start-up with 200 schedules, none due (main window shown, then its check for anything "
        "due)",
        "the same start-up on the book without schedules",
        "<= 1.05x",
        {},
        {},
        1.05};
    // Each book goes first every other run, twice as many runs as the other
    // figures: a start-up varies more than the difference asked for.
    for (int i = 0; i <= 2 * runs; ++i) {
        const double first = time_start_up(i % 2 ? plain : quiet, today);
        const double second = time_start_up(i % 2 ? quiet : plain, today);
        if (i > 0) {
            f.measured.push_back(i % 2 ? second : first);
            f.bound.push_back(i % 2 ? first : second);
        }
    }
    return f;
}

// The due list, the forecast and the write on one copy with 200 schedules
// missed for a year, the bounds on a copy of that copy.
void measure_on_missed_book(const fs::path& original, const fs::path& work, int64_t today, int runs,
                            std::vector<Figure>& figures) {
    const fs::path missed = copy_book(original, work / "missed");
    make_missed_book(missed, today);
    const fs::path bound = copy_book(missed, work / "bound");
    NoQuestions ui;
    TallendoSQL store(ui, missed.string());
    sqlite3* db = nullptr;
    sqlite3_open_v2(bound.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    figures.push_back(measure_due_list(store, db, today, runs));
    figures.push_back(measure_forecast(store, db, today, runs));
    figures.push_back(measure_write(store, db, today, runs));
    sqlite3_close(db);
}

int run(const fs::path& dir, int runs, bool start_only) {
    const int64_t today = today_number();
    const fs::path original = fs::absolute(dir / "Tallendo.db");
    const fs::path work = fs::absolute(dir / "schedule-bench");
    fs::remove_all(work);
    std::vector<Figure> figures;
    if (!start_only) measure_on_missed_book(original, work, today, runs, figures);
    copy_book(original, work / "plain");
    make_quiet_book(copy_book(original, work / "quiet"), today);
    figures.push_back(measure_start_up(work / "quiet", work / "plain", today, runs));
    std::printf("runs per figure: %d (after one warm-up; the start-up %d)\n\n", runs, 2 * runs);
    print(figures);
    fs::current_path(dir);
    fs::remove_all(work);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: schedule_bench BOOKDIR [--runs N] [--start-only]\n";
        return 2;
    }
    int runs = 7;
    bool start_only = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::atoi(argv[++i]);
        if (std::strcmp(argv[i], "--start-only") == 0) start_only = true;
    }
    prepare_toolkit();
    wxApp::SetInstance(new wxApp());
    int wx_argc = 1;
    char* wx_argv[] = {argv[0], nullptr};
    if (!wxEntryStart(wx_argc, wx_argv) || !wxTheApp->CallOnInit()) return 1;
    wxLog::EnableLogging(false);
    prepare_program();
    const int rc = run(fs::absolute(argv[1]), runs, start_only);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
