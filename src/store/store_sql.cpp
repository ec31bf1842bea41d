#include "store/store_sql.h"

#include <SQLiteCpp/Statement.h>

#include <vector>

#include "text/entry_date.h"

namespace store_sql {
namespace {

template <size_t N>
std::string column_list(const std::array<const char*, N>& columns) {
    std::string out;
    for (size_t i = 0; i < N; ++i) {
        if (i > 0) out += ", ";
        out += columns[i];
    }
    return out;
}

template <size_t N>
std::string insert_statement(const char* table, const std::array<const char*, N>& columns) {
    std::string marks;
    for (size_t i = 0; i < N; ++i) marks += i == 0 ? "?" : ", ?";
    return std::string("INSERT INTO ") + table + " (" + column_list(columns) + ") VALUES (" +
           marks + ")";
}

// "UPDATE Items SET Hizuke = ?, …, Bikou = ? WHERE Id = ?", named from the
// column list so the two can never drift apart.
std::string update_items_statement() {
    std::string sql = "UPDATE Items SET ";
    for (size_t i = 1; i < fldItems.size(); ++i) {
        if (i > 1) sql += ", ";
        sql += fldItems[i];
        sql += " = ?";
    }
    return sql + " WHERE Id = ?";
}

// The two sums of the balance rule, in that order: what the entries added
// to a balance and what they took from it.
std::string balance_sums_columns() {
    return "coalesce(sum(CASE WHEN SyubetuNo IN " + balance_kinds_sql(true) +
           " THEN Kingaku END), 0), coalesce(sum(CASE WHEN SyubetuNo IN " +
           balance_kinds_sql(false) + " THEN Kingaku END), 0)";
}

}  // namespace

const std::string kSelectSisan = "SELECT " + column_list(fldSisan) + " FROM Sisan ORDER BY Id";
const std::string kInsertSisan = insert_statement("Sisan", fldSisan);
const std::string kSelectItemsOfAsset =
    "SELECT " + column_list(fldItems) + " FROM Items WHERE SisanNo = ? ORDER BY Nen, Tuki, Hi, Id";
const std::string kSelectItemById = "SELECT " + column_list(fldItems) + " FROM Items WHERE Id = ?";
const std::string kInsertItem = insert_statement("Items", fldItems);
const std::string kUpdateItem = update_items_statement();
const std::string kSelectHimoku =
    "SELECT " + column_list(fldHimoku) + " FROM Himoku ORDER BY HVorder, KVorder";
const std::string kSelectLastItem =
    "SELECT " + column_list(fldLastItems) + " FROM LastItems WHERE Id = ?";
const std::string kInsertLastItem = insert_statement("LastItems", fldLastItems);
const std::string kDeleteItemsOfHimoku = "DELETE FROM Items WHERE HimokuNo = ?";
const std::string kSelectCounterpartAssets =
    "SELECT DISTINCT SisanNo FROM Items WHERE IdouSisanNo = ?";
const std::string kDeleteItemsOfAsset = "DELETE FROM Items WHERE SisanNo = ? OR IdouSisanNo = ?";
const std::string kSelectRemovedItemsOfHimoku = "SELECT * FROM Items WHERE HimokuNo = ?";
const std::string kDeleteItemsOfAssetReturning = kDeleteItemsOfAsset + " RETURNING *";
const std::string kSelectMergedItems =
    "SELECT Id, HimokuNo, SyubetuNo FROM Items WHERE HimokuNo = ?";

const std::string kSelectEntryKeysOfAsset =
    "SELECT Nen, Tuki, Hi, SyubetuNo, Kingaku, Bikou FROM Items"
    " WHERE SisanNo = ? AND Nen BETWEEN ? AND ? AND " +
    std::string(kDateNumberSql) + " BETWEEN ? AND ?";

const std::string kSelectYears = "SELECT DISTINCT Nen FROM Items ORDER BY Nen";

// One statement per kind: SQLite groups and sums through the index on
// (Nen, SyubetuNo, HimokuNo, Tuki, Kingaku), in HimokuNo order.
const std::string kSelectYearSums = [] {
    std::string sql = "SELECT HimokuNo";
    for (int m = 1; m <= 12; ++m) {
        sql += ", sum(CASE WHEN Tuki = " + std::to_string(m) + " THEN Kingaku END)";
    }
    return sql +
           ", sum(Kingaku) FROM Items WHERE Nen = ? AND SyubetuNo = ?"
           " AND HimokuNo IN (SELECT Id FROM Himoku) GROUP BY HimokuNo";
}();

// The balance rule's two sums per month. Over every entry SQLite reads them
// from the index by year alone; a condition on the asset would make it visit
// the table for each entry, ten times slower on a big book.
const std::string kSelectMonthChanges = "SELECT Nen, Tuki, " + balance_sums_columns() +
                                        ", count(*) FROM Items"
                                        " GROUP BY Nen, Tuki ORDER BY Nen, Tuki";
// IS rather than =, so that entries without an asset can be asked for too.
const std::string kSelectMonthChangesOfAsset = "SELECT Nen, Tuki, " + balance_sums_columns() +
                                               ", count(*) FROM Items"
                                               " WHERE SisanNo IS ? GROUP BY Nen, Tuki"
                                               " ORDER BY Nen, Tuki";
// Assets named by entries but not in the book (left by other programs), and
// a missing asset as null; read from the index of assets in a few steps.
const std::string kSelectAssetsNotInBook =
    "SELECT SisanNo FROM (SELECT DISTINCT SisanNo FROM Items)"
    " WHERE SisanNo IS NULL OR SisanNo NOT IN (SELECT Id FROM Sisan)";

std::string max_id_statement(int table_idx) {
    return std::string("SELECT MAX(Id) FROM ") + table_name[table_idx];
}

// sum() rather than total(): integer totals, and an error instead of a
// rounded float when they overflow.
const std::string kBalanceSums =
    "SELECT " + balance_sums_columns() + " FROM Items WHERE SisanNo = ?";

std::optional<int64_t> balance_from_totals(int64_t syoki, int64_t plus, int64_t minus) {
    int64_t zankin = 0;
    if (__builtin_add_overflow(syoki, plus, &zankin) ||
        __builtin_sub_overflow(zankin, minus, &zankin)) {
        return std::nullopt;
    }
    return zankin;
}

void recompute_all_balances(SQLite::Database& db) {
    std::vector<std::pair<int64_t, int64_t>> assets;
    {
        SQLite::Statement q(db, "SELECT Id, SyokiKingaku FROM Sisan");
        while (q.executeStep())
            assets.emplace_back(q.getColumn(0).getInt64(), q.getColumn(1).getInt64());
    }
    SQLite::Statement sums(db, kBalanceSums);
    SQLite::Statement update(db, "UPDATE Sisan SET Zankin = ? WHERE Id = ?");
    for (const auto& [id, syoki] : assets) {
        sums.reset();
        sums.bind(1, id);
        sums.executeStep();
        const std::optional<int64_t> zankin =
            balance_from_totals(syoki, sums.getColumn(0).getInt64(), sums.getColumn(1).getInt64());
        if (!zankin) throw SQLite::Exception("integer overflow");
        update.reset();
        update.bind(1, *zankin);
        update.bind(2, id);
        update.exec();
    }
}

std::string text_at(sqlite3_stmt* st, int column) {
    const unsigned char* text = sqlite3_column_text(st, column);
    if (text == nullptr) return std::string();
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(st, column)));
}

