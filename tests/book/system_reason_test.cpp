// Why a system call failed, as the user reads it on tallendo-init's one line
// of output and in the program's box about its book: Japanese whatever
// messages the system has installed, the same words where the remedy is the
// same, and the error number wherever there are no words of our own, so that
// no two such failures read alike.
#include "text/system_reason.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Every error number the C library knows.
std::vector<int> every_error_number() {
    std::vector<int> numbers;
    for (int e = 1; e < 134; ++e) numbers.push_back(e);
    return numbers;
}

bool has_ascii_letter(const std::string& s) {
    return std::any_of(s.begin(), s.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

bool has_digit(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The digits of a reason read as one number.
int number_in(const std::string& s) {
    std::string digits;
    for (char c : s) {
        if (c >= '0' && c <= '9') digits += c;
    }
    return std::stoi(digits);
}

TEST(SystemReasons, AreJapaneseOnOneLineAndNeverTheSystemsMessage) {
    for (int e : every_error_number()) {
        const std::string reason = system_reason(e);
        EXPECT_FALSE(reason.empty()) << "errno " << e;
        EXPECT_FALSE(has_ascii_letter(reason)) << "errno " << e << ": " << reason;
        EXPECT_EQ(reason.find('\n'), std::string::npos) << "errno " << e;
        EXPECT_NE(reason, std::strerror(e)) << "errno " << e;
    }
}

// What the user can put right alone (make the folder, get the rights, use
// another medium, free space, choose another name), grouped by remedy.
const std::vector<std::vector<int>> kSameRemedy = {
    {ENOENT, ENOTDIR}, {EACCES, EPERM}, {EROFS}, {ENOSPC, EDQUOT}, {EEXIST}};

bool share_a_remedy(const std::vector<int>& errors) {
    return std::any_of(kSameRemedy.begin(), kSameRemedy.end(), [&](const std::vector<int>& g) {
        return std::all_of(errors.begin(), errors.end(),
                           [&](int e) { return std::find(g.begin(), g.end(), e) != g.end(); });
    });
}

// Two failures read alike only when their remedy is the same; a reason with
// a number names the failure's own.
TEST(SystemReasons, NoTwoFailuresReadAlikeUnlessTheirRemedyIs) {
    std::map<std::string, std::vector<int>> errors_of;
    for (int e : every_error_number()) errors_of[system_reason(e)].push_back(e);
    for (const auto& [reason, errors] : errors_of) {
        if (errors.size() > 1) {
            EXPECT_TRUE(share_a_remedy(errors)) << reason << ": " << testing::PrintToString(errors);
        }
        if (has_digit(reason)) {
            EXPECT_EQ(number_in(reason), errors[0]) << reason;
        }
    }
}

// What the user can put right alone is said in words, each its own; errors
// with the same remedy read the same.
TEST(SystemReasons, SituationsTheUserCanPutRightHaveWordsOfTheirOwn) {
    std::set<std::string> reasons;
    for (const std::vector<int>& errors : kSameRemedy) {
        const std::string reason = system_reason(errors[0]);
        EXPECT_FALSE(has_digit(reason)) << "errno " << errors[0] << ": " << reason;
        for (int e : errors) EXPECT_EQ(system_reason(e), reason) << "errno " << e;
        reasons.insert(reason);
    }
    EXPECT_EQ(reasons.size(), kSameRemedy.size());
}

}  // namespace
