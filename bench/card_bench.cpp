// card_bench BOOKDIR [--runs N]
//
// A card's bills on the bench's book (make_book's 1,000,000 entries), the
// asset with the most entries (1) given a card cycle paid from asset 2,
// each beside its bound measured in the same run:
// - every bill of the card's thirty years, beside one plain GROUP BY of its
//   entries by period;
// - one bill's entries, beside the plain SELECT of them;
// - reading and importing a 10,000-row statement of asset 2 that holds 120
//   of the card's payments, with the cycle, beside the same import without
//   it (the cycle taken off between the two).
// BOOKDIR/Tallendo.db must be a copy: the bench writes the cycle into it and
// takes each import back out. No display: all of it is below the windows.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "bench_sql.h"
#include "bench_timing.h"
#include "book/card_bills.h"
#include "book/import/import_session.h"
#include "store/TallendoSQL.h"
#include "text/entry_date.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kCard = 1;
constexpr int64_t kBank = 2;
constexpr int64_t kToday = 20251231;
constexpr size_t kRows = 10000;
constexpr size_t kPayments = 120;
const CardCycleInput kCycle{{15, 10, 1, HolidayShift::after}, kBank};

struct NoQuestions : StoreUi {
    bool ask_yes_no(const std::string&, const std::string&) override { return true; }
};

struct Figure {
    const char* name;
    const char* bound_name;
    double goal;
    std::vector<double> measured, bound;
};

void print(const std::vector<Figure>& figures) {
    std::printf("| figure | median ms | lower bound | bound median ms | ratio | goal |\n");
    std::printf("|---|---:|---|---:|---:|---|\n");
    for (const Figure& f : figures) {
        const double m = median(f.measured), b = median(f.bound);
        std::printf("| %s | %.1f | %s | %.1f | %.2f | <= %.1fx (%s) |\n", f.name, m, f.bound_name,
                    b, m / b, f.goal, m / b <= f.goal ? "met" : "missed");
    }
}

// The statement: 120 withdrawals that are the card's latest closed bills on
// their payment days, among withdrawals of other amounts over the same years.
fs::path write_statement(const fs::path& dir, const std::vector<CardBill>& bills) {
    std::vector<std::pair<int64_t, int64_t>> rows;  // date, amount
    for (const CardBill& b : bills) {
        if (b.state == BillState::planned || b.amount <= 0) continue;
        if (rows.size() < kPayments) rows.push_back({b.payment_day, b.amount});
    }
    const int64_t first = rows.back().first, last = rows.front().first;
    std::mt19937_64 random(1);
    const int64_t days = day_index(last) - day_index(first);
    while (rows.size() < kRows) {
        const int64_t d = add_days(first, static_cast<int64_t>(random() % (days + 1)));
        rows.push_back({d, 100 + static_cast<int64_t>(random() % 9000) * 7 + 3});
    }
    std::sort(rows.begin(), rows.end());
    const fs::path path = dir / "bank.csv";
    std::ofstream out(path);
    out << "日付,摘要,お引出し,お預入れ\n";
    for (const auto& [date, amount] : rows) {
        const DateParts p = date_of_number(date);
        out << p.nen << '/' << p.tuki << '/' << p.hi << ",ｶｰﾄﾞ," << amount << ",\n";
    }
    return path;
}

// Reads and imports the statement into the bank, then takes the entries back
// out with plain statements. Returns the milliseconds and the rows matched.
double import_once(TallendoSQL& store, sqlite3* db, const fs::path& statement, size_t& matched) {
    const int64_t max_id = step_all(db, "SELECT max(Id) FROM Items");
    const fs::path choices = statement.parent_path() / "choices";
    fs::create_directories(choices);
    const auto t0 = Clock::now();
    csv_import::ImportSession session(store, csv_import::read_statement_file(statement), kBank,
                                      choices);
    session.import_ticked();
    const double ms = ms_since(t0);
    matched = 0;
    for (const csv_import::PreviewRow& r : session.rows()) {
        matched += r.source == csv_import::BookingSource::card_payment ? 1 : 0;
    }
    step_all(db, "DELETE FROM Items WHERE Id > ?", {max_id});
    step_all(db,
             "UPDATE Sisan SET Zankin = SyokiKingaku + coalesce((SELECT sum(CASE WHEN SyubetuNo"
             " IN (2, 4) THEN Kingaku ELSE -Kingaku END) FROM Items WHERE SisanNo = Sisan.Id), 0)"
             " WHERE Id IN (?, ?)",
             {kCard, kBank});
    fs::remove_all(choices);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: card_bench BOOKDIR [--runs N]\n";
        return 2;
    }
    const fs::path dir = argv[1];
    const int runs = argc >= 4 && std::string(argv[2]) == "--runs" ? std::stoi(argv[3]) : 7;
    NoQuestions ui;
    TallendoSQL store(ui, (dir / "Tallendo.db").string());
    sqlite3* db = nullptr;
    sqlite3_open((dir / "Tallendo.db").c_str(), &db);
    set_card_cycle(store, kCard, kCycle, 19960101);
    const std::vector<CardBill> bills = read_card_bills(store, kCard, kToday).bills;
    const CardBill& one = bills.at(12);
    const fs::path statement = write_statement(dir, bills);
    std::printf("card %lld: %zu bills; one bill %s of %lld entries\n",
                static_cast<long long>(kCard), bills.size(), bill_period_text(one, kToday).c_str(),
                static_cast<long long>(one.entries));

    std::vector<Figure> f{
        {"every bill of the card (30 years)", "one GROUP BY of its entries by period", 1.2, {}, {}},
        {"one bill's entries", "the plain SELECT of them", 1.1, {}, {}},
        {"statement of 10,000 rows with 120 payments read and imported, with the cycle",
         "the same without the cycle",
         1.1,
         {},
         {}}};
    size_t matched = 0;
    for (int i = 0; i <= runs; ++i) {
        auto t0 = Clock::now();
        read_card_bills(store, kCard, kToday);
        const double all = ms_since(t0);
        t0 = Clock::now();
        step_all(
            db,
            "SELECT Nen, Tuki, Hi > 15 AS after, sum(CASE SyubetuNo WHEN 2 THEN -Kingaku WHEN 4"
            " THEN 0 ELSE Kingaku END), count(*) FROM Items WHERE SisanNo = ? GROUP BY Nen,"
            " Tuki, after",
            {kCard});
        const double all_bound = ms_since(t0);
        t0 = Clock::now();
        store.read_card_entries(kCard, one.first, one.last);
        const double entries = ms_since(t0);
        t0 = Clock::now();
        step_all(db,
                 "SELECT * FROM Items WHERE SisanNo = ?1 AND Nen BETWEEN ?2 / 10000 AND ?3 / 10000"
                 " AND Nen * 10000 + Tuki * 100 + Hi BETWEEN ?2 AND ?3",
                 {kCard, one.first, one.last});
        const double entries_bound = ms_since(t0);
        const double with_cycle = import_once(store, db, statement, matched);
        remove_card_cycle(store, kCard);
        size_t unmatched = 0;
        const double without = import_once(store, db, statement, unmatched);
        set_card_cycle(store, kCard, kCycle, 19960101);
        if (i == 0) {
            std::printf("payments matched: %zu with the cycle, %zu without\n\n", matched,
                        unmatched);
            continue;
        }
        f[0].measured.push_back(all), f[0].bound.push_back(all_bound);
        f[1].measured.push_back(entries), f[1].bound.push_back(entries_bound);
        f[2].measured.push_back(with_cycle), f[2].bound.push_back(without);
    }
    print(f);
    sqlite3_close(db);
    return 0;
}
