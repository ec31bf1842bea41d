// What one action changes in the book, recorded with SQLite's session
// extension, so that the action can be undone and redone exactly: balances,
// last-used values, counts and display orders are rows like the entries.
#pragma once

#include <string>

struct sqlite3;
struct sqlite3_session;

class ChangeSession {
  public:
    // Starts recording the changes made through `db` to the book's four
    // tables and to the tables of our own (own_table_name).
    explicit ChangeSession(sqlite3* db);
    ~ChangeSession();
    ChangeSession(const ChangeSession&) = delete;
    ChangeSession& operator=(const ChangeSession&) = delete;

    // The changes recorded so far, as a changeset; empty when none.
    std::string changeset() const;

  private:
    sqlite3_session* session_ = nullptr;
};

namespace change_session {

// The changes that turn the book after a changeset back into the book before it.
std::string inverted(const std::string& changeset);

// Applies a changeset inside the open transaction. False when a row is not as
// the changeset expects (another program changed it since): the caller then
// rolls the transaction back. Throws SQLite::Exception on any other failure.
bool apply(sqlite3* db, const std::string& changeset);

}  // namespace change_session
