// The tables of our own beside the book's four: the budgets', the book's
// settings, the schedules' and the cards'. Other programs that read the book ignore
// them; the store creates a group's tables with the first write that needs
// them, so a book that never had one stays as it was.
#pragma once

#include <array>

// Every table of our own, by name: the undo recorder records them with the
// book's four.
extern const std::array<const char*, 7> own_table_name;

// The tables created together.
enum class OwnTables { budgets, schedules, cards };
