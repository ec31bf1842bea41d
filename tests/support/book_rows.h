// Rows of a book arranged through a connection of our own, as another
// program might have written them, and read back the same way.
#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/TallendoCommons.h"
#include "temp_book.h"

// The fixed categories every new book has.
inline constexpr int64_t kExpenseOther = 2;  // 雑支出/その他
inline constexpr int64_t kIncomeOther = 4;   // 雑収入/その他

class BookRows {
  public:
    explicit BookRows(const TempBook& book) : book_(book) {}

    const TempBook& book() const { return book_; }

    void asset(int64_t id, const std::string& name, int64_t syoki, int64_t zankin) const {
        run("INSERT INTO Sisan VALUES (?, ?, ?, ?)", id, name, syoki, zankin);
    }

    // A category and its subcategories, the subcategories taking the Ids after it.
    void category(int64_t id, int64_t kind, const std::string& name, int64_t hvorder,
                  const std::vector<std::string>& subs) const {
        SQLite::Database db = book_.open();
        SQLite::Statement q(db, "INSERT INTO Himoku VALUES (?, ?, ?, ?, ?, ?, ?)");
        auto row = [&](int64_t rid, const std::string& n, int64_t ucount, int64_t kv) {
            q.reset();
            q.bind(1, rid);
            q.bind(2, kind);
            q.bind(3, n);
            q.bind(4, id);
            q.bind(5, ucount);
            q.bind(6, hvorder);
            q.bind(7, kv);
            q.exec();
        };
        row(id, name, static_cast<int64_t>(subs.size()), 0);
        for (size_t i = 0; i < subs.size(); ++i) {
            row(id + 1 + static_cast<int64_t>(i), subs[i], 0, static_cast<int64_t>(i) + 1);
        }
    }

    // One entry row as another program might have written it.
    void entry(int64_t id, const std::string& hizuke, int y, int m, int d, int64_t sisan,
               int64_t kind, std::optional<int64_t> himoku, std::optional<int64_t> idou_sisan,
               int64_t idou_id, int64_t kingaku, const std::string& bikou) const {
        SQLite::Database db = book_.open();
        SQLite::Statement q(db, "INSERT INTO Items VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        q.bind(1, id);
        q.bind(2, hizuke);
        q.bind(3, y);
        q.bind(4, m);
        q.bind(5, d);
        q.bind(6, sisan);
        q.bind(7, kind);
        bind_or_null(q, 8, himoku);
        bind_or_null(q, 9, idou_sisan);
        q.bind(10, idou_id);
        q.bind(11, kingaku);
        q.bind(12, bikou);
        q.exec();
    }

    void expense(int64_t id, int y, int m, int d, int64_t sisan, int64_t himoku, int64_t kingaku,
                 const std::string& bikou = "") const {
        entry(id, date_text(y, m, d), y, m, d, sisan, kind_sisyutu, himoku, std::nullopt, -1,
              kingaku, bikou);
    }

    void income(int64_t id, int y, int m, int d, int64_t sisan, int64_t himoku, int64_t kingaku,
                const std::string& bikou = "") const {
        entry(id, date_text(y, m, d), y, m, d, sisan, kind_syuunyuu, himoku, std::nullopt, -1,
              kingaku, bikou);
    }

    // Both rows of a transfer from `from` to `to`: Id `id` out of `from`, id + 1 into `to`.
    void transfer(int64_t id, int y, int m, int d, int64_t from, int64_t to, int64_t kingaku,
                  const std::string& bikou = "") const {
        entry(id, date_text(y, m, d), y, m, d, from, kind_idou_sisyutu, std::nullopt, to, id + 1,
              kingaku, bikou);
        entry(id + 1, date_text(y, m, d), y, m, d, to, kind_idou_syuunyuu, std::nullopt, from, id,
              kingaku, bikou);
    }

    // Every row of a table in Id order, one text per row: integers bare, texts
    // quoted, NULL as NULL, so a value stored with the wrong type shows.
    std::vector<std::string> rows(const std::string& table) const {
        SQLite::Database db = book_.open();
        SQLite::Statement q(db, "SELECT * FROM " + table + " ORDER BY Id");
        std::vector<std::string> out;
        while (q.executeStep()) {
            std::string line;
            for (int c = 0; c < q.getColumnCount(); ++c) {
                if (c > 0) line += ' ';
                const SQLite::Column col = q.getColumn(c);
                if (col.isInteger()) {
                    line += std::to_string(col.getInt64());
                } else if (col.isText()) {
                    line += "'" + col.getString() + "'";
                } else if (col.isNull()) {
                    line += "NULL";
                } else {
                    line += "?" + col.getString();
                }
            }
            out.push_back(line);
        }
        return out;
    }

    int64_t zankin(int64_t sisan) const {
        return book_.count("SELECT Zankin FROM Sisan WHERE Id = " + std::to_string(sisan));
    }

    static std::string date_text(int y, int m, int d) {
        return std::to_string(y) + "/" + std::to_string(m) + "/" + std::to_string(d);
    }

  private:
    static void bind_or_null(SQLite::Statement& q, int index, std::optional<int64_t> v) {
        if (v) {
            q.bind(index, *v);
        } else {
            q.bind(index);
        }
    }

    template <typename... Values>
    void run(const std::string& sql, const Values&... values) const {
        SQLite::Database db = book_.open();
        SQLite::Statement q(db, sql);
        int index = 0;
        (q.bind(++index, values), ...);
        q.exec();
    }

    const TempBook& book_;
};

// The yearly report's book: none of the fixed categories; income 給与 (30)
// with 給料 31 and 賞与 32, three triples; expense 食費 (10) with 外食 11, two
// triples; entries on 財布 (1) in 2020 and 2021.
inline void yearly_report_rows(const BookRows& r) {
    r.book().exec("DELETE FROM Himoku");
    r.asset(1, "財布", 0, 0);
    r.category(10, kind_sisyutu, "食費", 2, {"外食"});
    r.category(30, kind_syuunyuu, "給与", 1, {"給料", "賞与"});
    r.income(1, 2021, 1, 25, 1, 31, 200000);
    r.income(2, 2021, 6, 30, 1, 32, 300000);
    r.income(3, 2021, 12, 25, 1, 31, 200000);
    r.expense(4, 2021, 1, 3, 1, 11, 1200);
    r.expense(5, 2021, 1, 9, 1, 11, 800);
    r.expense(6, 2020, 5, 5, 1, 11, 999999);
}
