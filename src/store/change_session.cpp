// The session extension's declarations are compiled in only with these set;
// Debian's SQLite is built with both.
#define SQLITE_ENABLE_SESSION 1
// Both macros must be set before the first include that brings in sqlite3.h: its include guard
// would make later definitions have no effect.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include "store/change_session.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "store/TallendoCommons.h"
#include "store/own_tables.h"

namespace {

// Uses sqlite3_errstr, the general text of a code, since the session calls here get no connection
// to ask for a more exact message.
void check(int rc, const char* what) {
    if (rc != SQLITE_OK) throw SQLite::Exception(std::string(what) + ": " + sqlite3_errstr(rc), rc);
}

// Any row that is not as recorded ends the apply: half an undo is never kept.
int abort_on_conflict(void* context, int /*conflict*/, sqlite3_changeset_iter* /*iter*/) {
    *static_cast<bool*>(context) = true;
    // The flag set above lets apply() tell a row that differs from any other failure, as both end
    // SQLite's call with an error code.
    return SQLITE_CHANGESET_ABORT;
}

// SQLite's C code calls this while it generates a changeset, and an exception must not pass
// through C frames. The failure goes back as SQLITE_IOERR, which check() in write_changeset turns
// into an exception again.
int write_out(void* out, const void* data, int size) {
    try {
        static_cast<ChangeWriter*>(out)->write(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
    } catch (const SQLite::Exception&) {
        return SQLITE_IOERR;
    }
    return SQLITE_OK;
}

// On entry *size is the room in `data`, on return the number of bytes filled in; 0 tells SQLite
// that the changeset has ended.
int read_in(void* in, void* data, int* size) {
    try {
        *size = static_cast<int>(static_cast<RecordedChanges::Reader*>(in)->read(
            static_cast<char*>(data), static_cast<size_t>(*size)));
    } catch (const SQLite::Exception&) {
        return SQLITE_IOERR;
    }
    return SQLITE_OK;
}

// The changeset format's numbers and values (sqlite3session.c, "Changeset
// format"): SQLite's big-endian varints, a type byte, then the value.
constexpr char kTableHeader = 'T';
// Undefined means that the record holds no value for this column, which is not the same as a
// recorded NULL (kNull).
constexpr char kUndefined = 0x00;
constexpr char kInteger = 0x01;
constexpr char kFloat = 0x02;
constexpr char kText = 0x03;
constexpr char kBlob = 0x04;
constexpr char kNull = 0x05;

// Seven bits a byte, highest group first, with the top bit set on all but the last byte. The loop
// collects the groups lowest first, so digits[0] is written last and loses its top bit: 300 gives
// 0xac and 0x82, then 0x2c after the mask, and is written as 0x82 0x2c.
void put_varint(std::string& out, uint64_t v) {
    char digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<char>((v & 0x7f) | 0x80);
        v >>= 7;
    } while (v != 0);
    digits[0] = static_cast<char>(digits[0] & 0x7f);
    while (n > 0) out.push_back(digits[--n]);
}

void put_big_endian(std::string& out, uint64_t v) {
    for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
}

void put_integer(std::string& out, int64_t v) {
    out.push_back(kInteger);
    put_big_endian(out, static_cast<uint64_t>(v));
}

// One column of the current row, with the type it is stored as.
void put_column(std::string& out, sqlite3_stmt* row, int i) {
    switch (sqlite3_column_type(row, i)) {
        case SQLITE_INTEGER:
            put_integer(out, sqlite3_column_int64(row, i));
            break;
        case SQLITE_FLOAT: {
            const double d = sqlite3_column_double(row, i);
            uint64_t bits = 0;
            std::memcpy(&bits, &d, sizeof bits);
            out.push_back(kFloat);
            put_big_endian(out, bits);
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const bool text = sqlite3_column_type(row, i) == SQLITE_TEXT;
            // The text must be fetched before its length is asked for: in a UTF-16 database this
            // call converts the value to UTF-8, and sqlite3_column_bytes then counts the converted
            // bytes.
            const void* p = text ? static_cast<const void*>(sqlite3_column_text(row, i))
                                 : sqlite3_column_blob(row, i);
            const int n = sqlite3_column_bytes(row, i);
            out.push_back(text ? kText : kBlob);
            put_varint(out, static_cast<uint64_t>(n));
            out.append(static_cast<const char*>(p), static_cast<size_t>(n));
            break;
        }
        default:
            out.push_back(kNull);
    }
}

}  // namespace

