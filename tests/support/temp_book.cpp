/*
 * Gives a test its own book in a new folder, or a temporary change of working folder, both undone
 * by the destructors. Statements run through exec and count each use a short-lived connection of
 * their own.
 */
#include "temp_book.h"

#include <SQLiteCpp/Statement.h>
#include <stdlib.h>

#include <stdexcept>

#include "store/book_schema.h"

TempBook::TempBook(bool create) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tallendo-test-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so pattern then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    if (create) {
        SQLite::Database db(db_path(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        tallendo_schema::create_tables(db);
        tallendo_schema::insert_fixed_categories(db);
    }
}

TempBook::~TempBook() {
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

SQLite::Database TempBook::open() const {
    return SQLite::Database(db_path(), SQLite::OPEN_READWRITE);
}

void TempBook::exec(const std::string& sql) const {
    open().exec(sql);
}

int64_t TempBook::count(const std::string& sql) const {
    SQLite::Database db = open();
    SQLite::Statement q(db, sql);
    if (!q.executeStep()) throw std::runtime_error("no row: " + sql);
    return q.getColumn(0).getInt64();
}

WorkingDir::WorkingDir(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
}

WorkingDir::~WorkingDir() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
}
