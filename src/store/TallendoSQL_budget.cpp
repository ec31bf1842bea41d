// The tables of our own (the budgets', the settings', the schedules'), and the
// sums the budgets' figures are made of.
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include "store/TallendoSQL.h"

const std::array<const char*, 7> own_table_name = {
    "Budget", "BudgetCarry", "BookSetting", "Schedule", "ScheduleDone", "CardCycle", "CardBill"};

namespace {

const char* const kReadError = "予算の読み込みエラー";
const char* const kWriteError = "予算の書き込みエラー。処理を中止します。";
const char* const kScheduleWriteError = "定期的な記帳の書き込みエラー。処理を中止します。";
const char* const kCardWriteError = "カードの請求の書き込みエラー。処理を中止します。";

// A book of another program keeps its rows even if it has a table of these
// names already: IF NOT EXISTS leaves it as it is.
const char* const kCreateBudgetTables =
    "CREATE TABLE IF NOT EXISTS Budget (HimokuId INTEGER NOT NULL, Month INTEGER NOT NULL,"
    " Scope INTEGER NOT NULL, Kingaku INTEGER, Namae TEXT NOT NULL,"
    " PRIMARY KEY (HimokuId, Month, Scope));"
    "CREATE TABLE IF NOT EXISTS BudgetCarry (HimokuId INTEGER NOT NULL,"
    " Month INTEGER NOT NULL, Carry INTEGER NOT NULL, Namae TEXT NOT NULL,"
    " PRIMARY KEY (HimokuId, Month));"
    "CREATE TABLE IF NOT EXISTS BookSetting (Name TEXT NOT NULL PRIMARY KEY, Value INTEGER);";

// The period's sums per calendar month, kind and subcategory, through the
// index on (Nen, SyubetuNo, HimokuNo, Tuki, Kingaku), grouped in its order
// so that SQLite needs no sort: the years are listed so that it seeks each
// year and kind instead of scanning the years' other kinds, and the months
// are checked from the index before any row is read, the month number
// first as it costs less than the sum. Bound: the first and last year, the
// first and last calendar month (nen * 100 + tuki), the lowest and highest
// month number, and in the split form the start day: the days before it and
// from it on are summed apart, Hi read from the row for the period's
// entries alone. A stored null HimokuNo reads as 0, which names no row.
// Within one year the month numbers alone bound the period: the form for it
// spares every entry the second test.
#define TALLENDO_PERIOD_SUMS(before, from, years)                                         \
    "SELECT Nen, Tuki, SyubetuNo, HimokuNo, " before ", " from " FROM Items WHERE " years \
    " AND SyubetuNo IN (1, 2) AND Tuki BETWEEN ?5 AND ?6"                                 \
    " GROUP BY Nen, SyubetuNo, HimokuNo, Tuki"
#define TALLENDO_YEARS                                                        \
    "Nen IN (WITH RECURSIVE y(n) AS (SELECT ?1 UNION ALL SELECT n + 1 FROM y" \
    " WHERE n < ?2) SELECT n FROM y) AND Nen * 100 + Tuki BETWEEN ?3 AND ?4"
#define TALLENDO_BEFORE "sum(CASE WHEN Hi < ?7 THEN Kingaku END)"
#define TALLENDO_FROM "sum(CASE WHEN Hi >= ?7 THEN Kingaku END)"
const char* const kPeriodSums = TALLENDO_PERIOD_SUMS("sum(Kingaku)", "NULL", TALLENDO_YEARS);
const char* const kPeriodSumsSplit =
    TALLENDO_PERIOD_SUMS(TALLENDO_BEFORE, TALLENDO_FROM, TALLENDO_YEARS);
const char* const kYearSums = TALLENDO_PERIOD_SUMS("sum(Kingaku)", "NULL", "Nen = ?1");
const char* const kYearSumsSplit = TALLENDO_PERIOD_SUMS(TALLENDO_BEFORE, TALLENDO_FROM, "Nen = ?1");
#undef TALLENDO_FROM
#undef TALLENDO_BEFORE
#undef TALLENDO_YEARS
#undef TALLENDO_PERIOD_SUMS

}  // namespace