// ---------------------------------------------------------------- ChangeSession

ChangeSession::ChangeSession(sqlite3* db) {
    check(sqlite3session_create(db, "main", &session_), "sqlite3session_create");
    // Our own tables by name, whether the book has them yet or not: the
    // session finds a table when its first change is recorded.
    std::vector<const char*> tables(table_name.begin(), table_name.end());
    tables.insert(tables.end(), own_table_name.begin(), own_table_name.end());
    for (const char* table : tables) {
        const int rc = sqlite3session_attach(session_, table);
        if (rc != SQLITE_OK) {
            // A constructor that throws never gets its destructor run, so the session is deleted
            // here before check() throws.
            sqlite3session_delete(session_);
            check(rc, "sqlite3session_attach");
        }
    }
}

ChangeSession::~ChangeSession() {
    sqlite3session_delete(session_);
}

bool ChangeSession::empty() const {
    return sqlite3session_isempty(session_) != 0;
}

ChangeSession::Paused::Paused(ChangeSession& session) : session_(session) {
    sqlite3session_enable(session_.session_, 0);
}

// Recording is switched on again whatever the state was before, so pauses must not be nested: the
// end of the inner one would resume recording inside the outer one.
ChangeSession::Paused::~Paused() {
    sqlite3session_enable(session_.session_, 1);
}

void ChangeSession::write_changeset(ChangeWriter& out) const {
    check(sqlite3session_changeset_strm(session_, write_out, &out),
          "sqlite3session_changeset_strm");
}

// ---------------------------------------------------------------- RowChanges

RowChanges::RowChanges(sqlite3* db, const char* table) : db_(db), table_(table) {
    sqlite3_stmt* info = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info(?)", -1, &info, nullptr),
          "table_info");
    // SQLITE_STATIC makes no copy, so `table` must stay valid until the statement is finalized
    // below.
    sqlite3_bind_text(info, 1, table, -1, SQLITE_STATIC);
    int keys = 0;
    while (sqlite3_step(info) == SQLITE_ROW) {
        // pk is 0 for a column outside the primary key, otherwise its place in the key counted
        // from 1. The name is appended only afterwards, so columns_.size() is still this column's
        // own index.
        if (sqlite3_column_int(info, 1) > 0) {
            ++keys;
            key_ = static_cast<int>(columns_.size());
        }
        columns_.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(info, 0)));
    }
    // Finalizing returns the error of a failed step, so a loop that ended early is noticed by the
    // check below, with the statement already freed.
    const int rc = sqlite3_finalize(info);
    // No key column, a key of several columns or a table that does not exist all end here, and
    // usable() is then false. key() must not be called in that case, as it would index with -1.
    if (keys != 1) key_ = -1;
    check(rc, "table_info");
}

// Items, with 12 columns and Id as its key, gives 'T', 0x0c, 0x01, eleven zero bytes, then the
// name with its closing zero byte, which the + 1 takes in.
void RowChanges::header(ChangeWriter& out) const {
    std::string h(1, kTableHeader);
    put_varint(h, columns_.size());
    for (size_t i = 0; i < columns_.size(); ++i) h.push_back(static_cast<int>(i) == key_ ? 1 : 0);
    h.append(table_.c_str(), table_.size() + 1);
    out.write(h.data(), h.size());
}

// A statement that reads the rows to record, stepped to its end.
class RowChanges::Rows {
  public:
    Rows(sqlite3* db, const std::string& select, const std::vector<long long>& params) {
        check(sqlite3_prepare_v2(db, select.c_str(), -1, &statement_, nullptr), select.c_str());
        for (size_t i = 0; i < params.size(); ++i) {
            sqlite3_bind_int64(statement_, static_cast<int>(i) + 1, params[i]);
        }
    }
    ~Rows() { sqlite3_finalize(statement_); }
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;

    // The row handed back is valid only until the next call. An error throws instead of looking
    // like the end of the rows, so a changeset cannot silently miss some of them.
    sqlite3_stmt* next() {
        const int rc = sqlite3_step(statement_);
        if (rc == SQLITE_ROW) return statement_;
        if (rc != SQLITE_DONE) check(rc, "reading the rows to record");
        return nullptr;
    }

