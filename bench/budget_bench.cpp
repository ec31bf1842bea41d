// budget_bench BOOKDIR [--runs N]
//
// The budget figures on the bench's book (make_book's 1,000,000 entries),
// without a display, each beside its lower bound measured in the same run
// with plain sqlite3 calls: one GROUP BY over the period's entries plus
// reading the budgets.
// - one month, start day 1 and start day 25;
// - one month with carry-over ticked on every row for the twelve months
//   before it (the bound: the GROUP BY over the months of the chain);
// - the budget year (the bound: the GROUP BY over its twelve months);
// - a new expense with a budget on every row, beside the same without.
// BOOKDIR/Tallendo.db must be a copy: the bench writes budgets into it.
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_sql.h"
#include "bench_timing.h"
#include "book/budget_ops.h"
#include "book/budget_table.h"
#include "book/category_tree.h"
#include "book/entry_write.h"
#include "store/TallendoSQL.h"
#include "text/entry_date.h"

namespace {

namespace fs = std::filesystem;

struct NoQuestions : StoreUi {
    bool ask_yes_no(const std::string&, const std::string&) override { return true; }
};

// The plain statements: the period's sums per subcategory, as anyone would
// write them with the book's indexes, and the budgets read.
const char* const kCalendarMonth =
    "SELECT HimokuNo, sum(Kingaku) FROM Items WHERE Nen = ? AND Tuki = ? AND SyubetuNo IN (1, 2)"
    " GROUP BY HimokuNo";
const char* const kDateRange =
    "SELECT HimokuNo, sum(Kingaku) FROM Items WHERE Nen BETWEEN ?1 AND ?2 AND SyubetuNo IN (1, 2)"
    " AND Nen * 100 + Tuki BETWEEN ?1 * 100 + ?3 AND ?2 * 100 + ?4"
    " AND Nen * 10000 + Tuki * 100 + Hi BETWEEN ?5 AND ?6 GROUP BY HimokuNo";
const char* const kReadBudgets = "SELECT * FROM Budget";

double bound(sqlite3* db, const BookCalendar& calendar, BookMonth first, BookMonth last) {
    const auto t0 = Clock::now();
    if (calendar.start_day == 1 && first == last) {
        step_all(db, kCalendarMonth, {first.nen, first.tuki});
    } else {
        const DateSpan span{dates_of(calendar, first).first, dates_of(calendar, last).last};
        const DateParts a = date_of_number(span.first), b = date_of_number(span.last);
        step_all(db, kDateRange, {a.nen, b.nen, a.tuki, b.tuki, span.first, span.last});
    }
    step_all(db, kReadBudgets, {});
    return ms_since(t0);
}

struct Figure {
    std::string name;
    std::vector<double> measured, bound;
};

void print(const std::vector<Figure>& figures) {
    std::printf(
        "| figure | median ms | bound median ms | ratio | goal |\n|---|---:|---:|---:|---|\n");
    for (const Figure& f : figures) {
        const double m = median(f.measured), b = median(f.bound);
        std::printf("| %s | %.1f | %.1f | %.2f | <= 1.2x (%s) |\n", f.name.c_str(), m, b, m / b,
                    m <= 1.2 * b ? "met" : "missed");
    }
}

// 30,000 on every row from `from` on; with `carry`, the tick too.
void set_every_budget(TallendoSQL& store, BookMonth from, bool carry) {
    const CategoryTree tree = CategoryTree::read(store);
    std::vector<int64_t> ids;
    for (const rcdHimoku& c : tree.categories()) ids.push_back(c.Id);
    for (const rcdHimoku& s : tree.subcategories()) ids.push_back(s.Id);
    for (int64_t id : ids) {
        if (carry) {
            set_carry(store, id, from, true);
        } else {
            set_budget(store, id, from, BudgetScope::from_this_month, "30000");
        }
    }
}

EntryWrite expense() {
    EntryWrite w;
    w.call = EntryWrite::Call::insert;
    w.kind = kind_sisyutu;
    w.item = {0, "2025/12/15", 2025, 12, 15, 1, kind_sisyutu, 2, {}, -1, 480, "ベンチ"};
    w.remember_last_used = true;
    return w;
}

// A new expense's time, `runs` times after one warm-up.
std::vector<double> time_new_expense(TallendoSQL& store, int runs) {
    std::vector<double> out;
    for (int i = 0; i <= runs; ++i) {
        const auto t0 = Clock::now();
        write_entry(store, expense());
        if (i > 0) out.push_back(ms_since(t0));
    }
    return out;
}

struct Case {
    const char* name;
    int64_t start_day;
    bool carry, year;
};

// The budget table of one case beside its plain statements, in the same runs.
Figure measure_case(TallendoSQL& store, sqlite3* db, const Case& c, BookMonth month, int runs) {
    set_start_day(store, c.start_day);
    if (c.carry) set_every_budget(store, shifted(month, -12), true);
    Figure f{c.name, {}, {}};
    const BookCalendar calendar{c.start_day, 1};
    const BookMonth first = c.carry ? shifted(month, -12) : c.year ? BookMonth{2025, 1} : month;
    const BookMonth last = c.year ? BookMonth{2025, 12} : month;
    for (int i = 0; i <= runs; ++i) {
        const auto t0 = Clock::now();
        const BudgetTable t = read_budget_table(store, {month, c.year}, 20250615);
        const double m = ms_since(t0);
        const double b = bound(db, calendar, first, last);
        if (i > 0) f.measured.push_back(m), f.bound.push_back(b);
        if (i == 0)
            std::printf("%s: expense total %lld\n", c.name,
                        static_cast<long long>(t.expense.total.actual));
    }
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: budget_bench BOOKDIR [--runs N]\n");
        return 2;
    }
    const fs::path db_path = fs::path(argv[1]) / "Tallendo.db";
    const int runs = argc >= 4 && std::strcmp(argv[2], "--runs") == 0 ? std::atoi(argv[3]) : 7;
    NoQuestions ui;
    TallendoSQL store(ui, db_path.string());
    const std::vector<double> plain_entry = time_new_expense(store, runs);
    const BookMonth month{2025, 6};
    set_every_budget(store, shifted(month, -12), false);
    const std::vector<double> budgeted_entry = time_new_expense(store, runs);
    sqlite3* db = nullptr;
    sqlite3_open_v2(db_path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::vector<Figure> figures;
    for (const Case& c : {Case{"month, start day 1", 1, false, false},
                          Case{"month, start day 25", 25, false, false},
                          Case{"budget year, start day 25", 25, false, true},
                          Case{"month, start day 25, carry-over of 12 months", 25, true, false}}) {
        figures.push_back(measure_case(store, db, c, month, runs));
    }
    print(figures);
    std::printf("\nnew expense: %.2f ms without budgets, %.2f ms with a budget on every row\n",
                median(plain_entry), median(budgeted_entry));
    sqlite3_close(db);
    return 0;
}