bool TallendoSQL::has_own_table(const char* name) {
    SQLite::Statement q(DBCON, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    q.bind(1, name);
    return q.executeStep();
}

// The schedules' tables; BookSetting too, for the due list's days ahead.
const char* const kCreateScheduleTables =
    "CREATE TABLE IF NOT EXISTS Schedule (Id INTEGER PRIMARY KEY, Bikou TEXT NOT NULL,"
    " SyubetuNo INTEGER NOT NULL, SisanId INTEGER, HimokuId INTEGER, IdouSisanId INTEGER,"
    " Kingaku INTEGER NOT NULL, Estimate INTEGER NOT NULL, Repeat INTEGER NOT NULL,"
    " Every INTEGER NOT NULL, Month INTEGER NOT NULL, Day INTEGER NOT NULL,"
    " Weekday INTEGER NOT NULL, Shift INTEGER NOT NULL, Start INTEGER NOT NULL,"
    " EndKind INTEGER NOT NULL, EndDate INTEGER NOT NULL, Count INTEGER NOT NULL,"
    " State INTEGER NOT NULL, Created INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS ScheduleDone (ScheduleId INTEGER NOT NULL,"
    " Period INTEGER NOT NULL, Anchor INTEGER NOT NULL, Skipped INTEGER NOT NULL,"
    " PRIMARY KEY (ScheduleId, Period));"
    "CREATE TABLE IF NOT EXISTS BookSetting (Name TEXT NOT NULL PRIMARY KEY, Value INTEGER);";

// The cards' cycles and the bills paid under an earlier cycle.
const char* const kCreateCardTables =
    "CREATE TABLE IF NOT EXISTS CardCycle (SisanId INTEGER PRIMARY KEY,"
    " ClosingDay INTEGER NOT NULL, PaymentDay INTEGER NOT NULL,"
    " PaymentMonths INTEGER NOT NULL, Shift INTEGER NOT NULL, BankSisanId INTEGER,"
    " SetOn INTEGER NOT NULL, State INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS CardBill (SisanId INTEGER NOT NULL, PeriodLast INTEGER NOT NULL,"
    " PeriodFirst INTEGER NOT NULL, PaymentDay INTEGER NOT NULL, Kingaku INTEGER NOT NULL,"
    " Entries INTEGER NOT NULL, PRIMARY KEY (SisanId, PeriodLast));";

void TallendoSQL::create_own_tables(OwnTables group) {
    switch (group) {
        case OwnTables::budgets:
            DBCON.exec(kCreateBudgetTables);
            return;
        case OwnTables::schedules:
            DBCON.exec(kCreateScheduleTables);
            return;
        case OwnTables::cards:
            DBCON.exec(kCreateCardTables);
            return;
    }
}

std::vector<rcdBudget> TallendoSQL::read_budgets() {
    std::vector<rcdBudget> rows;
    read_op(kReadError, ErrorText::is_message, [&] {
        if (!has_own_table("Budget")) return;
        SQLite::Statement q(DBCON,
                            "SELECT HimokuId, Month, Scope, Kingaku, Namae FROM Budget"
                            " ORDER BY HimokuId, Month, Scope");
        while (q.executeStep()) {
            rcdBudget b;
            b.HimokuId = q.getColumn(0).getInt64();
            b.Month = q.getColumn(1).getInt64();
            b.Scope = q.getColumn(2).getInt64();
            if (!q.getColumn(3).isNull()) b.Kingaku = q.getColumn(3).getInt64();
            b.Namae = q.getColumn(4).getString();
            rows.push_back(std::move(b));
        }
    });
    return rows;
}

std::vector<rcdBudgetCarry> TallendoSQL::read_budget_carries() {
    std::vector<rcdBudgetCarry> rows;
    read_op(kReadError, ErrorText::is_message, [&] {
        if (!has_own_table("BudgetCarry")) return;
        SQLite::Statement q(
            DBCON,
            "SELECT HimokuId, Month, Carry, Namae FROM BudgetCarry ORDER BY HimokuId, Month");
        while (q.executeStep()) {
            rows.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getInt64(),
                            q.getColumn(2).getInt64() != 0, q.getColumn(3).getString()});
        }
    });
    return rows;
}

std::optional<int64_t> TallendoSQL::read_book_setting(const char* name) {
    std::optional<int64_t> value;
    read_op(kReadError, ErrorText::is_message, [&] {
        if (!has_own_table("BookSetting")) return;
        SQLite::Statement q(DBCON, "SELECT Value FROM BookSetting WHERE Name = ?");
        q.bind(1, name);
        if (q.executeStep() && q.getColumn(0).isInteger()) value = q.getColumn(0).getInt64();
    });
    return value;
}

std::vector<PeriodSum> TallendoSQL::read_period_sums(int64_t first_month, int64_t last_month,
                                                     int64_t start_day) {
    std::vector<PeriodSum> sums;
    read_op(kReadError, ErrorText::is_message, [&] {
        const bool one_year = first_month / 100 == last_month / 100;
        SQLite::Statement q(DBCON, one_year ? (start_day > 1 ? kYearSumsSplit : kYearSums)
                                            : (start_day > 1 ? kPeriodSumsSplit : kPeriodSums));
        q.bind(1, first_month / 100);
        if (!one_year) {
            q.bind(2, last_month / 100);
            q.bind(3, first_month);
            q.bind(4, last_month);
        }
        q.bind(5, one_year ? first_month % 100 : int64_t{1});
        q.bind(6, one_year ? last_month % 100 : int64_t{12});
        if (start_day > 1) q.bind(7, start_day);
        while (q.executeStep()) {
            for (int part : {4, 5}) {
                if (q.getColumn(part).isNull()) continue;
                sums.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getInt64(), part == 5,
                                q.getColumn(2).getInt64(), q.getColumn(3).getInt64(),
                                q.getColumn(part).getInt64()});
            }
        }
    });
    return sums;
}

