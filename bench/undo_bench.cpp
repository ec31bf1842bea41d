// undo_bench BOOKDIR [--runs N]
//
// What undo costs on the bench's book, without a display:
// - a new expense on the biggest asset with its changes recorded for undo,
//   beside the same write with no history attached (goal: at most 10% more);
// - undoing the merge of the subcategory with the most entries into income,
//   beside the merge itself (goal: at most 2 times);
// - the memory the history holds after that merge, and the process's peak.
// Each run works on a fresh copy of the book, made outside the timings.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "book/category_ops.h"
#include "book/entry_write.h"
#include "book/undo_history.h"
#include "store/TallendoSQL.h"

namespace {

namespace fs = std::filesystem;

struct NoQuestions : StoreUi {
    bool ask_yes_no(const std::string&, const std::string&) override { return true; }
};

int64_t first_integer(const fs::path& db, const std::string& sql) {
    SQLite::Database book(db.string(), SQLite::OPEN_READONLY);
    SQLite::Statement q(book, sql);
    return q.executeStep() ? q.getColumn(0).getInt64() : -1;
}

// The generated book spreads expenses thinly: the entries of other expense
// subcategories are booked onto the first subcategory of 費目1 until it holds
// about 100,000, as the window bench does for its category figures.
struct BigSubcategory {
    int64_t id = 0;
    int64_t entries = 0;
};

BigSubcategory gather_entries(const fs::path& db) {
    SQLite::Database book(db.string(), SQLite::OPEN_READWRITE);
    BigSubcategory b;
    const int64_t category =
        book.execAndGet(
                "SELECT Id FROM Himoku WHERE Ucount > 0 AND SyubetuNo = 1 AND Namae = '費目1'")
            .getInt64();
    SQLite::Statement first(
        book, "SELECT Id FROM Himoku WHERE Hno = ? AND Ucount = 0 ORDER BY KVorder LIMIT 1");
    first.bind(1, category);
    first.executeStep();
    b.id = first.getColumn(0).getInt64();
    std::vector<std::pair<int64_t, int64_t>> others;
    SQLite::Statement q(book,
                        "SELECT HimokuNo, count(*) FROM Items WHERE SyubetuNo = 1 AND HimokuNo IN"
                        " (SELECT Id FROM Himoku WHERE Ucount = 0 AND Hno <> ?) GROUP BY HimokuNo"
                        " ORDER BY HimokuNo");
    q.bind(1, category);
    while (q.executeStep())
        others.emplace_back(q.getColumn(0).getInt64(), q.getColumn(1).getInt64());
    SQLite::Statement count(book, "SELECT count(*) FROM Items WHERE HimokuNo = ?");
    count.bind(1, b.id);
    count.executeStep();
    b.entries = count.getColumn(0).getInt64();
    SQLite::Transaction t(book);
    SQLite::Statement move(book, "UPDATE Items SET HimokuNo = ? WHERE HimokuNo = ?");
    for (const auto& [id, n] : others) {
        if (b.entries >= 100000) break;
        move.bind(1, b.id);
        move.bind(2, id);
        move.exec();
        move.reset();
        b.entries += n;
    }
    t.commit();
    return b;
}

EntryWrite expense_on(int64_t sisan) {
    EntryWrite w;
    w.call = EntryWrite::Call::insert;
    w.kind = kind_sisyutu;
    w.item.Hizuke = "2026/12/15";
    w.item.Nen = 2026;
    w.item.Tuki = 12;
    w.item.Hi = 15;
    w.item.SisanNo = sisan;
    w.item.SyubetuNo = kind_sisyutu;
    w.item.HimokuNo = 2;
    w.item.Kingaku = 480;
    w.item.Bikou = "ベンチ";
    w.remember_last_used = true;
    return w;
}

long peak_rss_kib() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// New expenses, recorded and not, alternating on one copy of the book.
struct ExpenseTimes {
    std::vector<double> plain, recorded;
};

ExpenseTimes time_expenses(StoreUi& ui, const fs::path& work, int runs) {
    ExpenseTimes t;
    TallendoSQL store(ui, work.string());
    const int64_t big = first_integer(
        work, "SELECT SisanNo FROM Items GROUP BY SisanNo ORDER BY count(*) DESC LIMIT 1");
    for (int i = 0; i <= runs * 3; ++i) {
        auto t0 = Clock::now();
        write_entry(store, expense_on(big));
        if (i > 0) t.plain.push_back(ms_since(t0));
        UndoHistory history(store);
        t0 = Clock::now();
        write_entry(store, expense_on(big));
        if (i > 0) t.recorded.push_back(ms_since(t0));
    }
    return t;
}

// The merge and its undo, on a fresh copy each run of a book whose
// subcategory holds about 100,000 entries.
struct MergeTimes {
    std::vector<double> merge, undo;
    size_t history_bytes = 0;
    int64_t entries = 0;
};

MergeTimes time_merge_and_undo(StoreUi& ui, const fs::path& source, const fs::path& work,
                               int runs) {
    MergeTimes t;
    const fs::path prepared = fs::temp_directory_path() / "tallendo-undo-bench-source.db";
    fs::copy_file(source, prepared, fs::copy_options::overwrite_existing);
    const BigSubcategory big_sub = gather_entries(prepared);
    t.entries = big_sub.entries;
    for (int i = 0; i < runs; ++i) {
        fs::copy_file(prepared, work, fs::copy_options::overwrite_existing);
        TallendoSQL store(ui, work.string());
        UndoHistory history(store);
        auto t0 = Clock::now();
        merge_subcategory(store, big_sub.id, 4);
        t.merge.push_back(ms_since(t0));
        t.history_bytes = history.bytes();
        t0 = Clock::now();
        history.undo();
        t.undo.push_back(ms_since(t0));
    }
    fs::remove(prepared);
    return t;
}

void print_table(const ExpenseTimes& e, const MergeTimes& m) {
    std::printf("| figure | median ms | beside | median ms | ratio | goal |\n");
    std::printf("|---|---:|---|---:|---:|---|\n");
    std::printf(
        "| new expense on the biggest asset, recorded | %.2f | not recorded | %.2f | %.2f | "
        "<= 1.10 |\n",
        median(e.recorded), median(e.plain), median(e.recorded) / median(e.plain));
    std::printf(
        "| undo of the merge (%lld entries into income) | %.0f | the merge | %.0f | %.2f | "
        "<= 2 |\n",
        static_cast<long long>(m.entries), median(m.undo), median(m.merge),
        median(m.undo) / median(m.merge));
    std::printf("\nhistory after the merge: %.1f MB; process peak: %.1f MB\n",
                m.history_bytes / 1048576.0, peak_rss_kib() / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: undo_bench BOOKDIR [--runs N]\n");
        return 2;
    }
    int runs = 7;
    for (int i = 2; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
    }
    const fs::path source = fs::path(argv[1]) / "Tallendo.db";
    const fs::path work = fs::temp_directory_path() / "tallendo-undo-bench.db";
    NoQuestions ui;
    fs::copy_file(source, work, fs::copy_options::overwrite_existing);
    const ExpenseTimes expenses = time_expenses(ui, work, runs);
    const MergeTimes merges = time_merge_and_undo(ui, source, work, runs);
    fs::remove(work);
    print_table(expenses, merges);
    return 0;
}
