// The store's statements and the plain-SQLite helpers it reads rows with.
// Shared by the store's own files, the tools that build books, and the tests
// that check which indexes the statements use.
#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/TallendoCommons.h"

namespace store_sql {

// Every column is named: a book to which another program added columns
// still reads and writes as the store expects.
extern const std::string kSelectSisan;
extern const std::string kInsertSisan;
extern const std::string kSelectItemsOfAsset;  // bound: SisanNo
extern const std::string kSelectItemById;      // bound: Id
extern const std::string kInsertItem;
extern const std::string kUpdateItem;  // columns 2 to 12, then Id
extern const std::string kSelectHimoku;
extern const std::string kSelectLastItem;  // bound: Id
extern const std::string kInsertLastItem;
extern const std::string kDeleteItemsOfHimoku;  // bound: HimokuNo
// What the statements above remove, every column, for undo: read before the
// first, handed over by the second (RETURNING). Bound as they are.
extern const std::string kSelectRemovedItemsOfHimoku;
extern const std::string kDeleteItemsOfAssetReturning;
// A subcategory's entries moved to another: what they hold before, for undo.
extern const std::string kSelectMergedItems;  // bound: the source HimokuNo
// The assets holding the other halves of an asset's transfers. Bound: the asset.
extern const std::string kSelectCounterpartAssets;
// An asset's entries and the other halves of its transfers. Bound: the asset twice.
extern const std::string kDeleteItemsOfAsset;
// The importer's look at an asset's entries between two dates (year * 10000
// + month * 100 + day), through the index on (SisanNo, Nen, …). Bound: the
// asset, the first and last year, the first and last date.
extern const std::string kSelectEntryKeysOfAsset;
extern const std::string kSelectYears;
// The sums of one year and kind per subcategory that still exists. Bound:
// the year, the kind.
extern const std::string kSelectYearSums;
// What each month added to and took from balances: Nen, Tuki, the sum of
// kinds 2 and 4, the sum of kinds 1 and 3, the number of entries; in month
// order. Of every entry, or (bound) of one asset's.
extern const std::string kSelectMonthChanges;
extern const std::string kSelectMonthChangesOfAsset;
// The assets entries name that the book does not hold.
extern const std::string kSelectAssetsNotInBook;
// The highest Id of a table (by table index).
std::string max_id_statement(int table_idx);
// The totals an asset's balance is made of: kinds 2 and 4, then 1 and 3.
// Bound: SisanNo.
extern const std::string kBalanceSums;

// The balance rule: opening amount + income and transfers in − expenses and
// transfers out. None when the result leaves the 64-bit range.
std::optional<int64_t> balance_from_totals(int64_t syoki, int64_t plus, int64_t minus);

// Recomputes and stores every asset's balance: for the tools that fill a book
// without the store.
void recompute_all_balances(SQLite::Database& db);

// A statement on the plain SQLite interface, for the entry reads: an asset's
// list can hold a hundred thousand rows, and going through a column object
// per value costs several times what SQLite itself spends on them.
class RawQuery {
  public:
    RawQuery(SQLite::Database& db, const std::string& sql) : db_(db.getHandle()) {
        const int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &st_, nullptr);
        if (rc != SQLITE_OK) throw SQLite::Exception(db_, rc);
    }
    ~RawQuery() { sqlite3_finalize(st_); }
    RawQuery(const RawQuery&) = delete;
    RawQuery& operator=(const RawQuery&) = delete;

    void bind(int index, int64_t value) { check(sqlite3_bind_int64(st_, index, value)); }
    // The text must outlive the next step or reset.
    void bind(int index, std::string_view text) {
        check(sqlite3_bind_text(st_, index, text.data(), static_cast<int>(text.size()),
                                SQLITE_STATIC));
    }
    void bind(int index, const std::optional<int64_t>& value) {
        check(value ? sqlite3_bind_int64(st_, index, *value) : sqlite3_bind_null(st_, index));
    }
    // Ready to run again with new values.
    void reset() { sqlite3_reset(st_); }
    bool step() {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw SQLite::Exception(db_, rc);
    }
    sqlite3_stmt* get() const { return st_; }

  private:
    void check(int rc) const {
        if (rc != SQLITE_OK) throw SQLite::Exception(db_, rc);
    }

    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

// A stored text as its bytes; a null reads as the empty text.
std::string text_at(sqlite3_stmt* st, int column);
std::optional<int64_t> int_opt_at(sqlite3_stmt* st, int column);
rcdItems items_from_row(sqlite3_stmt* st);

// Binds every column of an entry, in the order kInsertItem or kUpdateItem
// names them. The texts are bound in place: `r` must outlive the next step.
enum class ItemStatement { insert, update };
void bind_item(RawQuery& q, const rcdItems& r, ItemStatement statement);

}  // namespace store_sql
