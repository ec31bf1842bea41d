// What one action changes in the book, recorded with SQLite's session
// extension, so that the action can be undone and redone exactly: balances,
// last-used values, counts and display orders are rows like the entries.
//
// The session keeps the old values of every row it sees changed in memory
// until the action commits. A statement that changes a great many rows at
// once (the entries of a deleted asset or category, a merge) is recorded
// instead from its rows, written straight to the action's changeset with the
// session paused for that statement: an asset's deleted entries as the
// DELETE hands them over (RETURNING), so that they are read once; the others
// read just before the statement runs (an UPDATE hands over only the new
// values, and a category's DELETE through its index costs more so).
#pragma once

#include <string>
#include <vector>

#include "store/change_file.h"

struct sqlite3;
struct sqlite3_session;
struct sqlite3_stmt;

class ChangeSession {
  public:
    // Starts recording the changes made through `db` to the book's four
    // tables and to the tables of our own (own_table_name).
    explicit ChangeSession(sqlite3* db);
    ~ChangeSession();
    ChangeSession(const ChangeSession&) = delete;
    ChangeSession& operator=(const ChangeSession&) = delete;

    // True while the session has seen no change.
    bool empty() const;

    // The session does not record while one of these lives.
    class Paused {
      public:
        explicit Paused(ChangeSession& session);
        ~Paused();
        Paused(const Paused&) = delete;
        Paused& operator=(const Paused&) = delete;

      private:
        ChangeSession& session_;
    };

    // Appends the changes the session recorded to `out`, as a changeset.
    void write_changeset(ChangeWriter& out) const;

  private:
    sqlite3_session* session_ = nullptr;
};

// The rows of one table that a statement is about to change, written as
// changeset records that SQLite's apply and invert read like the session's.
// Only for a statement whose rows the rest of the action does not change
// again, and only while the session has recorded nothing yet: a row must
// appear once in an action's changeset.
class RowChanges {
  public:
    // Reads the table's columns; usable() is false when it has no single
    // key column (the session does not record such a table either).
    RowChanges(sqlite3* db, const char* table);
    bool usable() const { return key_ >= 0; }
    const std::string& key() const { return columns_[static_cast<size_t>(key_)]; }

    // Each row that `rows` (every column of the table, in order; its
    // parameters bound to `params`) hands over, as deleted: a SELECT run
    // before the deletion, or the DELETE itself with RETURNING *, whose
    // values are the removed rows' as stored.
    void deleted(const std::string& rows, const std::vector<long long>& params, ChangeWriter& out);
    // Each row that `select` reads (the key, then the current values of
    // `columns`) as updated to `values`. A column whose value stays is left
    // out of the record, as the session leaves it out.
    void updated(const std::string& select, const std::vector<long long>& params,
                 const std::vector<std::string>& columns, const std::vector<long long>& values,
                 ChangeWriter& out);

  private:
    class Rows;
    void header(ChangeWriter& out) const;
    void update_record(sqlite3_stmt* row, const std::vector<int>& at,
                       const std::vector<long long>& values);

    sqlite3* db_;
    std::string table_;
    std::vector<std::string> columns_;
    int key_ = -1;
    std::string record_;
};

namespace change_session {

enum class Direction { forward, inverse };

// Applies recorded changes, or their inverse, inside the open transaction,
// reading them as it goes. False when a row is not as the changes expect
// (another program changed it since): the caller then rolls the transaction
// back. Throws SQLite::Exception on any other failure.
bool apply(sqlite3* db, const RecordedChanges& changes, Direction direction);

}  // namespace change_session
