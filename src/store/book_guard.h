// What the store makes sure of before it lets the user work on a book: that
// no other Tallendo has it open, that it is a database with every column the
// program writes, and that it can be written. Each refusal is a StoreFailure
// whose box says what is wrong, so nothing typed later can be lost.
#pragma once

#include <SQLiteCpp/Database.h>
#include <sys/types.h>

#include <string>
#include <utility>

// Holds the book for this process while it lives. A lock of the kernel's,
// released with the process, so a Tallendo that was killed blocks nothing.
// It must outlive the book's SQLite connection: closing another descriptor
// of the same file would drop SQLite's own locks.
class BookLock {
  public:
    explicit BookLock(const std::string& db_path);
    ~BookLock();
    BookLock(const BookLock&) = delete;
    BookLock& operator=(const BookLock&) = delete;

  private:
    int fd_ = -1;
    std::pair<dev_t, ino_t> key_{};
};

namespace book_guard {

// Refuses a file that is not an SQLite database.
void check_is_database(SQLite::Database& db);

// Refuses a book whose tables lack a column that the program reads or writes,
// or have a column of another program's that every insert would have to fill.
void check_columns(SQLite::Database& db);

// Refuses a book that cannot be written: a read-only file, folder or file system.
void check_writable(SQLite::Database& db);

}  // namespace book_guard
