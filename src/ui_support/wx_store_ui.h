// The store's questions as message boxes, and the one way out of the program
// on a database error.
#pragma once

#include "store/store_errors.h"
#include "store/store_ui.h"

class WxStoreUi : public StoreUi {
  public:
    bool ask_yes_no(const std::string& message, const std::string& caption) override;
};

// For the application object's exception hooks, called while an exception is
// being handled. A StoreFailure (or any other unexpected error) shows its box,
// closes the windows, so that what they own stops cleanly, and ends the
// program with exit status 1; the open action has been rolled back on the
// way here. An ActionRefused shows its notice and returns: the program goes on.
void handle_current_exception();
