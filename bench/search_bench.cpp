// search_bench BOOKDIR [--runs N] [--memory]
//
// The search on the bench's book, beside the lower bounds it is held
// to, measured in the same run: a plain sqlite3 statement that scans
// the same rows with the same filter and returns the same rows, newest first.
// Each search is timed from the criteria to the list painted: search_book on
// its own connection, then a virtual list of the hits (the layouts'
// VirtualReportList, six columns) shown and painted. Run it under Xvfb;
// scripts/bench does. BOOKDIR holds a book written by make_book; the bench
// writes a copy without indexes beside it and removes it at the end.
//
// With --memory it opens the main window, lists the biggest asset, and then
// holds a search of more than 100,000 hits in a painted list, replaced by a
// second search, printing the peak resident memory of the whole process.
#include <sqlite3.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "book/search.h"
#include "book/search_worker.h"
#include "forms/TallendoFormWithWXFB.h"
#include "forms/virtual_report_list.h"
#include "store/TallendoSQL.h"
#include "store/store_caches.h"
#include "text/text_rules.h"
#include "ui_support/program_setup.h"
#include "windows/tallendo_main_form.h"

namespace {

// The result list as the search window will hold it: a virtual list asking
// the results for the cells it draws.
class ResultFrame : public wxFrame {
  public:
    ResultFrame()
        : wxFrame(nullptr, wxID_ANY, "データの検索", wxDefaultPosition, wxSize(1000, 700)) {
        list = new VirtualReportList(this, wxID_ANY, wxLC_SINGLE_SEL);
        const char* headings[] = {"日付", "資産", "種別", "費目", "金額", "備考"};
        for (int c = 0; c < 6; ++c) list->AppendColumn(wxString::FromUTF8(headings[c]));
        list->SetTextSource([this](long row, long column) {
            if (!results) return wxString();
            return wxString::FromUTF8(
                results->cell_text(static_cast<size_t>(row), static_cast<SearchColumn>(column)));
        });
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(list, 1, wxEXPAND);
        SetSizer(sizer);
    }
    // Shows new results and waits until the list has painted them.
    void show(std::shared_ptr<const SearchResults> r) {
        PaintWatch watch(list);
        watch.arm();
        results = std::move(r);
        list->SetItemCount(static_cast<long>(results->size()));
        list->Refresh();
        // What the window writes under the list.
        totals = wxString::FromUTF8(std::to_string(results->size()) + "件 収入 " +
                                    grouped_amount(results->syuunyuu_total()) + " 支出 " +
                                    grouped_amount(results->sisyutu_total()));
        watch.wait();
    }
    VirtualReportList* list;
    std::shared_ptr<const SearchResults> results;
    wxString totals;
};

// ---------------------------------------------------------------- lower bounds

const char* const kColumns =
    "SELECT Id, Nen, Tuki, Hi, SisanNo, SyubetuNo, HimokuNo, IdouSisanNo, Kingaku, Bikou"
    " FROM Items";
const char* const kNewestFirst = " ORDER BY Nen DESC, Tuki DESC, Hi DESC, Id DESC";

// The word in the notes, found by instr on the stored text: no folding.
// Where the book has indexes, SQLite walks the one that begins with Nen for
// the order and reads the rows in that order, which takes longer than
// scanning them: the bound is the scan, told so with NOT INDEXED.
std::string word_bound_sql(bool scan) {
    return std::string(kColumns) + (scan ? " NOT INDEXED" : "") + " WHERE instr(Bikou, ?1) > 0" +
           kNewestFirst;
}

// One asset's date range, through the index on (SisanNo, Nen, Tuki, Hi)
// where the book has it.
// Every asset's entries of a date range: read through the index on Nen, or
// scanned (NOT INDEXED), as the search's own rule chooses for that range.
std::string dates_bound_sql(bool scan) {
    return std::string(kColumns) + (scan ? " NOT INDEXED" : "") +
           " WHERE (Nen, Tuki, Hi) >= (?1, ?2, ?3) AND (Nen, Tuki, Hi) <= (?4, ?5, ?6)" +
           kNewestFirst;
}

std::string range_bound_sql() {
    return std::string(kColumns) +
           " WHERE SisanNo = ?1 AND (Nen, Tuki, Hi) >= (?2, ?3, ?4)"
           " AND (Nen, Tuki, Hi) <= (?5, ?6, ?7)" +
           kNewestFirst;
}

struct Plain {
    sqlite3* db = nullptr;
    explicit Plain(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~Plain() { sqlite3_close(db); }
    // Steps the statement with its values bound, touching every column of
    // every row; the Ids in order.
    std::vector<int64_t> run(const std::string& sql, const std::string& word,
                             const std::vector<int64_t>& values) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        if (!word.empty()) sqlite3_bind_text(st, 1, word.c_str(), -1, SQLITE_STATIC);
        for (size_t i = 0; i < values.size(); ++i)
            sqlite3_bind_int64(st, static_cast<int>(i) + 1, values[i]);
        std::vector<int64_t> ids;
        int64_t acc = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ids.push_back(sqlite3_column_int64(st, 0));
            for (int c = 0, n = sqlite3_column_count(st); c < n; ++c) {
                if (sqlite3_column_type(st, c) == SQLITE_TEXT) {
                    acc += sqlite3_column_bytes(st, c);
                } else {
                    acc += sqlite3_column_int64(st, c);
                }
            }
        }
        sqlite3_finalize(st);
        if (acc == 42) std::fputc(' ', stderr);  // the columns are read, not optimised away
        return ids;
    }
};

