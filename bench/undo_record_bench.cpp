// undo_record_bench BOOKDIR [--runs N] [--chosen]
//
// The ways of recording a big action's changes for undo, side by side, on
// copies of the bench's book, without a display: the statements alone; the
// session extension with its changeset built in memory (as before); the
// session with its changeset streamed to a file; the big statement's rows
// copied to a temporary table; the big statement's rows written as changeset
// records to a file (what the store does now), and for the deletion the same
// records taken from the statement's own RETURNING rows (what the store
// does now for an asset's deletion). Three actions: the deletion of the biggest
// asset, the deletion of a subcategory gathered to about 100,000 entries (a
// category's deletion, most of whose entries it holds), and the merge of that
// subcategory into income, each with the balance sums that follow it. Each
// run of each way is a process of its own, so that its peak memory is its
// own; the ways take turns within each run. With --chosen only the
// statements alone and the two ways of writing changeset records run.
#define SQLITE_ENABLE_SESSION 1
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "store/TallendoCommons.h"
#include "store/change_file.h"
#include "store/change_session.h"
#include "store/store_sql.h"

namespace {

namespace fs = std::filesystem;

long status_kib(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
    }
    return 0;
}

struct Db {
    sqlite3* db = nullptr;
    explicit Db(const fs::path& path) { sqlite3_open(path.c_str(), &db); }
    ~Db() { sqlite3_close(db); }
    void exec(const std::string& sql) const {
        char* error = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql.c_str(), error);
            std::exit(1);
        }
    }
    long long integer(const std::string& sql) const {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        long long v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        return v;
    }
    std::vector<long long> integers(const std::string& sql) const {
        std::vector<long long> v;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) v.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        return v;
    }
};

// The balance sums of each asset, read to the end, as the store recomputes them.
void balance_sums(const Db& d, const std::vector<long long>& assets) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(d.db, store_sql::kBalanceSums.c_str(), -1, &st, nullptr);
    for (long long a : assets) {
        sqlite3_bind_int64(st, 1, a);
        while (sqlite3_step(st) == SQLITE_ROW) {
        }
        sqlite3_reset(st);
        d.exec("UPDATE Sisan SET Zankin = Zankin + 1 WHERE Id = " + std::to_string(a));
    }
    sqlite3_finalize(st);
}

enum class Way { plain, session, session_streamed, temp_table, rows, returning };
const std::map<Way, const char*> kWayName = {
    {Way::plain, "statements alone"},
    {Way::session, "session, changeset in memory (before)"},
    {Way::session_streamed, "session, changeset streamed to a file"},
    {Way::temp_table, "big statement's rows to a temporary table, session for the rest"},
    {Way::rows,
     "big statement's rows read before it, as changeset records to a file, session "
     "for the rest"},
    {Way::returning, "as the last, the rows taken from the DELETE itself (RETURNING *)"},
};

// The big statement of an action and the rows it changes.
struct Action {
    std::string name;
    std::string big;                   // the statement that changes many entries
    std::string rows;                  // every column of the rows it changes (rows way)
    std::string old_values;            // what the temporary table keeps of them
    std::vector<std::string> columns;  // for an update: the columns it sets
    std::vector<long long> values;
    std::string rest;  // what follows the balance sums
};

long long g_recorded_bytes = 0;

// The old rows recorded before the big statement, by the ways that do so.
void record_before(const Db& d, const Action& a, Way way, ChangeWriter& out) {
    if (way == Way::temp_table) {
        d.exec("CREATE TEMP TABLE undo_rows AS " + a.old_values + " LIMIT 0");
        d.exec("INSERT INTO temp.undo_rows " + a.old_values);
    } else if (way == Way::rows) {
        RowChanges items(d.db, "Items");
        if (a.columns.empty()) {
            items.deleted(a.rows, {}, out);
        } else {
            items.updated(a.rows, {}, a.columns, a.values, out);
        }
    }
}

// What the session recorded, kept as the action's commit would keep it.
void finish_session(sqlite3_session* session, Way way, ChangeWriter& out) {
    if (way == Way::session) {
        int n = 0;
        void* p = nullptr;
        sqlite3session_changeset(session, &n, &p);
        std::string copy(static_cast<const char*>(p), static_cast<size_t>(n));
        sqlite3_free(p);
        g_recorded_bytes = static_cast<long long>(copy.size());
        return;
    }
    sqlite3session_changeset_strm(
        session,
        [](void* o, const void* data, int n) {
            static_cast<ChangeWriter*>(o)->write(static_cast<const char*>(data),
                                                 static_cast<size_t>(n));
            return SQLITE_OK;
        },
        &out);
    g_recorded_bytes = static_cast<long long>(out.finish().size());
}

