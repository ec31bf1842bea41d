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
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "store/TallendoCommons.h"
#include "store/store_errors.h"

namespace {

const char* const kCaption = "from Tallendo";

[[noreturn]] void refuse(const std::string& message) {
    throw StoreFailure(message, kCaption);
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
    if (::stat(db_path.c_str(), &st) != 0) {
        refuse("Tallendo.db を開けません（" + std::string(std::strerror(errno)) +
               "）。処理を中止します。");
    }
    if (books_held().count({st.st_dev, st.st_ino}) != 0) refuse(kAlreadyOpen);
    fd_ = ::open(db_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        refuse("Tallendo.db を開けません（" + std::string(std::strerror(errno)) +
               "）。処理を中止します。");
    }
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
    auto check = [&](int table_idx, const auto& columns) {
        std::vector<std::string> present;
        {
            SQLite::Statement q(db, "SELECT name FROM pragma_table_info(?)");
            q.bind(1, table_name[table_idx]);
            while (q.executeStep()) present.push_back(q.getColumn(0).getString());
        }
        for (const char* column : columns) {
            const bool found = std::any_of(
                present.begin(), present.end(),
                [&](const std::string& p) { return ::strcasecmp(p.c_str(), column) == 0; });
            if (!found) {
                refuse("Tallendo.db の " + std::string(table_name[table_idx]) + " テーブルに " +
                       column +
                       " 列がありません。この家計簿には記録できないため、処理を中止します。");
            }
        }
    };
    try {
        check(himoku_tbl_idx, fldHimoku);
        check(items_tbl_idx, fldItems);
        check(lastitems_tbl_idx, fldLastItems);
        check(sisan_tbl_idx, fldSisan);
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
