// For tests that kill a child process in the middle of an action: the SQL
// function kill_now() ends the process on the spot, so a trigger that calls
// it stops the action between two of its steps.
#pragma once

#include <signal.h>
#include <sqlite3.h>

namespace kill_switch {

inline void kill_now(sqlite3_context*, int, sqlite3_value**) {
    raise(SIGKILL);
}

inline int register_kill_now(sqlite3* db, char**, const sqlite3_api_routines*) {
    return sqlite3_create_function(db, "kill_now", 0, SQLITE_UTF8, nullptr, kill_now, nullptr,
                                   nullptr);
}

}  // namespace kill_switch

// Gives every connection the child opens from now on the function kill_now().
inline void install_kill_now() {
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(kill_switch::register_kill_now));
}
