// The contents of the demo book: assets, household categories and a year of
// entries. The benchmark's book generator builds on the same categories.
#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <vector>

namespace demo_book {

struct Categories {
    std::vector<int64_t> expense_koumoku;  // subcategory Ids of kind 1
    std::vector<int64_t> income_koumoku;   // subcategory Ids of kind 2
    int64_t salary = 0;                    // the monthly pay
};

// Adds typical household categories after the fixed rows (Ids 1 to 4).
Categories insert_categories(SQLite::Database& db);

// Recomputes every asset's stored balance from its entries.
void recompute_balances(SQLite::Database& db);

// Fills an empty book: a few assets, the categories and the twelve months up
// to the day `year`/`month`/`day`, all balances consistent.
void fill(SQLite::Database& db, int year, int month, int day);

}  // namespace demo_book
