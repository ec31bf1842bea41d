// Opening workbooks written by other programs, and refusing what is not one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "workbook/workbook.h"
#include "workbook_test_support.h"

using ::testing::ElementsAreArray;

namespace {

TEST(WorkbookOpen, ListsTheSheetsOfWorkbooksFromOtherPrograms) {
    TempFolder folder;
    make_fixtures(folder);
    const struct {
        const char* file;
        std::vector<std::string> names;
    } cases[] = {
        {"several.xlsx", {"収入", "Data", "Empty"}},
        {"no_docprops.xlsx", {"Only"}},
        {"handmade.xlsx", {"Alpha", "Beta"}},
        {"strict.xlsx", {"厳格"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Workbook book(folder.file(c.file));
        EXPECT_THAT(book.sheet_names(), ElementsAreArray(c.names));
    }
}

TEST(WorkbookOpen, RefusesWhatIsNotAWorkbookWithoutTouchingIt) {
    TempFolder folder;
    make_fixtures(folder);
    const std::string several = file_bytes(folder.file("several.xlsx"));
    // A zip that is fine as a zip but holds no workbook.
    run_python(folder,
               "import sys, zipfile\n"
               "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
               "    z.writestr('readme.txt', 'hello')\n",
               {folder.file("plain.zip")});
    const std::string plain_zip = file_bytes(folder.file("plain.zip"));

    const std::string not_book = "Tallendo.xlsx は Excel のブック（.xlsx）ではありません。";
    const struct {
        const char* label;
        std::optional<std::string> bytes;  // nothing: no file at all
        std::string message;
    } cases[] = {
        {"missing", std::nullopt, "Tallendo.xlsx がありません。"},
        {"text", std::string("日付,金額\n2024/1/1,100\n"), not_book},
        {"empty", std::string(), not_book},
        {"truncated", several.substr(0, several.size() / 2), not_book},
        {"tail cut", several.substr(0, several.size() - 10), not_book},
        {"ole2", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + std::string(504, '\0'),
         "Tallendo.xlsx は暗号化されたブックか古い形式（.xls）のファイルです。"},
        {"zip without workbook", plain_zip, not_book},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder place;
        const std::string path = place.file("Tallendo.xlsx");
        if (c.bytes) write_file(path, *c.bytes);
        try {
            Workbook book(path);
            ADD_FAILURE() << "opened";
        } catch (const WorkbookError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        if (c.bytes) {
            EXPECT_EQ(file_bytes(path), *c.bytes);
            EXPECT_EQ(place.entries(), std::set<std::string>{"Tallendo.xlsx"});
        } else {
            EXPECT_TRUE(place.entries().empty());
        }
    }
}

}  // namespace
