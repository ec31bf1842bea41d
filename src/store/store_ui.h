// How the store speaks to the user. The store has no toolkit of its own: the
// windows implement this with message boxes, the store tests with a fake.
#pragma once

#include <string>

class StoreUi {
  public:
    virtual ~StoreUi() = default;

    // A question with Yes and No, No being the default button. True for Yes.
    virtual bool ask_yes_no(const std::string& message, const std::string& caption) = 0;
};
