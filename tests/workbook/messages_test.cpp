// The reasons the user reads when the system refuses a file: in Japanese,
// like the rest of the program, whatever the system said.
#include "workbook/messages.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "workbook/workbook.h"
#include "workbook_test_support.h"

namespace {

bool has_latin_letter(const std::string& text) {
    for (char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    }
    return false;
}

TEST(WorkbookMessages, EveryReasonIsJapanese) {
    for (int error_number = 1; error_number <= 133; ++error_number) {
        const std::string reason = workbook_detail::reason_for(error_number);
        EXPECT_FALSE(reason.empty()) << error_number;
        EXPECT_FALSE(has_latin_letter(reason)) << error_number << ": " << reason;
    }
}

// What the user meets: a link that leads back to itself, a folder where the
// workbook should be.
TEST(WorkbookMessages, TheSystemsRefusalsReadInJapanese) {
    TempFolder folder;
    const std::string path = folder.file("Tallendo.xlsx");
    ASSERT_EQ(symlink("Loop.xlsx", path.c_str()), 0);
    ASSERT_EQ(symlink("Tallendo.xlsx", folder.file("Loop.xlsx").c_str()), 0);
    try {
        Workbook book(path);
        ADD_FAILURE() << "opened a link loop";
    } catch (const WorkbookError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Tallendo.xlsx を読み込めませんでした（シンボリックリンクが循環しています）。");
    }

    TempFolder other;
    make_fixtures(other);
    ASSERT_EQ(mkdir(other.file("Tallendo.xlsx").c_str(), 0777), 0);
    Workbook book(other.file("several.xlsx"));
    try {
        book.save(other.file("Tallendo.xlsx"));
        ADD_FAILURE() << "saved over a folder";
    } catch (const WorkbookError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Tallendo.xlsx に保存できませんでした（同じ名前のフォルダがあります）。");
    }
}

}  // namespace