// ---------------------------------------------------------------- figures

struct Figure {
    Figure(std::string name_, std::string book_, SearchCriteria criteria_, std::string bound_sql_,
           std::string bound_word_, std::vector<int64_t> bound_values_, std::string bound_name_)
        : name(std::move(name_)),
          book(std::move(book_)),
          criteria(std::move(criteria_)),
          bound_sql(std::move(bound_sql_)),
          bound_word(std::move(bound_word_)),
          bound_values(std::move(bound_values_)),
          bound_name(std::move(bound_name_)) {}
    std::string name;
    std::string book;  // file searched
    SearchCriteria criteria;
    std::string bound_sql;
    std::string bound_word;
    std::vector<int64_t> bound_values;
    std::string bound_name;
    double max_ratio = 1.5;
    Series measured, bound;
    size_t hits = 0;
};

std::vector<int64_t> ids_of(const SearchResults& r) {
    std::vector<int64_t> ids;
    ids.reserve(r.size());
    for (size_t i = 0; i < r.size(); ++i) ids.push_back(r.entry_id(i));
    return ids;
}

// A copy without any index: a book made before tallendo-init made them.
void write_unindexed_copy() {
    std::filesystem::copy_file("Tallendo.db", "noindex.db",
                               std::filesystem::copy_options::overwrite_existing);
    Plain p("noindex.db");
    sqlite3_exec(p.db,
                 "DROP INDEX Items_Sisan_Date; DROP INDEX Items_Sisan_Kind;"
                 " DROP INDEX Items_Himoku; DROP INDEX Items_Idou_Sisan;"
                 " DROP INDEX Items_Year_Kind; DROP INDEX Himoku_Order;",
                 nullptr, nullptr, nullptr);
}

const char* const kWord = "コンビニ";

SearchCriteria by_word() {
    SearchCriteria c;
    c.words = {kWord};
    return c;
}

SearchCriteria between(SearchDate from, SearchDate to, std::optional<int64_t> sisan_id = {}) {
    SearchCriteria c;
    c.date_from = from;
    c.date_to = to;
    c.sisan_id = sisan_id;
    return c;
}

// The searches measured, in the order of the table; figures()[1] and [3] are
// the same search on the indexed book and the one without indexes.
std::vector<Figure> figures() {
    const SearchCriteria by_range = between({2016, 1, 1}, {2025, 12, 31}, 1);
    const std::vector<int64_t> range_values = {1, 2016, 1, 1, 2025, 12, 31};
    const std::string word = kWord;
    return {
        {"one word in the notes, every asset",
         "Tallendo.db",
         by_word(),
         word_bound_sql(true),
         word,
         {},
         "sqlite3: the rows scanned, instr on the note, same rows newest first"},
        {"one asset, ten years", "Tallendo.db", by_range, range_bound_sql(), "", range_values,
         "sqlite3: the same statement through the index"},
        {"one word in the notes, every asset, book without indexes",
         "noindex.db",
         by_word(),
         word_bound_sql(false),
         word,
         {},
         "sqlite3: the same statement, scanning"},
        {"one asset, ten years, book without indexes", "noindex.db", by_range, range_bound_sql(),
         "", range_values, "sqlite3: the same statement, no index to use"},
        {"every asset, ten years",
         "Tallendo.db",
         between({2016, 1, 1}, {2025, 12, 31}),
         dates_bound_sql(true),
         "",
         {2016, 1, 1, 2025, 12, 31},
         "sqlite3: the rows scanned, same rows newest first"},
        {"every asset, one month",
         "Tallendo.db",
         between({2025, 1, 1}, {2025, 1, 31}),
         dates_bound_sql(false),
         "",
         {2025, 1, 1, 2025, 1, 31},
         "sqlite3: the same statement through the index on Nen"},
    };
}

