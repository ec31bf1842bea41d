// Answers the store's questions from a script and records every box, so store
// tests run without a display. A fatal error throws StoreFatal instead of
// ending the test program.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "StoreUi.h"

struct StoreBox {
    std::string message;
    std::string caption;
};

struct StoreFatal : std::runtime_error {
    StoreFatal(std::string m, std::string c)
        : std::runtime_error(c + ": " + m), message(std::move(m)), caption(std::move(c)) {}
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

    void fatal(const std::string& message, const std::string& caption) override {
        throw StoreFatal(message, caption);
    }

    std::vector<StoreBox> questions;

private:
    std::deque<bool> answers_;
};

// For death tests: shows nothing, writes the box to stderr and returns, so the
// store's own exit(1) follows.
class PrintingStoreUi : public StoreUi {
public:
    bool ask_yes_no(const std::string&, const std::string&) override { return false; }
    void fatal(const std::string& message, const std::string& caption) override {
        fprintf(stderr, "BOX message=[%s] caption=[%s]\n", message.c_str(), caption.c_str());
    }
};
