// The program's message boxes: one notice, the confirmations, and one way to
// run a book operation and tell its refusal.
#pragma once

#include <wx/utils.h>

#include <string>

#include "store/store_errors.h"

// A notice with one OK button.
void notice(const std::string& message, const std::string& caption);
void show_refusal(const ActionRefused& refused);

// How a Yes/No question is put and read.
enum class Confirm {
    yes_default,  // Yes is the default button; only Yes goes on
    no_default,   // No is the default button, for what removes entries; only Yes goes on
    unless_no,    // Yes is the default button; any answer but No goes on
};

// A question with Yes and No; true when the operation is to go on.
bool confirmed(const std::string& message, const std::string& caption,
               Confirm how = Confirm::yes_default);

// Runs a check the book makes before its question is asked; a refusal is
// told, and the result is false.
template <class Check>
bool check_passes(Check&& check) {
    try {
        check();
        return true;
    } catch (const ActionRefused& refused) {
        show_refusal(refused);
        return false;
    }
}

// Runs one book operation under the busy cursor. A refusal (rolled back, so
// nothing was written) is told, and the result is false.
template <class Operation>
bool run_book_operation(Operation&& operation) {
    try {
        wxBusyCursor busy;
        operation();
        return true;
    } catch (const ActionRefused& refused) {
        show_refusal(refused);
        return false;
    }
}
