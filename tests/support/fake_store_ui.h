// Answers the store's questions from a script and records every question, so
// store tests run without a display.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "store/store_errors.h"
#include "store/store_ui.h"

struct StoreBox {
    std::string message;
    std::string caption;
};

class FakeStoreUi : public StoreUi {
  public:
    // Answers for the coming yes/no questions, in order; a question with no
    // answer left fails the test and is answered No.
    void answer(bool yes) { answers_.push_back(yes); }

    bool ask_yes_no(const std::string& message, const std::string& caption) override {
        questions.push_back({message, caption});
        if (answers_.empty()) {
            ADD_FAILURE() << "unexpected question: " << caption << " / " << message;
            return false;
        }
        const bool yes = answers_.front();
        answers_.pop_front();
        return yes;
    }

    std::vector<StoreBox> questions;

  private:
    std::deque<bool> answers_;
};
