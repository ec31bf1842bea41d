// make_book: writes a book far larger than a household's, deterministic from
// its seed, for the benchmarks.
//
//   make_book DIR [--entries N] [--assets A] [--years Y] [--seed S]
//
// Defaults: 1,000,000 entries, 20 assets, 30 years ending in 2025, seed 1.
// Asset 1 holds a tenth of all entries; most entries are expenses, the bank
// account (asset 2) receives a salary every month, and about one entry in
// eight belongs to a transfer pair. Every stored balance is consistent.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "demo_book.h"
#include "store/book_schema.h"
#include "store/store_sql.h"
#include "text/entry_date.h"

namespace fs = std::filesystem;

namespace {

struct Options {
    std::string dir;
    int64_t entries = 1000000;
    int assets = 20;
    int years = 30;
    uint32_t seed = 1;
};

struct Day {
    int y, m, d;
};

// Fills `o` and returns false for an unknown option, an option without its value or a second DIR.
// The checks at the end protect the generator: pick_asset draws from 2 up to the number of assets,
// and the day list needs at least one year.
bool parse_args(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Advances `i` past the value it takes. At the end of the arguments it gives nullptr, so
        // the option matches no branch and ends in the `return false`.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--entries" && (v = value())) {
            o.entries = std::stoll(v);
        } else if (a == "--assets" && (v = value())) {
            o.assets = std::stoi(v);
        } else if (a == "--years" && (v = value())) {
            o.years = std::stoi(v);
        } else if (a == "--seed" && (v = value())) {
            o.seed = static_cast<uint32_t>(std::stoul(v));
        } else if (o.dir.empty() && !a.empty() && a[0] != '-') {
            o.dir = a;
        } else {
            return false;
        }
    }
    return !o.dir.empty() && o.entries >= 0 && o.assets >= 3 && o.years >= 1;
}

// Adds 20 categories of 5 subcategories each, numbered on from the highest Id. If that is 50, the
// first category is 51, its subcategories 52 to 56 and the next category 57. Only subcategory Ids
// go into `expense`, so no entry is drawn on the category rows added here.
void insert_more_categories(SQLite::Database& db, std::vector<int64_t>& expense) {
    SQLite::Statement top(db, "SELECT MAX(Id), MAX(HVorder) FROM Himoku");
    top.executeStep();
    int64_t id = top.getColumn(0).getInt64() + 1;
    int64_t hvorder = top.getColumn(1).getInt64() + 1;
    SQLite::Statement q(db, "INSERT INTO Himoku VALUES (?, 1, ?, ?, ?, ?, ?)");
    for (int c = 1; c <= 20; ++c, ++hvorder) {
        const int64_t category = id++;
        const int subs = 5;
        q.reset();
        q.bind(1, category);
        q.bind(2, "費目" + std::to_string(c));
        // A category names itself as its parent and has position 0; its subcategories carry the
        // category's Id and positions 1 to 5, and share its HVorder.
        q.bind(3, category);
        q.bind(4, subs);
        q.bind(5, hvorder);
        q.bind(6, 0);
        q.exec();
        for (int k = 1; k <= subs; ++k) {
            q.reset();
            q.bind(1, id);
            q.bind(2, "項目" + std::to_string(k));
            q.bind(3, category);
            q.bind(4, 0);
            q.bind(5, hvorder);
            q.bind(6, k);
            q.exec();
            expense.push_back(id++);
        }
    }
}

// Both amount columns start at the opening amount; generate recomputes the balances once the
// entries exist.
void insert_assets(SQLite::Database& db, const Options& o) {
    SQLite::Statement q(db, "INSERT INTO Sisan VALUES (?, ?, ?, ?)");
    const char* named[] = {"財布", "銀行口座", "クレジットカード", "定期預金"};
    for (int a = 1; a <= o.assets; ++a) {
        const std::string name = a <= 4 ? named[a - 1] : "資産" + std::to_string(a);
        // Asset 2 opens with 500000, the others with 10000 times their Id, so asset 3 has 30000.
        const int64_t opening = a == 2 ? 500000 : a * 10000;
        q.reset();
        q.bind(1, a);
        q.bind(2, name);
        q.bind(3, opening);
        q.bind(4, opening);
        q.exec();
    }
}

// Every day of the book's years, the last of them 2025.
std::vector<Day> days_of(int years) {
    const int last_year = 2025;
    std::vector<Day> days;
    for (int y = last_year - years + 1; y <= last_year; ++y) {
        for (int m = 1; m <= 12; ++m) {
            for (int d = 1; d <= days_in_month(y, m); ++d) days.push_back({y, m, d});
        }
    }
    return days;
}

// The draws use uniform(0, 8), which must match the nine notes here. Four of the nine are empty.
const char* const kNotes[] = {
    "", "", "", "", "スーパー", "コンビニ", "現金払い", "セール, 特売", "\"まとめ買い\""};

// The entries, spread evenly over the days, drawn from one random sequence:
// the same seed gives the same book.
class EntryGenerator {
  public:
    // Keeps references to `o` and `cats`, so both must outlive the generator.
    EntryGenerator(SQLite::Database& db, const Options& o, const demo_book::Categories& cats)
        : o_(o), cats_(cats), days_(days_of(o.years)), rng_(o.seed), rows_(db) {}

    // Stops at exactly the requested number of entries, because write_next starts a pair only when
    // two Ids are left. With 0 entries the loop never runs, so write_next never divides by zero.
    void write_all() {
        while (rows_.next_id() <= o_.entries) write_next();
    }