// The same rows in the same order, or the bound is not a bound.
bool bound_finds_the_same(Figure& f, Plain& plain) {
    std::atomic<bool> cancel{false};
    const SearchResults r = search_book(f.book, f.criteria, cancel);
    f.hits = r.size();
    if (ids_of(r) == plain.run(f.bound_sql, f.bound_word, f.bound_values)) return true;
    std::fprintf(stderr, "%s: the search and its bound differ\n", f.name.c_str());
    return false;
}

double time_search_listed(const Figure& f, ResultFrame* frame) {
    const auto t0 = Clock::now();
    {
        std::atomic<bool> cancel{false};
        frame->show(std::make_shared<const SearchResults>(search_book(f.book, f.criteria, cancel)));
    }
    return ms_since(t0);
}

// False when the search and its bound do not find the same rows.
bool measure(Figure& f, ResultFrame* frame, int runs) {
    Plain plain(f.book);
    if (!bound_finds_the_same(f, plain)) return false;
    for (int i = 0; i <= runs; ++i) {  // the first pair warms up and is not counted
        const double a = time_search_listed(f, frame);
        const auto t0 = Clock::now();
        plain.run(f.bound_sql, f.bound_word, f.bound_values);
        const double b = ms_since(t0);
        if (i > 0) {
            f.measured.v.push_back(a);
            f.bound.v.push_back(b);
        }
    }
    return true;
}

void print_table(const std::vector<Figure>& figures, int runs) {
    std::printf("runs per figure: %d (after one warm-up)\n\n", runs);
    std::printf(
        "| search, listed and painted | hits | median ms | min ms | max ms | lower bound | bound "
        "median ms | ratio | goal |\n");
    std::printf("|---|---:|---:|---:|---:|---|---:|---:|---|\n");
    for (const Figure& f : figures) {
        const double ratio = f.measured.median() / f.bound.median();
        std::printf("| %s | %zu | %.1f | %.1f | %.1f | %s | %.1f | %.2f | <= %.1fx (%s) |\n",
                    f.name.c_str(), f.hits, f.measured.median(), f.measured.min(), f.measured.max(),
                    f.bound_name.c_str(), f.bound.median(), ratio, f.max_ratio,
                    ratio <= f.max_ratio ? "met" : "missed");
    }
    const double old_book = figures[3].measured.median() / figures[1].bound.median();
    std::printf(
        "\nthe asset's ten years on a book without indexes: %.1f ms, %.1fx the indexed "
        "statement\n",
        figures[3].measured.median(), old_book);
}

// The word's statement as SQLite plans it on the indexed book.
void print_planned_word_statement(int runs) {
    Series planned;
    Plain plain("Tallendo.db");
    for (int i = 0; i <= runs; ++i) {
        const auto t0 = Clock::now();
        plain.run(word_bound_sql(false), kWord, {});
        if (i > 0) planned.v.push_back(ms_since(t0));
    }
    std::printf(
        "the word's statement without NOT INDEXED on the indexed book (SQLite reads the rows "
        "through the index on Nen): median %.1f ms\n",
        planned.median());
}

int run_times(int runs) {
    write_unindexed_copy();
    std::vector<Figure> table = figures();
    auto* frame = new ResultFrame();
    frame->Show();
    settle();
    for (Figure& f : table) {
        if (!measure(f, frame, runs)) return 1;
    }
    frame->Destroy();
    settle();
    std::filesystem::remove("noindex.db");
    print_table(table, runs);
    print_planned_word_statement(runs);
    return 0;
}

// ---------------------------------------------------------------- memory

class MemoryForm : public TallendoForm {
  public:
    using frmMain::tblItems;
    using frmMain::tblSisan;
    using TallendoForm::TallendoForm;
};

