// Names the user types for a new sheet, and what the workbook carries instead.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "workbook/workbook.h"
#include "workbook_test_support.h"

using ::testing::ElementsAreArray;

namespace {

TEST(WorkbookSheetNames, InvalidOrTakenNamesBecomeValidUniqueOnes) {
    TempFolder folder;
    make_fixtures(folder);
    const std::string path = folder.file("several.xlsx");  // has 収入, Data, Empty
    const std::string long_name = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
    std::string thirty_a;
    for (int i = 0; i < 30; ++i) thirty_a += "あ";
    // In order: each name added is taken for the rows below it.
    const struct {
        std::string requested;
        std::string expected;
    } cases[] = {
        {"", "Sheet"},
        {"   ", "Sheet (2)"},
        {"\xE3\x80\x80", "Sheet (3)"},  // an ideographic space alone is blank too
        {"data", "data (2)"},
        {"DATA", "DATA (3)"},
        {"収入", "収入 (2)"},
        {"History", "History (2)"},
        {"history", "history (3)"},
        {"a[b]c:d*e?f/g\\h", "a_b_c_d_e_f_g_h"},
        {"tab\there", "tab_here"},
        {"'quoted'", "_quoted_"},
        {"it's", "it's"},
        {long_name, "abcdefghijklmnopqrstuvwxyz01234"},
        {long_name, "abcdefghijklmnopqrstuvwxyz0 (2)"},
        {thirty_a + "😀", thirty_a},  // 31 characters counted as programs count them
        {"ＡＢＣ", "ＡＢＣ"},
        {"ａｂｃ", "ａｂｃ (2)"},
        {"Ärger", "Ärger"},
        {"ÄRGER", "ÄRGER (2)"},
        {"ΣΟΦΟΣ", "ΣΟΦΟΣ"},
        {"σοφος", "σοφος (2)"},
        {"家計簿 2024", "家計簿 2024"},
    };
    std::vector<std::string> expected_names = {"収入", "Data", "Empty"};
    {
        Workbook book(path);
        for (const auto& c : cases) {
            EXPECT_EQ(book.add_sheet(c.requested), c.expected) << "requested: " << c.requested;
            expected_names.push_back(c.expected);
        }
        EXPECT_THAT(book.sheet_names(), ElementsAreArray(expected_names));
        book.save(path);
    }
    std::vector<std::string> read_back;
    for (const auto& line : dump_workbook(folder, path)) {
        if (line.rfind("sheet ", 0) == 0) read_back.push_back(line.substr(6));
    }
    EXPECT_THAT(read_back, ElementsAreArray(expected_names));
    EXPECT_EQ(package_problems(folder, path), "");
    EXPECT_THAT(Workbook(path).sheet_names(), ElementsAreArray(expected_names));
}

// The new sheet's id follows the largest one spreadsheet programs accept;
// ids they would not, and texts that are no number, never lead it astray.
TEST(WorkbookSheetIds, TheNewSheetTakesAFreeIdInRange) {
    const struct {
        std::vector<std::string> ids;
        std::string expected;  // the new sheet's id, or the refusal
    } cases[] = {
        {{"1", "9223372036854775807"}, "2"},
        {{"5", "9223372036854775807"}, "6"},
        {{"5", "70000", "4294967297"}, "6"},
        {{"1", "2", "abc", "-5", "", "99999999999999999999999"}, "3"},
        {{" 1 ", "+3"}, "4"},
        {{"65534", "2"}, "1"},
        {{"65534", "1", "2"}, "3"},
    };
    for (const auto& c : cases) {
        std::string sheets;
        for (size_t i = 0; i < c.ids.size(); ++i) {
            sheets += "<sheet name=\"S" + std::to_string(i) + "\" sheetId=\"" + c.ids[i] +
                      "\" r:id=\"rId1\"/>";
        }
        SCOPED_TRACE(sheets);
        TempFolder folder;
        const std::string path = folder.file("Tallendo.xlsx");
        create_empty_workbook(path);
        ZipEntries parts = read_entries(path);
        std::string& workbook = entry_text(parts, "xl/workbook.xml");
        workbook =
            replaced(workbook, "<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>", sheets);
        write_entries(path, parts);
        {
            Workbook book(path);
            book.add_sheet("新");
            book.save(path);
        }
        EXPECT_EQ(run_python(
                      folder,
                      "import sys, zipfile, xml.etree.ElementTree as ET\n"
                      "book = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read('xl/workbook.xml'))\n"
                      "print(book.find('{*}sheets')[-1].get('sheetId'))\n",
                      {path}),
                  c.expected + "\n");
    }
}

}  // namespace
