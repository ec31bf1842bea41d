// Checks of the rules that tie a book's tables together, shared by the store
// tests (the fixed categories of a new book) and the tool tests (the demo book).
// Each returns the offending rows as text, so a failure shows what is wrong.
#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <optional>
#include <string>
#include <vector>

#include "store/store_sql.h"

namespace book_invariants {

inline std::vector<std::string> rows_as_text(SQLite::Database& db, const std::string& sql) {
    std::vector<std::string> out;
    SQLite::Statement q(db, sql);
    while (q.executeStep()) {
        std::string row;
        for (int i = 0; i < q.getColumnCount(); ++i) {
            if (i > 0) row += " | ";
            row += q.getColumn(i).isNull() ? std::string("NULL") : q.getColumn(i).getString();
        }
        out.push_back(row);
    }
    return out;
}

// Categories own themselves and count their subcategories; subcategories carry
// their category's kind and display order and a positive order of their own.
// (A category merge may later mix kinds; books made by the tools never do.)
inline std::vector<std::string> himoku_hierarchy_violations(SQLite::Database& db) {
    return rows_as_text(
        db,
        "SELECT 'category', c.Id, c.Namae FROM Himoku c WHERE c.Ucount > 0 AND"
        " (c.Hno <> c.Id OR c.KVorder <> 0 OR c.SyubetuNo NOT IN (1, 2) OR"
        "  c.Ucount <> (SELECT count(*) FROM Himoku s WHERE s.Ucount = 0 AND s.Hno = c.Id))"
        " UNION ALL "
        "SELECT 'subcategory', s.Id, s.Namae FROM Himoku s WHERE s.Ucount = 0 AND (s.KVorder < 1"
        " OR NOT EXISTS (SELECT 1 FROM Himoku c WHERE c.Id = s.Hno AND c.Ucount > 0"
        "  AND c.HVorder = s.HVorder AND c.SyubetuNo = s.SyubetuNo))"
        " UNION ALL "
        "SELECT 'duplicate HVorder', HVorder, count(*) FROM Himoku WHERE Ucount > 0"
        " GROUP BY HVorder HAVING count(*) > 1"
        " UNION ALL "
        "SELECT 'duplicate KVorder', Hno, KVorder FROM Himoku WHERE Ucount = 0"
        " GROUP BY Hno, KVorder HAVING count(*) > 1");
}

// Every stored balance is what the store's balance rule makes of the entries.
inline std::vector<std::string> balance_violations(SQLite::Database& db) {
    std::vector<std::string> out;
    SQLite::Statement assets(db, "SELECT Id, SyokiKingaku, Zankin, typeof(Zankin) FROM Sisan");
    SQLite::Statement sums(db, store_sql::kBalanceSums);
    while (assets.executeStep()) {
        const int64_t id = assets.getColumn(0).getInt64();
        sums.reset();
        sums.bind(1, id);
        sums.executeStep();
        const std::optional<int64_t> expected = store_sql::balance_from_totals(
            assets.getColumn(1).getInt64(), sums.getColumn(0).getInt64(),
            sums.getColumn(1).getInt64());
        const std::string stored = assets.getColumn(2).getString();
        if (assets.getColumn(3).getString() != "integer" || !expected ||
            assets.getColumn(2).getInt64() != *expected) {
            out.push_back(std::to_string(id) + " | " + stored + " | " +
                          (expected ? std::to_string(*expected) : std::string("overflow")));
        }
    }
    return out;
}

// Each transfer half points at a partner that points back, on the other asset,
// with the complementary kind, the same amount, date and note, and no subcategory.
inline std::vector<std::string> transfer_pair_violations(SQLite::Database& db) {
    return rows_as_text(
        db,
        "SELECT a.Id, a.SisanNo, a.SyubetuNo, a.IdouSisanNo, a.IdouId FROM Items a"
        " WHERE a.SyubetuNo IN (3, 4) AND NOT EXISTS (SELECT 1 FROM Items b"
        "  WHERE b.Id = a.IdouId AND b.IdouId = a.Id AND b.SisanNo = a.IdouSisanNo"
        "  AND b.IdouSisanNo = a.SisanNo AND a.SisanNo <> b.SisanNo"
        "  AND a.SyubetuNo + b.SyubetuNo = 7 AND b.Kingaku = a.Kingaku"
        "  AND b.Hizuke = a.Hizuke AND b.Nen = a.Nen AND b.Tuki = a.Tuki AND b.Hi = a.Hi"
        "  AND b.Bikou IS a.Bikou AND a.HimokuNo IS NULL AND b.HimokuNo IS NULL)");
}

// Expenses and income name an existing subcategory and carry no transfer fields.
inline std::vector<std::string> entry_subcategory_violations(SQLite::Database& db) {
    return rows_as_text(
        db,
        "SELECT i.Id, i.SyubetuNo, i.HimokuNo FROM Items i WHERE i.SyubetuNo IN (1, 2) AND"
        " (i.IdouSisanNo IS NOT NULL OR i.IdouId <> -1 OR NOT EXISTS"
        "  (SELECT 1 FROM Himoku h WHERE h.Id = i.HimokuNo AND h.Ucount = 0))");
}

}  // namespace book_invariants