// Searches through the worker, as the window will, and waits for the outcome.
std::shared_ptr<const SearchResults> search_on_worker(SearchWorker& worker, std::mutex& m,
                                                      std::condition_variable& cv,
                                                      std::shared_ptr<const SearchResults>& slot,
                                                      const SearchCriteria& c) {
    {
        std::lock_guard<std::mutex> lock(m);
        slot.reset();
    }
    worker.start(c);
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return slot != nullptr; });
    return slot;
}

int64_t biggest_asset(Plain& plain) {
    int64_t big = 1;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(plain.db,
                       "SELECT SisanNo FROM Items GROUP BY SisanNo ORDER BY count(*) DESC LIMIT 1",
                       -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW) big = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return big;
}

// The main window with the biggest asset listed; prints the peak so far.
MemoryForm* list_biggest_asset(int64_t big) {
    auto* f = new MemoryForm(nullptr);
    f->Show();
    settle();
    const auto& assets = StoreCaches(*f->tallendosql).SisanTblValues;
    long row = 0;
    for (size_t i = 0; i < assets.size(); ++i) {
        if (assets[i].Id == big) row = static_cast<long>(i);
    }
    f->tblSisan->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    settle();
    const double listed_mb = status_kib("VmHWM:") / 1024.0;
    std::printf("peak resident memory: %.1f MB with the main window and %zu entries listed\n",
                listed_mb, StoreCaches(*f->tallendosql).ItemsTblValues.size());
    return f;
}

// Searches as the window will run them, through the worker, each then
// listed and painted in the result list.
class WorkerSearches {
  public:
    WorkerSearches()
        : worker_("./Tallendo.db",
                  [this](SearchOutcome o) {
                      std::lock_guard<std::mutex> lock(m_);
                      slot_ = o.results;
                      cv_.notify_all();
                  }),
          frame_(new ResultFrame()) {
        frame_->Show();
        settle();
    }
    ~WorkerSearches() { frame_->Destroy(); }

    // Prints the peak of the whole process after the search is listed.
    void search_and_list(const SearchCriteria& c, bool empty_first, const char* what) {
        if (empty_first) {
            frame_->results.reset();
            frame_->list->SetItemCount(0);
        }
        std::shared_ptr<const SearchResults> found = search_on_worker(worker_, m_, cv_, slot_, c);
        slot_.reset();
        frame_->show(std::move(found));
        settle();
        const double mb = status_kib("VmHWM:") / 1024.0;
        std::printf("peak resident memory %s (%zu hits): %.1f MB (goal < 150 MB: %s)\n", what,
                    frame_->results->size(), mb, mb < 150 ? "met" : "missed");
    }

  private:
    std::mutex m_;
    std::condition_variable cv_;
    std::shared_ptr<const SearchResults> slot_;
    SearchWorker worker_;
    ResultFrame* frame_;
};

int run_memory() {
    Plain plain("Tallendo.db");
    MemoryForm* f = list_biggest_asset(biggest_asset(plain));
    {
        WorkerSearches searches;
        SearchCriteria recent;  // every entry of the last three years and a quarter
        recent.date_from = SearchDate{2022, 10, 1};
        searches.search_and_list(recent, true, "with a search listed and painted beside it");
        // The list emptied while the next search runs, as search.h asks of the window.
        searches.search_and_list(by_word(), true,
                                 "when a second search follows, the list emptied first");
        searches.search_and_list(recent, false,
                                 "when a third search replaces it while it is shown");
        std::printf("resident memory at the end: %.1f MB\n", status_kib("VmRSS:") / 1024.0);
    }
    f->Destroy();
    settle();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: search_bench BOOKDIR [--runs N] [--memory]\n";
        return 2;
    }
    int runs = 7;
    bool memory = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--memory") == 0) {
            memory = true;
        }
    }
    if (chdir(argv[1]) != 0) {
        std::perror("search_bench: chdir");
        return 1;
    }
    prepare_toolkit();
    wxApp::SetInstance(new wxApp());
    int wx_argc = 1;
    char* wx_argv[] = {argv[0], nullptr};
    if (!wxEntryStart(wx_argc, wx_argv) || !wxTheApp->CallOnInit()) return 1;
    wxLog::EnableLogging(false);
    prepare_program();
    const int rc = memory ? run_memory() : run_times(runs);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
