// The schedules and the occurrences written or skipped, in tables of our own.
#include <SQLiteCpp/Statement.h>

#include "store/TallendoSQL.h"

namespace {

const char* const kReadError = "定期的な記帳の読み込みエラー";

const char* const kScheduleColumns =
    "Id, Bikou, SyubetuNo, SisanId, HimokuId, IdouSisanId, Kingaku, Estimate, Repeat, Every,"
    " Month, Day, Weekday, Shift, Start, EndKind, EndDate, Count, State, Created";

std::optional<int64_t> optional_column(SQLite::Statement& q, int i) {
    if (q.getColumn(i).isNull()) return std::nullopt;
    return q.getColumn(i).getInt64();
}

rcdSchedule schedule_of(SQLite::Statement& q) {
    rcdSchedule s;
    s.Id = q.getColumn(0).getInt64();
    s.Bikou = q.getColumn(1).getString();
    s.SyubetuNo = q.getColumn(2).getInt64();
    s.SisanId = optional_column(q, 3);
    s.HimokuId = optional_column(q, 4);
    s.IdouSisanId = optional_column(q, 5);
    s.Kingaku = q.getColumn(6).getInt64();
    s.Estimate = q.getColumn(7).getInt64() != 0;
    ScheduleRule& r = s.Rule;
    r.repeat = static_cast<Repeat>(q.getColumn(8).getInt64());
    r.every = q.getColumn(9).getInt64();
    r.month = q.getColumn(10).getInt64();
    r.day = q.getColumn(11).getInt64();
    r.weekday = q.getColumn(12).getInt64();
    r.shift = static_cast<HolidayShift>(q.getColumn(13).getInt64());
    r.start = q.getColumn(14).getInt64();
    r.end = static_cast<ScheduleEnd>(q.getColumn(15).getInt64());
    r.end_date = q.getColumn(16).getInt64();
    r.count = q.getColumn(17).getInt64();
    s.State = q.getColumn(18).getInt64();
    s.Created = q.getColumn(19).getInt64();
    return s;
}

void bind_optional(SQLite::Statement& q, int i, const std::optional<int64_t>& value) {
    if (value) {
        q.bind(i, *value);
    } else {
        q.bind(i);
    }
}

void bind_schedule(SQLite::Statement& q, const rcdSchedule& s) {
    q.bind(1, s.Bikou);
    q.bind(2, s.SyubetuNo);
    bind_optional(q, 3, s.SisanId);
    bind_optional(q, 4, s.HimokuId);
    bind_optional(q, 5, s.IdouSisanId);
    q.bind(6, s.Kingaku);
    q.bind(7, s.Estimate ? 1 : 0);
    const ScheduleRule& r = s.Rule;
    q.bind(8, static_cast<int64_t>(r.repeat));
    q.bind(9, r.every);
    q.bind(10, r.month);
    q.bind(11, r.day);
    q.bind(12, r.weekday);
    q.bind(13, static_cast<int64_t>(r.shift));
    q.bind(14, r.start);
    q.bind(15, static_cast<int64_t>(r.end));
    q.bind(16, r.end_date);
    q.bind(17, r.count);
    q.bind(18, s.State);
    q.bind(19, s.Created);
}

}  // namespace

std::vector<rcdSchedule> TallendoSQL::read_schedules() {
    std::vector<rcdSchedule> rows;
    read_op(kReadError, ErrorText::is_message, [&] {
        if (!has_own_table("Schedule")) return;
        SQLite::Statement q(
            DBCON, std::string("SELECT ") + kScheduleColumns + " FROM Schedule ORDER BY Id");
        while (q.executeStep()) rows.push_back(schedule_of(q));
    });
    return rows;
}

std::vector<rcdScheduleDone> TallendoSQL::read_schedule_done() {
    std::vector<rcdScheduleDone> rows;
    read_op(kReadError, ErrorText::is_message, [&] {
        if (!has_own_table("ScheduleDone")) return;
        SQLite::Statement q(DBCON,
                            "SELECT ScheduleId, Period, Anchor, Skipped FROM ScheduleDone"
                            " ORDER BY ScheduleId, Period");
        while (q.executeStep()) {
            rows.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getInt64(),
                            q.getColumn(2).getInt64(), q.getColumn(3).getInt64() != 0});
        }
    });
    return rows;
}

int64_t TallendoSQL::write_schedule(const rcdSchedule& s) {
    int64_t id = s.Id;
    own_write(OwnTables::schedules, true, [&] {
        SQLite::Statement q(DBCON, s.Id == 0 ? "INSERT INTO Schedule VALUES (NULL, ?1, ?2, ?3, ?4,"
                                               " ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15,"
                                               " ?16, ?17, ?18, ?19)"
                                             : "INSERT OR REPLACE INTO Schedule VALUES (?20, ?1,"
                                               " ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12,"
                                               " ?13, ?14, ?15, ?16, ?17, ?18, ?19)");
        bind_schedule(q, s);
        if (s.Id != 0) q.bind(20, s.Id);
        q.exec();
        if (s.Id == 0) id = DBCON.getLastInsertRowid();
    });
    return id;
}

void TallendoSQL::delete_schedule(int64_t id) {
    own_write(OwnTables::schedules, false, [&] {
        for (const char* sql : {"DELETE FROM Schedule WHERE Id = ?",
                                "DELETE FROM ScheduleDone WHERE ScheduleId = ?"}) {
            SQLite::Statement q(DBCON, sql);
            q.bind(1, id);
            q.exec();
        }
    });
}

void TallendoSQL::write_schedule_done(const std::vector<rcdScheduleDone>& rows) {
    own_write(OwnTables::schedules, true, [&] {
        SQLite::Statement q(DBCON, "INSERT INTO ScheduleDone VALUES (?, ?, ?, ?)");
        for (const rcdScheduleDone& d : rows) {
            q.reset();
            q.bind(1, d.ScheduleId);
            q.bind(2, d.Period);
            q.bind(3, d.Anchor);
            q.bind(4, d.Skipped ? 1 : 0);
            q.exec();
        }
    });
}
