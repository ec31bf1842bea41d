// The session extension's declarations are compiled in only with these set;
// Debian's SQLite is built with both.
#define SQLITE_ENABLE_SESSION 1
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include "store/change_session.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <limits>
#include <vector>

#include "store/TallendoCommons.h"
#include "store/budget_tables.h"

namespace {

void check(int rc, const char* what) {
    if (rc != SQLITE_OK) throw SQLite::Exception(std::string(what) + ": " + sqlite3_errstr(rc), rc);
}

// Frees what SQLite allocated for a changeset once it is copied.
struct SqliteBuffer {
    void* data = nullptr;
    ~SqliteBuffer() { sqlite3_free(data); }
};

int size_of(const std::string& changeset) {
    if (changeset.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        throw SQLite::Exception("changeset too large", SQLITE_TOOBIG);
    }
    return static_cast<int>(changeset.size());
}

// Any row that is not as recorded ends the apply: half an undo is never kept.
int abort_on_conflict(void* context, int /*conflict*/, sqlite3_changeset_iter* /*iter*/) {
    *static_cast<bool*>(context) = true;
    return SQLITE_CHANGESET_ABORT;
}

}  // namespace

ChangeSession::ChangeSession(sqlite3* db) {
    check(sqlite3session_create(db, "main", &session_), "sqlite3session_create");
    // Our own tables by name, whether the book has them yet or not: the
    // session finds a table when its first change is recorded.
    std::vector<const char*> tables(table_name.begin(), table_name.end());
    tables.insert(tables.end(), own_table_name.begin(), own_table_name.end());
    for (const char* table : tables) {
        const int rc = sqlite3session_attach(session_, table);
        if (rc != SQLITE_OK) {
            sqlite3session_delete(session_);
            check(rc, "sqlite3session_attach");
        }
    }
}

ChangeSession::~ChangeSession() {
    sqlite3session_delete(session_);
}

std::string ChangeSession::changeset() const {
    int size = 0;
    SqliteBuffer buffer;
    check(sqlite3session_changeset(session_, &size, &buffer.data), "sqlite3session_changeset");
    return std::string(static_cast<const char*>(buffer.data), static_cast<size_t>(size));
}

namespace change_session {

std::string inverted(const std::string& changeset) {
    int size = 0;
    SqliteBuffer buffer;
    check(sqlite3changeset_invert(size_of(changeset), const_cast<char*>(changeset.data()), &size,
                                  &buffer.data),
          "sqlite3changeset_invert");
    return std::string(static_cast<const char*>(buffer.data), static_cast<size_t>(size));
}

bool apply(sqlite3* db, const std::string& changeset) {
    bool conflict = false;
    const int rc =
        sqlite3changeset_apply(db, size_of(changeset), const_cast<char*>(changeset.data()), nullptr,
                               abort_on_conflict, &conflict);
    if (conflict) return false;
    if (rc != SQLITE_OK) {
        throw SQLite::Exception(std::string("sqlite3changeset_apply: ") + sqlite3_errmsg(db), rc);
    }
    return true;
}

}  // namespace change_session