void run_way(const Db& d, const Action& a, Way way) {
    sqlite3_session* session = nullptr;
    std::shared_ptr<ChangeFile> file;
    ChangeWriter out(file);
    if (way != Way::plain) {
        sqlite3session_create(d.db, "main", &session);
        for (const char* t : table_name) sqlite3session_attach(session, t);
    }
    record_before(d, a, way, out);
    if (way != Way::plain && way != Way::session && way != Way::session_streamed) {
        sqlite3session_enable(session, 0);
    }
    if (way == Way::returning) {
        // The statement runs as it hands over the rows it removes.
        RowChanges(d.db, "Items").deleted(a.big + " RETURNING *", {}, out);
    } else {
        d.exec(a.big);
    }
    if (session != nullptr) sqlite3session_enable(session, 1);
    balance_sums(d, d.integers("SELECT Id FROM Sisan"));
    d.exec(a.rest);
    if (session != nullptr) {
        finish_session(session, way, out);
        sqlite3session_delete(session);
    }
}

// The processor time this process has used, user and system: on a machine
// shared with others it varies far less than the time on the clock.
double cpu_ms() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

struct Figure {
    double ms = 0;
    double cpu_ms = 0;
    double peak_mb = 0;  // above the resident memory at the start
    double recorded_mb = 0;
};

