// The categories of a book in one line each, so a test compares a whole
// arrangement at once: order, display values, subcategories and their order.
#pragma once

#include <SQLiteCpp/Database.h>

#include <string>
#include <vector>

#include "book_invariants.h"

// "name:HVorder [sub1KVorder sub2KVorder …]" per category, in display order.
inline std::vector<std::string> category_outline(SQLite::Database& db) {
    return book_invariants::rows_as_text(
        db,
        "SELECT c.Namae || ':' || c.HVorder || ' [' || coalesce((SELECT group_concat(s.Namae"
        " || s.KVorder, ' ') FROM (SELECT * FROM Himoku s WHERE s.Hno = c.Id AND s.Ucount = 0"
        " ORDER BY s.KVorder) s), '') || ']' FROM Himoku c WHERE c.Ucount > 0 ORDER BY "
        "c.HVorder");
}
