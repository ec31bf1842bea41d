// Where the program's book is, for the windows that start work of their own
// on it (the search reads through a connection of its own).
#pragma once

#include <string>

// The book the program opened: Tallendo.db in the working folder.
std::string opened_book_path();