  private:
    // Both ends are included, and `hi` must not be below `lo`. Every draw advances rng_, so adding
    // or reordering draws changes the rest of the book for a given seed.
    int64_t uniform(int64_t lo, int64_t hi) {
        return std::uniform_int_distribution<int64_t>(lo, hi)(rng_);
    }
    // An expense or income passes 0 for idou_sisan and -1 for idou_id; a transfer passes 0 for
    // himoku.
    void write(const Day& day, int64_t sisan, int64_t kind, int64_t himoku, int64_t idou_sisan,
               int64_t idou_id, int64_t kingaku, const char* note) {
        rows_.write(day.y, day.m, day.d, sisan, kind, himoku, idou_sisan, idou_id, kingaku, note);
    }
    // Asset 1 takes a tenth of the entries, the others share the rest.
    int64_t pick_asset() { return uniform(0, 9) == 0 ? 1 : uniform(2, o_.assets); }

    void write_next() {
        const int64_t id = rows_.next_id() - 1;  // entries written so far
        // Maps the entry's position to a day, so dates never go backwards as Ids grow. With
        // 1,000,000 entries over 10,958 days, entry 500,000 falls on index 5,479, and the last
        // stays below the size because `id` is less than the total.
        const Day& day =
            days_[static_cast<size_t>(id * static_cast<int64_t>(days_.size()) / o_.entries)];
        const int month_index = day.y * 12 + day.m;
        // The first entry dated the 25th or later in a month becomes its salary. A book too small
        // to have such an entry in some month has no salary there.
        if (day.d >= 25 && month_index != last_salary_month_) {
            last_salary_month_ = month_index;
            write(day, 2, 2, cats_.salary, 0, -1, uniform(240, 320) * 1000, "");
            return;
        }
        // Of 100 draws about 12 make a transfer, 3 an income and 85 an expense. A transfer writes
        // two rows, so that is some 112 entries, 24 of them in pairs.
        const int64_t r = uniform(0, 99);
        // With one Id left, a draw below 12 falls through to the income branch instead of leaving
        // half a pair.
        if (r < 12 && id + 2 <= o_.entries) {
            write_transfer(day);
        } else if (r < 15) {
            const auto& inc = cats_.income_koumoku;
            write(day, pick_asset(), 2, inc[uniform(0, inc.size() - 1)], 0, -1,
                  uniform(1, 500) * 100, kNotes[uniform(0, 8)]);
        } else {
            const auto& ex = cats_.expense_koumoku;
            write(day, pick_asset(), 1, ex[uniform(0, ex.size() - 1)], 0, -1, uniform(1, 2000) * 10,
                  kNotes[uniform(0, 8)]);
        }
    }

    // Writes two rows that point at each other: if the next Id is 41, row 41 names 42 and row 42
    // names 41. Nothing may be written between them, or the Ids no longer match.
    void write_transfer(const Day& day) {
        const int64_t from = pick_asset();
        int64_t to = pick_asset();
        while (to == from) to = uniform(1, o_.assets);
        // The first row takes either transfer kind, and partner_kind gives the second its
        // counterpart.
        const int64_t kind = uniform(0, 1) == 0 ? 3 : 4;
        const int64_t kingaku = uniform(1, 100) * 1000;
        const int64_t first = rows_.next_id();
        write(day, from, kind, 0, to, first + 1, kingaku, "");
        write(day, to, partner_kind(kind), 0, from, first, kingaku, "");
    }

    const Options& o_;
    const demo_book::Categories& cats_;
    const std::vector<Day> days_;
    std::mt19937_64 rng_;
    demo_book::EntryWriter rows_;
    // No month index is -1, so the first month can get its salary too.
    int last_salary_month_ = -1;
};

// The order matters: the extra subcategories must be in `cats` before entries are drawn, and
// balances can only be summed after the last entry. Building the indexes after the bulk insert
// spares updating them for each row.
void generate(SQLite::Database& db, const Options& o) {
    tallendo_schema::create_tables(db, /*with_indexes=*/false);
    tallendo_schema::insert_fixed_categories(db);
    demo_book::Categories cats = demo_book::insert_categories(db);
    insert_more_categories(db, cats.expense_koumoku);
    insert_assets(db, o);
    EntryGenerator(db, o, cats).write_all();
    tallendo_schema::create_indexes(db);
    store_sql::recompute_all_balances(db);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse_args(argc, argv, o)) {
        std::cerr
            << "usage: make_book DIR [--entries N] [--assets A (>= 3)] [--years Y] [--seed S]\n";
        return 2;
    }
    // The book is built under a temporary name and gets its real name only when complete. DIR must
    // already exist, as SQLite creates no folders.
    const fs::path target = fs::path(o.dir) / "Tallendo.db";
    std::error_code ec;
    if (fs::exists(target, ec)) {
        std::cerr << "make_book: " << target << " exists; not overwritten\n";
        return 1;
    }
    // In the same folder as the target, since a hard link cannot cross file systems; the process
    // Id keeps parallel runs apart.
    const fs::path temp = fs::path(o.dir) / (".Tallendo.db.new-" + std::to_string(::getpid()));
    try {
        {
            SQLite::Database db(temp.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN");
            generate(db, o);
            db.exec("COMMIT");
        }
        // link fails if the target has appeared since the check above, where a rename would
        // replace it. The block above has already closed the database.
        if (::link(temp.c_str(), target.c_str()) != 0) {
            std::cerr << "make_book: cannot create " << target << ": " << std::strerror(errno)
                      << "\n";
            fs::remove(temp, ec);
            return 1;
        }
        // Removes only the temporary name; the data stays under the target.
        fs::remove(temp, ec);
    } catch (const std::exception& e) {
        fs::remove(temp, ec);
        std::cerr << "make_book: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