void TallendoSQL::own_write(OwnTables group, bool creates, const std::function<void()>& body) {
    const char* first = group == OwnTables::budgets     ? "Budget"
                        : group == OwnTables::schedules ? "Schedule"
                                                        : "CardCycle";
    write_op(group == OwnTables::budgets     ? kWriteError
             : group == OwnTables::schedules ? kScheduleWriteError
                                             : kCardWriteError,
             ErrorText::is_caption, -1, [&] {
                 // Rows to remove or rename in tables the book does not have yet:
                 // nothing to do.
                 if (!creates && !has_own_table(first)) return;
                 create_own_tables(group);
                 body();
             });
}

void TallendoSQL::write_budget(const rcdBudget& b) {
    own_write(OwnTables::budgets, true, [&] {
        SQLite::Statement q(DBCON, "INSERT OR REPLACE INTO Budget VALUES (?, ?, ?, ?, ?)");
        q.bind(1, b.HimokuId);
        q.bind(2, b.Month);
        q.bind(3, b.Scope);
        if (b.Kingaku) q.bind(4, *b.Kingaku);
        q.bind(5, b.Namae);
        q.exec();
    });
}

void TallendoSQL::delete_budget(int64_t himoku_id, int64_t month, int64_t scope) {
    own_write(OwnTables::budgets, false, [&] {
        SQLite::Statement q(DBCON,
                            "DELETE FROM Budget WHERE HimokuId = ? AND Month = ? AND Scope = ?");
        q.bind(1, himoku_id);
        q.bind(2, month);
        q.bind(3, scope);
        q.exec();
    });
}

void TallendoSQL::delete_budgets_from(int64_t himoku_id, int64_t first_month) {
    own_write(OwnTables::budgets, false, [&] {
        SQLite::Statement q(DBCON, "DELETE FROM Budget WHERE HimokuId = ? AND Month >= ?");
        q.bind(1, himoku_id);
        q.bind(2, first_month);
        q.exec();
    });
}

void TallendoSQL::delete_budgets_of(const std::vector<int64_t>& himoku_ids) {
    own_write(OwnTables::budgets, false, [&] {
        SQLite::Statement budgets(DBCON, "DELETE FROM Budget WHERE HimokuId = ?");
        SQLite::Statement carries(DBCON, "DELETE FROM BudgetCarry WHERE HimokuId = ?");
        for (int64_t id : himoku_ids) {
            for (SQLite::Statement* q : {&budgets, &carries}) {
                q->reset();
                q->bind(1, id);
                q->exec();
            }
        }
    });
}

void TallendoSQL::rename_budgets(int64_t himoku_id, const std::string& old_namae,
                                 const std::string& new_namae) {
    own_write(OwnTables::budgets, false, [&] {
        for (const char* sql :
             {"UPDATE Budget SET Namae = ? WHERE HimokuId = ? AND Namae = ?",
              "UPDATE BudgetCarry SET Namae = ? WHERE HimokuId = ? AND Namae = ?"}) {
            SQLite::Statement q(DBCON, sql);
            q.bind(1, new_namae);
            q.bind(2, himoku_id);
            q.bind(3, old_namae);
            q.exec();
        }
    });
}

void TallendoSQL::write_budget_carry(const rcdBudgetCarry& carry) {
    own_write(OwnTables::budgets, true, [&] {
        SQLite::Statement later(DBCON, "DELETE FROM BudgetCarry WHERE HimokuId = ? AND Month > ?");
        later.bind(1, carry.HimokuId);
        later.bind(2, carry.Month);
        later.exec();
        SQLite::Statement q(DBCON, "INSERT OR REPLACE INTO BudgetCarry VALUES (?, ?, ?, ?)");
        q.bind(1, carry.HimokuId);
        q.bind(2, carry.Month);
        q.bind(3, carry.Carry ? 1 : 0);
        q.bind(4, carry.Namae);
        q.exec();
    });
}

void TallendoSQL::write_book_setting(const char* name, int64_t value) {
    own_write(OwnTables::budgets, true, [&] {
        SQLite::Statement q(DBCON, "INSERT OR REPLACE INTO BookSetting VALUES (?, ?)");
        q.bind(1, name);
        q.bind(2, value);
        q.exec();
    });
}
