#include "store/book_guard.h"

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <set>
#include <utility>
#include <vector>

#include "store/TallendoCommons.h"
#include "store/store_errors.h"
#include "text/system_reason.h"

namespace {

const char* const kCaption = "from Tallendo";

[[noreturn]] void refuse(const std::string& message) {
    throw StoreFailure(message, kCaption);
}

// The system's own reason would be English wherever its Japanese messages
// are not installed.
[[noreturn]] void refuse_unopenable(int error_number) {
    refuse("Tallendo.db を開けません（" + system_reason(error_number) + "）。処理を中止します。");
}

}  // namespace

namespace {

const char* const kAlreadyOpen =
    "Tallendo.db はほかの Tallendo ですでに開かれています。"
    "同じ家計簿を二つ同時には開けません。処理を中止します。";

// The books this process holds. A second store on one of them is refused
// before a descriptor is opened: closing any descriptor of the file would
// drop the locks SQLite holds on it for the first store.
std::set<std::pair<dev_t, ino_t>>& books_held() {
    static std::set<std::pair<dev_t, ino_t>> held;
    return held;
}

}  // namespace

BookLock::BookLock(const std::string& db_path) {
    struct stat st {};
    if (::stat(db_path.c_str(), &st) != 0) refuse_unopenable(errno);
    if (books_held().count({st.st_dev, st.st_ino}) != 0) refuse(kAlreadyOpen);
    fd_ = ::open(db_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) refuse_unopenable(errno);
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK) {
            // No SQLite connection of this process has the file open yet, so
            // closing this descriptor drops no lock of SQLite's.
            ::close(fd_);
            fd_ = -1;
            refuse(kAlreadyOpen);
        }
        // A file system without such locks: go on with the descriptor open
        // and without the guard.
    }
    key_ = {st.st_dev, st.st_ino};
    books_held().insert(key_);
}

BookLock::~BookLock() {
    books_held().erase(key_);
    if (fd_ >= 0) ::close(fd_);
}

namespace {

const char* const kCannotRecord = "この家計簿には記録できないため、処理を中止します。";

struct TableColumn {
    std::string name;
    bool needs_value;  // NOT NULL without a default other than NULL
};

std::vector<TableColumn> table_columns(SQLite::Database& db, const char* table) {
    std::vector<TableColumn> columns;
    SQLite::Statement q(db, "SELECT name, \"notnull\", dflt_value FROM pragma_table_info(?)");
    q.bind(1, table);
    while (q.executeStep()) {
        // The default as written in the table's definition: DEFAULT NULL is none.
        const SQLite::Column written = q.getColumn(2);
        const bool has_default = !written.isNull() && ::strcasecmp(written.getText(), "NULL") != 0;
        columns.push_back(
            {q.getColumn(0).getString(), q.getColumn(1).getInt() != 0 && !has_default});
    }
    return columns;
}

// SQLite column names are not case-sensitive.
bool same_name(const std::string& a, const char* b) {
    return ::strcasecmp(a.c_str(), b) == 0;
}

// Every column the program writes must be there, and a column of another
// program's must not need a value: the program's inserts name only its own
// columns, so such a column would make each of them fail.
template <std::size_t N>
void check_table(SQLite::Database& db, int table_idx,
                 const std::array<const char*, N>& program_columns) {
    const std::string table = table_name[table_idx];
    const std::vector<TableColumn> present = table_columns(db, table.c_str());
    for (const char* column : program_columns) {
        const auto named = [&](const TableColumn& p) { return same_name(p.name, column); };
        if (std::none_of(present.begin(), present.end(), named)) {
            refuse("Tallendo.db の " + table + " テーブルに " + column + " 列がありません。" +
                   kCannotRecord);
        }
    }
    for (const TableColumn& p : present) {
        const auto ours = [&](const char* column) { return same_name(p.name, column); };
        if (p.needs_value && std::none_of(program_columns.begin(), program_columns.end(), ours)) {
            refuse("Tallendo.db の " + table + " テーブルに、値が必須で既定値のない " + p.name +
                   " 列があります。" + kCannotRecord);
        }
    }
}

}  // namespace

namespace book_guard {

void check_is_database(SQLite::Database& db) {
    try {
        SQLite::Statement q(db, "SELECT count(*) FROM sqlite_master");
        q.executeStep();
    } catch (const SQLite::Exception& e) {
        if (e.getErrorCode() == SQLITE_NOTADB) {
            refuse("Tallendo.db は家計簿のデータベースではありません（" + std::string(e.what()) +
                   "）。処理を中止します。");
        }
        refuse("Tallendo.db を読めません（" + std::string(e.what()) + "）。処理を中止します。");
    }
}

void check_columns(SQLite::Database& db) {
    try {
        check_table(db, himoku_tbl_idx, fldHimoku);
        check_table(db, items_tbl_idx, fldItems);
        check_table(db, lastitems_tbl_idx, fldLastItems);
        check_table(db, sisan_tbl_idx, fldSisan);
    } catch (const SQLite::Exception& e) {
        refuse("Tallendo.db を読めません（" + std::string(e.what()) + "）。処理を中止します。");
    }
}

void check_writable(SQLite::Database& db) {
    const std::string not_writable =
        "Tallendo.db に書き込めません（ファイルかフォルダが読み取り専用です）。"
        "記録できないため、処理を中止します。";
    if (sqlite3_db_readonly(db.getHandle(), "main") == 1) refuse(not_writable);
    // A write that is rolled back at once: it needs the rollback journal
    // beside the book, which a read-only folder refuses. The book itself is
    // not changed.
    sqlite3* h = db.getHandle();
    int version = 0;
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            version = sqlite3_column_int(st, 0);
        }
        sqlite3_finalize(st);
    }
    int rc = sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_BUSY) return;  // another program is writing: the book is writable
    if (rc == SQLITE_OK) {
        const std::string same = "PRAGMA user_version = " + std::to_string(version);
        rc = sqlite3_exec(h, same.c_str(), nullptr, nullptr, nullptr);
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
        const int primary = rc & 0xff;
        if (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
            primary == SQLITE_IOERR || primary == SQLITE_AUTH) {
            refuse(not_writable);
        }
        refuse("Tallendo.db に書き込めません（" + std::string(sqlite3_errstr(rc)) +
               "）。処理を中止します。");
    }
}

}  // namespace book_guard