// One run of one way in a child process; its figures come back through a pipe.
Figure measure(const fs::path& prepared, const fs::path& work, const Action& a, Way way) {
    fs::copy_file(prepared, work, fs::copy_options::overwrite_existing);
    int fds[2];
    if (pipe(fds) != 0) std::exit(1);
    const pid_t child = fork();
    if (child == 0) {
        Figure f;
        {
            Db d(work);
            d.exec("BEGIN");
            std::ofstream("/proc/self/clear_refs") << "5";
            const long before = status_kib("VmRSS:");
            const auto t0 = Clock::now();
            const double cpu0 = cpu_ms();
            run_way(d, a, way);
            d.exec("COMMIT");
            f.ms = ms_since(t0);
            f.cpu_ms = cpu_ms() - cpu0;
            f.peak_mb = (status_kib("VmHWM:") - before) / 1024.0;
            f.recorded_mb = g_recorded_bytes / 1048576.0;
        }
        if (write(fds[1], &f, sizeof f) != sizeof f) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    Figure f;
    if (read(fds[0], &f, sizeof f) != sizeof f) std::fprintf(stderr, "a run failed\n");
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return f;
}

// The bench's category book: one subcategory of 費目1 gathers the entries of
// other expense subcategories until it holds about 100,000.
long long gather(const Db& d) {
    const long long category =
        d.integer("SELECT Id FROM Himoku WHERE Ucount > 0 AND SyubetuNo = 1 AND Namae = '費目1'");
    const long long sub =
        d.integer("SELECT Id FROM Himoku WHERE Hno = " + std::to_string(category) +
                  " AND Ucount = 0 ORDER BY KVorder LIMIT 1");
    long long n = d.integer("SELECT count(*) FROM Items WHERE HimokuNo = " + std::to_string(sub));
    d.exec("BEGIN");
    for (long long other : d.integers("SELECT Id FROM Himoku WHERE Ucount = 0 AND SyubetuNo = 1 "
                                      "AND Hno <> " +
                                      std::to_string(category) + " ORDER BY Id")) {
        if (n >= 100000) break;
        n += d.integer("SELECT count(*) FROM Items WHERE HimokuNo = " + std::to_string(other));
        d.exec("UPDATE Items SET HimokuNo = " + std::to_string(sub) +
               " WHERE HimokuNo = " + std::to_string(other));
    }
    d.exec("COMMIT");
    return sub;
}

std::vector<Action> actions(const fs::path& prepared) {
    Db d(prepared);
    const long long sub = gather(d);
    const std::string s = std::to_string(sub);
    const long long big =
        d.integer("SELECT SisanNo FROM Items GROUP BY SisanNo ORDER BY count(*) DESC LIMIT 1");
    const std::string b = std::to_string(big);
    const long long income =
        d.integer("SELECT Id FROM Himoku WHERE Ucount = 0 AND SyubetuNo = 2 ORDER BY Id LIMIT 1");
    const std::string where_asset = " FROM Items WHERE SisanNo = " + b + " OR IdouSisanNo = " + b;
    const std::string where_sub = " FROM Items WHERE HimokuNo = " + s;
    return {
        Action{"delete the biggest asset (" +
                   std::to_string(d.integer("SELECT count(*)" + where_asset)) + " entries)",
               "DELETE" + where_asset,
               "SELECT *" + where_asset,
               "SELECT *" + where_asset,
               {},
               {},
               "DELETE FROM Sisan WHERE Id = " + b},
        Action{"delete a subcategory of " +
                   std::to_string(d.integer("SELECT count(*)" + where_sub)) + " entries",
               "DELETE" + where_sub,
               "SELECT *" + where_sub,
               "SELECT *" + where_sub,
               {},
               {},
               "DELETE FROM Himoku WHERE Id = " + s},
        Action{"merge a subcategory of " +
                   std::to_string(d.integer("SELECT count(*) FROM Items WHERE HimokuNo = " + s)) +
                   " entries into income",
               "UPDATE Items SET HimokuNo = " + std::to_string(income) +
                   ", SyubetuNo = 2 WHERE HimokuNo = " + s,
               "SELECT Id, HimokuNo, SyubetuNo FROM Items WHERE HimokuNo = " + s,
               "SELECT Id, HimokuNo, SyubetuNo FROM Items WHERE HimokuNo = " + s,
               {"HimokuNo", "SyubetuNo"},
               {income, 2},
               "DELETE FROM Himoku WHERE Id = " + s},
    };
}

// A way's medians, and its ratios to the statements alone run by run.
void print_row(std::map<Way, std::vector<Figure>>& figures, Way w, int runs) {
    std::vector<double> ms, ratio, cpu, cpu_ratio;
    for (size_t i = 0; i < static_cast<size_t>(runs); ++i) {
        const Figure& f = figures[w][i];
        const Figure& plain = figures[Way::plain][i];
        ms.push_back(f.ms);
        ratio.push_back(f.ms / plain.ms);
        cpu.push_back(f.cpu_ms);
        cpu_ratio.push_back(f.cpu_ms / plain.cpu_ms);
    }
    const auto [lo, hi] = std::minmax_element(ratio.begin(), ratio.end());
    const auto [cpu_lo, cpu_hi] = std::minmax_element(cpu_ratio.begin(), cpu_ratio.end());
    std::printf("| %s | %.0f | %.2f (%.2f–%.2f) | %.0f | %.2f (%.2f–%.2f) | %.1f | %.1f |\n",
                kWayName.at(w), median(ms), median(ratio), *lo, *hi, median(cpu), median(cpu_ratio),
                *cpu_lo, *cpu_hi, figures[w].back().peak_mb, figures[w].back().recorded_mb);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: undo_record_bench BOOKDIR [--runs N] [--chosen]\n");
        return 2;
    }
    int runs = 5;
    bool chosen = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--chosen") == 0) chosen = true;
    }
    const fs::path prepared = fs::temp_directory_path() / "tallendo-record-bench-source.db";
    const fs::path work = fs::temp_directory_path() / "tallendo-record-bench.db";
    fs::copy_file(fs::path(argv[1]) / "Tallendo.db", prepared,
                  fs::copy_options::overwrite_existing);
    const std::vector<Action> list = actions(prepared);
    for (const Action& a : list) {
        std::vector<Way> ways = {Way::plain, Way::rows};
        if (!chosen) {
            ways.insert(ways.begin() + 1, {Way::session, Way::session_streamed, Way::temp_table});
        }
        // An UPDATE's RETURNING gives the new values, not the old ones.
        if (a.columns.empty()) ways.push_back(Way::returning);
        std::map<Way, std::vector<Figure>> figures;
        for (int i = 0; i < runs; ++i) {
            for (Way w : ways) figures[w].push_back(measure(prepared, work, a, w));
        }
        std::printf("\n%s, %d runs\n\n", a.name.c_str(), runs);
        std::printf(
            "| way | median ms | ratio (min–max) | median processor ms | ratio (min–max) | "
            "peak MB above the start | recorded MB |\n|---|---:|---:|---:|---:|---:|---:|\n");
        for (Way w : ways) print_row(figures, w, runs);
    }
    fs::remove(prepared);
    fs::remove(work);
    return 0;
}
