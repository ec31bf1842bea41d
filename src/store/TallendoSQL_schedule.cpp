// The schedules and the occurrences written or skipped, in tables of our own.
#include <SQLiteCpp/Statement.h>

#include "store/TallendoSQL.h"
#include "store/store_sql.h"

namespace {

// Stores the recurring schedules in the table Schedule and the occurrences already dealt with in
// ScheduleDone. Reading goes through read_op and gives an empty list as long as the table does not
// exist; writing goes through own_write. Columns are matched by position throughout, so the column
// list, schedule_of, bind_schedule and the statements in write_schedule must change together.
const char* const kReadError = "定期的な記帳の読み込みエラー";

// schedule_of reads these by index from 0. As Id takes index 0, each other column has the same
// number here as its parameter in bind_schedule: Kingaku is 6 in both.
const char* const kScheduleColumns =
    "Id, Bikou, SyubetuNo, SisanId, HimokuId, IdouSisanId, Kingaku, Estimate, Repeat, Every,"
    " Month, Day, Weekday, Shift, Start, EndKind, EndDate, Count, State, Created";

// Through the plain interface: a due list reads every schedule and every
// kept occurrence, and a column object per value costs more than the read.
int64_t int_at(sqlite3_stmt* st, int i) {
    return sqlite3_column_int64(st, i);
}

rcdSchedule schedule_of(sqlite3_stmt* st) {
    rcdSchedule s;
    s.Id = int_at(st, 0);
    s.Bikou = store_sql::text_at(st, 1);
    s.SyubetuNo = int_at(st, 2);
    // These three may be NULL, which is kept apart from an Id of 0.
    s.SisanId = store_sql::int_opt_at(st, 3);
    s.HimokuId = store_sql::int_opt_at(st, 4);
    s.IdouSisanId = store_sql::int_opt_at(st, 5);
    s.Kingaku = int_at(st, 6);
    s.Estimate = int_at(st, 7) != 0;
    ScheduleRule& r = s.Rule;
    // The enums are stored as their plain numbers and cast back without a check, so renumbering
    // the enumerators would change the meaning of schedules already saved.
    r.repeat = static_cast<Repeat>(int_at(st, 8));
    r.every = int_at(st, 9);
    r.month = int_at(st, 10);
    r.day = int_at(st, 11);
    r.weekday = int_at(st, 12);
    r.shift = static_cast<HolidayShift>(int_at(st, 13));
    r.start = int_at(st, 14);
    r.end = static_cast<ScheduleEnd>(int_at(st, 15));
    r.end_date = int_at(st, 16);
    r.count = int_at(st, 17);
    s.State = int_at(st, 18);
    s.Created = int_at(st, 19);
    return s;
}

void bind_optional(SQLite::Statement& q, int i, const std::optional<int64_t>& value) {
    if (value) {
        q.bind(i, *value);
    } else {
        // Binding without a value stores NULL.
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
        // Without the table there are no schedules yet, and querying it would be an error.
        if (!has_own_table("Schedule")) return;
        store_sql::RawQuery q(
            DBCON, std::string("SELECT ") + kScheduleColumns + " FROM Schedule ORDER BY Id");
        while (q.step()) rows.push_back(schedule_of(q.get()));
    });
    return rows;
}

std::vector<rcdScheduleDone> TallendoSQL::read_schedule_done() {
    std::vector<rcdScheduleDone> rows;
    read_op(kReadError, ErrorText::is_message, [&] {
        if (!has_own_table("ScheduleDone")) return;
        store_sql::RawQuery q(DBCON,
                              "SELECT ScheduleId, Period, Anchor, Skipped FROM ScheduleDone"
                              " ORDER BY ScheduleId, Period");
        while (q.step()) {
            sqlite3_stmt* st = q.get();
            rows.push_back({int_at(st, 0), int_at(st, 1), int_at(st, 2), int_at(st, 3) != 0});
        }
    });
    return rows;
}

// An Id of 0 means a new schedule, and the result is the Id it was given. Any other Id replaces
// the row under it, or creates it if there is none, and so stays joined to its rows in
// ScheduleDone.
int64_t TallendoSQL::write_schedule(const rcdSchedule& s) {
    int64_t id = s.Id;
    own_write(OwnTables::schedules, true, [&] {
        // Both texts number their parameters so that bind_schedule fits either one: ?1 to ?19 are
        // the fields, and the Id comes apart as ?20. There is no column list, so the values must
        // follow the order of the table.
        SQLite::Statement q(DBCON, s.Id == 0 ? "INSERT INTO Schedule VALUES (NULL, ?1, ?2, ?3, ?4,"
                                               " ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15,"
                                               " ?16, ?17, ?18, ?19)"
                                             : "INSERT OR REPLACE INTO Schedule VALUES (?20, ?1,"
                                               " ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12,"
                                               " ?13, ?14, ?15, ?16, ?17, ?18, ?19)");
        bind_schedule(q, s);
        // The insert for a new schedule has no parameter 20, and binding it there would fail.
        if (s.Id != 0) q.bind(20, s.Id);
        q.exec();
        // Read straight after the insert, before another one on this connection can replace the
        // value.
        if (s.Id == 0) id = DBCON.getLastInsertRowid();
    });
    return id;
}

void TallendoSQL::delete_schedule(int64_t id) {
    own_write(OwnTables::schedules, false, [&] {
        // The occurrences go along with their schedule; left behind, they would count for a later
        // schedule that received the same Id.
        for (const char* sql : {"DELETE FROM Schedule WHERE Id = ?",
                                "DELETE FROM ScheduleDone WHERE ScheduleId = ?"}) {
            SQLite::Statement q(DBCON, sql);
            q.bind(1, id);
            q.exec();
        }
    });
}

// Writes all the rows in one operation with one prepared statement. Skipped is stored as 1 or 0,
// and read_schedule_done takes anything but 0 as true.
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
