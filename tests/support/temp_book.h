// A book in a fresh temporary folder, removed when the test ends.
#pragma once

#include <SQLiteCpp/Database.h>

#include <filesystem>
#include <string>

class TempBook {
  public:
    // Creates DIR/Tallendo.db with the tables, indexes and fixed categories
    // of a new book, unless `create` is false (a folder without a book).
    explicit TempBook(bool create = true);
    ~TempBook();
    TempBook(const TempBook&) = delete;
    TempBook& operator=(const TempBook&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    std::string db_path() const { return (dir_ / "Tallendo.db").string(); }

    // A second connection, for arranging rows and checking what was stored.
    SQLite::Database open() const;
    void exec(const std::string& sql) const;
    int64_t count(const std::string& sql) const;  // the first column of the first row

  private:
    std::filesystem::path dir_;
};

// Changes the working folder for the life of the object.
class WorkingDir {
  public:
    explicit WorkingDir(const std::filesystem::path& dir);
    ~WorkingDir();

  private:
    std::filesystem::path previous_;
};
