// The cards' cycles, the bills paid under an earlier cycle, and the sums and
// payments the bills are made of.
#include <SQLiteCpp/Statement.h>

#include "store/TallendoSQL.h"
#include "store/store_sql.h"

namespace {

// Handed to read_op by every read below; the writes pass through own_write, which picks its own
// message for the cards' group.
const char* const kReadError = "カードの請求の読み込みエラー";

}  // namespace

// A book without the CardCycle table gives an empty list. The check has to come before the
// statement, since SQLite cannot prepare a query on a table that does not exist.
std::vector<rcdCardCycle> TallendoSQL::read_card_cycles() {
    std::vector<rcdCardCycle> rows;
    read_op(kReadError, ErrorText::is_message, [&] {
        if (!has_own_table("CardCycle")) return;
        SQLite::Statement q(DBCON,
                            "SELECT SisanId, ClosingDay, PaymentDay, PaymentMonths, Shift,"
                            " BankSisanId, SetOn, State FROM CardCycle ORDER BY SisanId");
        while (q.executeStep()) {
            rcdCardCycle c;
            c.SisanId = q.getColumn(0).getInt64();
            c.Rule.closing_day = q.getColumn(1).getInt64();
            c.Rule.payment_day = q.getColumn(2).getInt64();
            c.Rule.payment_months = q.getColumn(3).getInt64();
            // Stored as the enumerator's number by write_card_cycle and cast back unchecked, so
            // renumbering HolidayShift would change the meaning of rows already saved.
            c.Rule.shift = static_cast<HolidayShift>(q.getColumn(4).getInt64());
            // A null bank leaves BankSisanId as it was constructed, so that "no bank" is not read
            // as account 0.
            if (!q.getColumn(5).isNull()) c.BankSisanId = q.getColumn(5).getInt64();
            c.SetOn = q.getColumn(6).getInt64();
            c.State = q.getColumn(7).getInt64();
            rows.push_back(c);
        }
    });
    return rows;
}

std::vector<rcdCardBill> TallendoSQL::read_card_bills(int64_t sisan_id) {
    std::vector<rcdCardBill> rows;
    read_op(kReadError, ErrorText::is_message, [&] {
        if (!has_own_table("CardBill")) return;
        SQLite::Statement q(DBCON,
                            "SELECT SisanId, PeriodLast, PeriodFirst, PaymentDay, Kingaku, Entries"
                            " FROM CardBill WHERE SisanId = ? ORDER BY PeriodLast");
        q.bind(1, sisan_id);
        while (q.executeStep()) {
            // Filled by position: the SELECT's columns must stay in the order of rcdCardBill's
            // fields, PeriodLast before PeriodFirst. The values are all integers, so a swap would
            // compile unnoticed.
            rows.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getInt64(),
                            q.getColumn(2).getInt64(), q.getColumn(3).getInt64(),
                            q.getColumn(4).getInt64(), q.getColumn(5).getInt64()});
        }
    });
    return rows;
}

// Splits each calendar month at the closing day, giving up to two sums per month and kind. With
// closing_day 15, an entry on the 15th has after = 0 and one on the 16th has after = 1; a period
// from the 16th to the 15th is then one month's later part plus the next month's earlier part.
// With closing_day 31 nothing falls after.
std::vector<CardSum> TallendoSQL::read_card_sums(int64_t sisan_id, int64_t closing_day,
                                                 const std::optional<CardDates>& dates) {
    std::vector<CardSum> sums;
    read_op(kReadError, ErrorText::is_message, [&] {
        // Through the index on (SisanNo, Nen, Tuki, Hi), in its order; the
        // years of a span bound the index's range, its dates the rows.
        SQLite::Statement q(
            DBCON, dates
                       ? "SELECT Nen, Tuki, Hi > ?2 AS after, SyubetuNo, sum(Kingaku), count(*)"
                         " FROM Items WHERE SisanNo = ?1 AND Nen BETWEEN ?3 / 10000 AND ?4 / 10000"
                         " AND Nen * 10000 + Tuki * 100 + Hi BETWEEN ?3 AND ?4"
                         " GROUP BY Nen, Tuki, after, SyubetuNo"
                       : "SELECT Nen, Tuki, Hi > ?2 AS after, SyubetuNo, sum(Kingaku), count(*)"
                         " FROM Items WHERE SisanNo = ?1 GROUP BY Nen, Tuki, after, SyubetuNo");
        q.bind(1, sisan_id);
        q.bind(2, closing_day);
        // Only the dated form has ?3 and ?4; binding them in the other form would throw. Both
        // dates are inclusive numbers of the form year * 10000 + month * 100 + day: 20240116 to
        // 20250215 first narrows to the years 2024 to 2025, then to the days.
        if (dates) {
            q.bind(3, dates->first);
            q.bind(4, dates->last);
        }
        while (q.executeStep()) {
            // A group whose Kingaku are all null has a null sum, which getInt64 reads as 0, while
            // count(*) still counts its entries.
            sums.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getInt64(),
                            q.getColumn(2).getInt64() != 0, q.getColumn(3).getInt64(),
                            q.getColumn(4).getInt64(), q.getColumn(5).getInt64()});
        }
    });
    return sums;
}

