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

// Relationships that make one part play two roles: the date style would be
// written into the workbook, its relationships or the content types, and
// then overwritten by them, leaving the date cells a style that is not there.
TEST(WorkbookOpen, RefusesAnEntryWithTwoRolesWithoutTouchingTheFile) {
    const struct {
        const char* part;  // where a target is changed
        std::string from, to;
    } cases[] = {
        {"xl/_rels/workbook.xml.rels", "Target=\"styles.xml\"", "Target=\"workbook.xml\""},
        {"xl/_rels/workbook.xml.rels", "Target=\"styles.xml\"", "Target=\"WORKBOOK.XML\""},
        {"xl/_rels/workbook.xml.rels", "Target=\"styles.xml\"", "Target=\"/[Content_Types].xml\""},
        {"xl/_rels/workbook.xml.rels", "Target=\"styles.xml\"",
         "Target=\"../%5BContent_Types%5D.xml\""},
        {"xl/_rels/workbook.xml.rels", "Target=\"styles.xml\"",
         "Target=\"_rels/workbook.xml.rels\""},
        {"xl/_rels/workbook.xml.rels", "Target=\"styles.xml\"", "Target=\"../_rels/.rels\""},
        {"xl/_rels/workbook.xml.rels", "Target=\"styles.xml\"", "Target=\"worksheets/sheet1.xml\""},
        {"xl/_rels/workbook.xml.rels", "Target=\"styles.xml\"", "Target=\"../docProps/app.xml\""},
        {"xl/_rels/workbook.xml.rels", "Target=\"worksheets/sheet1.xml\"",
         "Target=\"workbook.xml\""},
        {"_rels/.rels", "Target=\"xl/workbook.xml\"", "Target=\"[Content_Types].xml\""},
        {"_rels/.rels", "Target=\"docProps/app.xml\"", "Target=\"xl/workbook.xml\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.part) + ": " + c.from + " → " + c.to);
        TempFolder folder;
        ZipEntries parts = first_use_entries();
        entry_text(parts, c.part) = replaced(entry_text(parts, c.part), c.from, c.to);
        write_entries(folder.file("Tallendo.xlsx"), parts);
        expect_refused_untouched(folder,
                                 "Tallendo.xlsx は壊れているため書き出せません（ブックの中の同じ"
                                 "部分が二つの役割に使われています）。");
    }
}

// A small file whose parts inflate to gigabytes would take the memory and
// minutes of the machine: a part read to be parsed is refused past 64 MB,
// whether its header says so or it only turns out so while inflating.
TEST(WorkbookOpen, RefusesAnEntryThatInflatesBeyondTheLimit) {
    const std::string too_large = std::string(64 << 20, ' ') + "<";
    const struct {
        const char* part;
        bool declared;  // the header says 2 GiB; else it says 1000 bytes and lies
    } cases[] = {
        {"[Content_Types].xml", true}, {"[Content_Types].xml", false}, {"xl/workbook.xml", true},
        {"xl/workbook.xml", false},    {"xl/styles.xml", true},        {"xl/styles.xml", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.part) + (c.declared ? " declared" : " inflated"));
        TempFolder folder;
        ZipEntries parts = first_use_entries();
        if (!c.declared) entry_text(parts, c.part) = too_large;
        write_entries(folder.file("Tallendo.xlsx"), parts);
        declare_size(folder.file("Tallendo.xlsx"), c.part, c.declared ? 0x80000000u : 1000u);
        expect_refused_untouched(folder,
                                 "Tallendo.xlsx を読み込めませんでした（ブックの中に、展開すると "
                                 "64 MB を超える部分があります）。");
    }
}

}  // namespace
