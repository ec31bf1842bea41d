// The program's message boxes: one notice, the confirmations, and one way to
// run a book operation and tell its refusal.
#pragma once

#include <wx/utils.h>

#include <string>

#include "store/store_errors.h"

// A notice with one OK button.
void notice(const std::string& message, const std::string& caption);
void show_refusal(const ActionRefused& refused);

// Yes and No with Yes as the default button; true only for Yes.
bool confirmed_yes(const std::string& message, const std::string& caption);
// Yes and No with No as the default button, for what removes entries; true only for Yes.
bool confirmed_yes_no_default(const std::string& message, const std::string& caption);
// Yes and No with Yes as the default button; goes on for any answer but No.
bool not_declined(const std::string& message, const std::string& caption);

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
