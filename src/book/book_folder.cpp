/*
 * Returns the store's constant book path as a string.
 */
#include "book/book_folder.h"

#include "store/book_files.h"

std::string opened_book_path() {
    return kBookPath;
}
