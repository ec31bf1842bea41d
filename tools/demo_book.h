// The contents of the demo book: assets, household categories and a year of
// entries. The benchmark's book generator builds on the same categories.
#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <string>
#include <vector>

#include "store/store_sql.h"

namespace demo_book {

// Writes Items rows in column order with the next Id, as the entry form
// would store them: the date text and its numbers, no subcategory for a
// transfer (himoku 0) and no counterpart for an expense or income (idou_sisan 0).
class EntryWriter {
  public:
    explicit EntryWriter(SQLite::Database& db);
    int64_t next_id() const { return next_id_; }
    void write(int y, int m, int d, int64_t sisan, int64_t kind, int64_t himoku, int64_t idou_sisan,
               int64_t idou_id, int64_t kingaku, const std::string& bikou);
    // Both rows of a transfer out of `from` into `to`, under the next two Ids.
    void write_transfer(int y, int m, int d, int64_t from, int64_t to, int64_t kingaku,
                        const std::string& bikou);

  private:
    void write_row(const rcdItems& e);

    store_sql::RawQuery insert_;
    int64_t next_id_ = 1;
};

struct Categories {
    std::vector<int64_t> expense_koumoku;  // subcategory Ids of kind 1
    std::vector<int64_t> income_koumoku;   // subcategory Ids of kind 2
    int64_t salary = 0;                    // the monthly pay
};

// Adds typical household categories after the fixed rows (Ids 1 to 4).
Categories insert_categories(SQLite::Database& db);

// Fills an empty book: a few assets, the categories and the twelve months up
// to the day `year`/`month`/`day`, all balances consistent.
void fill(SQLite::Database& db, int year, int month, int day);

}  // namespace demo_book