  private:
    sqlite3_stmt* statement_ = nullptr;
};

void RowChanges::deleted(const std::string& rows, const std::vector<long long>& params,
                         ChangeWriter& out) {
    Rows read(db_, rows, params);
    bool first = true;
    while (sqlite3_stmt* row = read.next()) {
        // The header waits for the first row, so a statement that matches nothing writes nothing.
        if (first) header(out);
        first = false;
        record_.clear();
        record_.push_back(SQLITE_DELETE);
        record_.push_back(0);  // not indirect
        for (int i = 0; i < static_cast<int>(columns_.size()); ++i) put_column(record_, row, i);
        out.write(record_.data(), record_.size());
    }
}

void RowChanges::updated(const std::string& select, const std::vector<long long>& params,
                         const std::vector<std::string>& columns,
                         const std::vector<long long>& values, ChangeWriter& out) {
    // Where each named column sits in the table.
    std::vector<int> at;
    // Each name must be a column of the table: for an unknown one the search would give
    // columns_.size(), an index past the end of `changed` in update_record.
    for (const std::string& c : columns) {
        at.push_back(
            static_cast<int>(std::find(columns_.begin(), columns_.end(), c) - columns_.begin()));
    }
    Rows rows(db_, select, params);
    bool first = true;
    while (sqlite3_stmt* row = rows.next()) {
        update_record(row, at, values);
        if (record_.empty()) continue;  // a row the statement leaves as it is
        if (first) header(out);
        first = false;
        out.write(record_.data(), record_.size());
    }
}

// Old values: the key and the changed columns; new values: the changed
// columns; the rest undefined.
void RowChanges::update_record(sqlite3_stmt* row, const std::vector<int>& at,
                               const std::vector<long long>& values) {
    // Place 0 in the row is the key, so a changed column has a place of 1 or more and -1 marks the
    // rest. With HimokuNo of Items going from 5 to 9, changed[7] is 1; the old half holds the Id
    // and 5, the new half only 9.
    std::vector<int> changed(columns_.size(), -1);  // the column's place in the row, if changed
    bool any = false;
    for (size_t c = 0; c < at.size(); ++c) {
        const int i = static_cast<int>(c) + 1;
        // The type is compared too, because sqlite3_column_int64 reads NULL as 0 and the text '5'
        // as 5; without it, NULL becoming 0 would pass for no change.
        if (sqlite3_column_type(row, i) != SQLITE_INTEGER ||
            sqlite3_column_int64(row, i) != values[c]) {
            changed[static_cast<size_t>(at[c])] = i;
            any = true;
        }
    }
    record_.clear();
    if (!any) return;
    record_.push_back(SQLITE_UPDATE);
    record_.push_back(0);
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (static_cast<int>(i) == key_) {
            put_column(record_, row, 0);
        } else if (changed[i] > 0) {
            put_column(record_, row, changed[i]);
        } else {
            record_.push_back(kUndefined);
        }
    }
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (changed[i] > 0) {
            // The place in the row counts the key first, so one less is the index into `values`.
            put_integer(record_, values[static_cast<size_t>(changed[i] - 1)]);
        } else {
            record_.push_back(kUndefined);
        }
    }
}

// ---------------------------------------------------------------- apply

namespace change_session {

bool apply(sqlite3* db, const RecordedChanges& changes, Direction direction) {
    bool conflict = false;
    RecordedChanges::Reader reader(changes);
    const int flags = direction == Direction::inverse ? SQLITE_CHANGESETAPPLY_INVERT : 0;
    const int rc = sqlite3changeset_apply_v2_strm(db, read_in, &reader, nullptr, abort_on_conflict,
                                                  &conflict, nullptr, nullptr, flags);
    // Tested before rc, since an abort by the conflict handler also returns an error code and
    // would otherwise be thrown instead of reported as false.
    if (conflict) return false;
    if (rc != SQLITE_OK) {
        throw SQLite::Exception(std::string("sqlite3changeset_apply: ") + sqlite3_errmsg(db), rc);
    }
    return true;
}

}  // namespace change_session