std::optional<int64_t> int_opt_at(sqlite3_stmt* st, int column) {
    if (sqlite3_column_type(st, column) == SQLITE_NULL) return std::nullopt;
    return sqlite3_column_int64(st, column);
}

rcdItems items_from_row(sqlite3_stmt* st) {
    rcdItems r;
    r.Id = sqlite3_column_int64(st, 0);
    r.Hizuke = text_at(st, 1);
    r.Nen = sqlite3_column_int64(st, 2);
    r.Tuki = sqlite3_column_int64(st, 3);
    r.Hi = sqlite3_column_int64(st, 4);
    r.SisanNo = sqlite3_column_int64(st, 5);
    r.SyubetuNo = sqlite3_column_int64(st, 6);
    r.HimokuNo = int_opt_at(st, 7);
    r.IdouSisanNo = int_opt_at(st, 8);
    r.IdouId = int_opt_at(st, 9).value_or(-1);
    r.Kingaku = sqlite3_column_int64(st, 10);
    r.Bikou = text_at(st, 11);
    return r;
}

void bind_item(RawQuery& q, const rcdItems& r, ItemStatement statement) {
    const int first = statement == ItemStatement::insert ? 2 : 1;
    if (statement == ItemStatement::insert) q.bind(1, r.Id);
    q.bind(first, std::string_view(r.Hizuke));
    q.bind(first + 1, r.Nen);
    q.bind(first + 2, r.Tuki);
    q.bind(first + 3, r.Hi);
    q.bind(first + 4, r.SisanNo);
    q.bind(first + 5, r.SyubetuNo);
    q.bind(first + 6, r.HimokuNo);
    q.bind(first + 7, r.IdouSisanNo);
    q.bind(first + 8, r.IdouId);
    q.bind(first + 9, r.Kingaku);
    q.bind(first + 10, std::string_view(r.Bikou));
    if (statement == ItemStatement::update) q.bind(12, r.Id);
}

}  // namespace store_sql
