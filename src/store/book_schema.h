// The book's tables, indexes and fixed category rows, as first use creates
// them. The program itself never runs this; tallendo-init, the benchmark's
// book generator and the tests do.
#pragma once

#include <SQLiteCpp/Database.h>

namespace tallendo_schema {

// Creates the four tables and, unless told otherwise, their indexes in an
// empty database.
void create_tables(SQLite::Database& db, bool with_indexes = true);

// The indexes the store's queries use; a bulk load creates them last.
void create_indexes(SQLite::Database& db);

// Writes the expense and income categories that every book has (Ids 1 to 4),
// each with its subcategory "その他".
void insert_fixed_categories(SQLite::Database& db);

}  // namespace tallendo_schema
