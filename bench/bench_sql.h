// The display-free benches' lower bounds: a statement stepped through with
// plain sqlite3 calls.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

// Steps a statement with its bound values, touching every column.
inline int64_t step_all(sqlite3* db, const std::string& sql,
                        const std::vector<int64_t>& binds = {}) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    for (size_t i = 0; i < binds.size(); ++i) {
        sqlite3_bind_int64(st, static_cast<int>(i) + 1, binds[i]);
    }
    int64_t acc = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0, n = sqlite3_column_count(st); c < n; ++c) {
            acc += sqlite3_column_int64(st, c);
        }
    }
    sqlite3_finalize(st);
    return acc;
}
