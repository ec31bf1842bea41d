// A book with a store opened on it, and ways to look at what the store wrote
// through a connection of our own.
#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_store_ui.h"
#include "store/TallendoSQL.h"
#include "temp_book.h"

// Assets 1 財布, 6 銀行, 7 カード; expense category 食費 (11) with 昼食 (12) and
// 夕食 (13); income category 給与 (20) with 給料 (21); one income entry with Id
// 100 on 銀行, so the next entry is numbered 101.
inline const char* const kHouseholdRows =
    "INSERT INTO Sisan VALUES (1, '財布', 10000, 10000), (6, '銀行', 50000, 250000),"
    " (7, 'カード', 0, 0);"
    "INSERT INTO Himoku VALUES (11, 1, '食費', 11, 2, 3, 0), (12, 1, '昼食', 11, 0, 3, 1),"
    " (13, 1, '夕食', 11, 0, 3, 2), (20, 2, '給与', 20, 1, 4, 0), (21, 2, '給料', 20, 0, 4, 1);"
    "INSERT INTO Items VALUES (100, '2021/7/1', 2021, 7, 1, 6, 2, 21, NULL, -1, 200000, '');";

// The store is opened after `rows` are written, as the program opens a book
// that already holds data.
struct StoreOnBook {
    explicit StoreOnBook(const std::string& rows = kHouseholdRows) {
        if (!rows.empty()) book.exec(rows);
        store = std::make_unique<TallendoSQL>(ui, book.db_path());
    }

    TempBook book;
    FakeStoreUi ui;
    std::unique_ptr<TallendoSQL> store;
};

// One stored row, column by column, each value tagged with its stored type
// ("integer:500", "text:2021/7/9", "null"); empty when the row is missing.
inline std::vector<std::string> stored_row(const TempBook& book, const std::string& table,
                                           int64_t id) {
    SQLite::Database db = book.open();
    SQLite::Statement q(db, "SELECT * FROM " + table + " WHERE Id = ?");
    q.bind(1, id);
    std::vector<std::string> out;
    if (!q.executeStep()) return out;
    for (int i = 0; i < q.getColumnCount(); ++i) {
        const SQLite::Column c = q.getColumn(i);
        if (c.isInteger()) {
            out.push_back("integer:" + std::to_string(c.getInt64()));
        } else if (c.isText()) {
            out.push_back("text:" + c.getString());
        } else if (c.isNull()) {
            out.push_back("null");
        } else if (c.isFloat()) {
            out.push_back("real:" + c.getString());
        } else {
            out.push_back("blob");
        }
    }
    return out;
}

// The first column of every row of `sql`, as integers.
inline std::vector<int64_t> int_column(const TempBook& book, const std::string& sql) {
    SQLite::Database db = book.open();
    SQLite::Statement q(db, sql);
    std::vector<int64_t> out;
    while (q.executeStep()) out.push_back(q.getColumn(0).getInt64());
    return out;
}

// Every row of every table as text, to show that a failed write left the book
// as it was, or that a copy holds what the book holds.
inline std::string dump_rows(const std::string& db_path) {
    SQLite::Database db(db_path, SQLite::OPEN_READONLY);
    std::vector<std::string> tables;
    {
        SQLite::Statement t(db,
                            "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
        while (t.executeStep()) tables.push_back(t.getColumn(0).getString());
    }
    std::string out;
    for (const auto& table : tables) {
        // Every column in turn: the book's tables lead with Id, ours with
        // their keys.
        std::string order = "1";
        for (int i = 2; i <= SQLite::Statement(db, "SELECT * FROM " + table).getColumnCount();
             ++i) {
            order += ", " + std::to_string(i);
        }
        SQLite::Statement q(db, "SELECT * FROM " + table + " ORDER BY " + order);
        out += table + ":\n";
        while (q.executeStep()) {
            for (int i = 0; i < q.getColumnCount(); ++i) {
                const SQLite::Column c = q.getColumn(i);
                out += c.isNull() ? std::string("NULL") : c.getString();
                out += '\t';
            }
            out += '\n';
        }
    }
    return out;
}

inline std::string dump_rows(const TempBook& book) {
    return dump_rows(book.db_path());
}

// An expense or income as the entry form hands it over for a new entry,
// dated 9 July 2021.
inline rcdItems entry_edit(int64_t sisan_no, int64_t kind, int64_t himoku_no, int64_t kingaku,
                           const std::string& bikou = "") {
    rcdItems e;
    e.Hizuke = "2021/7/9";
    e.Nen = 2021;
    e.Tuki = 7;
    e.Hi = 9;
    e.SisanNo = sisan_no;
    e.SyubetuNo = kind;
    e.HimokuNo = himoku_no;
    e.Kingaku = kingaku;
    e.Bikou = bikou;
    return e;
}

// A transfer of `kind` 3 or 4 on `sisan_no` with `counterpart`, dated 9 July 2021.
inline rcdItems transfer_edit(int64_t sisan_no, int64_t kind, int64_t counterpart, int64_t kingaku,
                              const std::string& bikou = "") {
    rcdItems e = entry_edit(sisan_no, kind, 0, kingaku, bikou);
    e.HimokuNo.reset();
    e.IdouSisanNo = counterpart;
    return e;
}
