// For tests that kill a child process in the middle of an action: the SQL
// function kill_now() ends the process on the spot, so a trigger that calls
// it stops the action between two of its steps.
#pragma once

#include <signal.h>
#include <sqlite3.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Runs `action` in a child process that has kill_now(), then kills the child
// if the action returned (a trigger calling kill_now() may end it sooner).
// True when the child ended by SIGKILL; false when it threw or exited.
template <class Action>
bool run_in_killed_child(Action action) {
    const pid_t child = fork();
    if (child == -1) return false;
    if (child == 0) {
        install_kill_now();
        try {
            action();
        } catch (...) {
            _exit(1);  // never back into the test runner's own loop
        }
        raise(SIGKILL);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFSIGNALED(status) &&
           WTERMSIG(status) == SIGKILL;
}
