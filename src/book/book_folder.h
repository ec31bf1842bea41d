// The files of the book's folder, named once for the program and its tools,
// for the windows that start work of their own on the book (the search reads
// through a connection of its own).
#pragma once

#include "store/book_files.h"