// Takes only entries of kind 4 that name both this card and this bank. The date is built as one
// number, 5 March 2024 being 20240305, so sorting by it is chronological, and Id settles the order
// within a day.
std::vector<CardPayment> TallendoSQL::read_card_payments(int64_t sisan_id, int64_t bank_id) {
    std::vector<CardPayment> rows;
    read_op(kReadError, ErrorText::is_message, [&] {
        SQLite::Statement q(
            DBCON,
            "SELECT Id, Nen * 10000 + Tuki * 100 + Hi AS d, Kingaku FROM Items"
            " WHERE SisanNo = ? AND SyubetuNo = 4 AND IdouSisanNo = ? ORDER BY d, Id");
        q.bind(1, sisan_id);
        q.bind(2, bank_id);
        while (q.executeStep()) {
            rows.push_back(
                {q.getColumn(0).getInt64(), q.getColumn(1).getInt64(), q.getColumn(2).getInt64()});
        }
    });
    return rows;
}

// Both ends are inclusive, in the same year-month-day number form; a first later than last gives
// no rows.
std::vector<rcdItems> TallendoSQL::read_card_entries(int64_t sisan_id, int64_t first,
                                                     int64_t last) {
    std::vector<rcdItems> rows;
    read_op(kReadError, ErrorText::is_message, [&] {
        // Through the index on (SisanNo, Nen, Tuki, Hi): the years first, then the dates.
        store_sql::RawQuery q(
            DBCON,
            "SELECT * FROM Items WHERE SisanNo = ?1 AND Nen BETWEEN ?2 / 10000 AND ?3 / 10000"
            " AND Nen * 10000 + Tuki * 100 + Hi BETWEEN ?2 AND ?3 ORDER BY Nen, Tuki, Hi, Id");
        q.bind(1, sisan_id);
        q.bind(2, first);
        q.bind(3, last);
        while (q.step()) rows.push_back(store_sql::items_from_row(q.get()));
    });
    return rows;
}

// SisanId is the primary key, so a card has one cycle at most and saving again replaces the whole
// row. The values go in by position and must follow the column order of the CREATE TABLE.
void TallendoSQL::write_card_cycle(const rcdCardCycle& c) {
    own_write(OwnTables::cards, true, [&] {
        SQLite::Statement q(DBCON,
                            "INSERT OR REPLACE INTO CardCycle VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        q.bind(1, c.SisanId);
        q.bind(2, c.Rule.closing_day);
        q.bind(3, c.Rule.payment_day);
        q.bind(4, c.Rule.payment_months);
        q.bind(5, static_cast<int64_t>(c.Rule.shift));
        // A parameter left unbound is NULL in SQLite, which read_card_cycles turns back into an
        // unset bank.
        if (c.BankSisanId) q.bind(6, *c.BankSisanId);
        q.bind(7, c.SetOn);
        q.bind(8, c.State);
        q.exec();
    });
}

// Removes the card's bills along with its cycle. Passing false means a book without CardCycle is
// left untouched; otherwise own_write makes sure both tables exist before either DELETE is
// prepared.
void TallendoSQL::delete_card_cycle(int64_t sisan_id) {
    own_write(OwnTables::cards, false, [&] {
        for (const char* sql : {"DELETE FROM CardCycle WHERE SisanId = ?",
                                "DELETE FROM CardBill WHERE SisanId = ?"}) {
            SQLite::Statement q(DBCON, sql);
            q.bind(1, sisan_id);
            q.exec();
        }
    });
}

// A bill is identified by its card and PeriodLast, so writing the same period again replaces the
// earlier figures. An empty list adds no rows but still creates the tables.
void TallendoSQL::write_card_bills(const std::vector<rcdCardBill>& bills) {
    own_write(OwnTables::cards, true, [&] {
        SQLite::Statement q(DBCON, "INSERT OR REPLACE INTO CardBill VALUES (?, ?, ?, ?, ?, ?)");
        for (const rcdCardBill& b : bills) {
            // SQLite refuses new bindings on a statement that has been stepped and not reset. A
            // reset keeps the old values, so all six are bound anew for each bill.
            q.reset();
            q.bind(1, b.SisanId);
            q.bind(2, b.PeriodLast);
            q.bind(3, b.PeriodFirst);
            q.bind(4, b.PaymentDay);
            q.bind(5, b.Kingaku);
            q.bind(6, b.Entries);
            q.exec();
        }
    });
}
