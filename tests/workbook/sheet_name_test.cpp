// Names the user types for a new sheet, and what the workbook carries instead.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "workbook/workbook.h"
#include "workbook_test_support.h"

using ::testing::ElementsAreArray;

namespace {

constexpr const char* kWorksheetType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
constexpr const char* kWorksheetContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";

// The number of sheets and of their titles in the document properties, then
// of the sheets after the first 70,000 the first and the last two: name, id,
// and the part their relationship leads to.
const char* kLastSheetsReport = R"PY(
import sys, zipfile, xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1])
sheets = ET.fromstring(z.read('xl/workbook.xml')).find('{*}sheets')
rels = {r.get('Id'): r.get('Target') for r in ET.fromstring(z.read('xl/_rels/workbook.xml.rels'))}
titles = ET.fromstring(z.read('docProps/app.xml')).find('{*}TitlesOfParts/{*}vector')
print(len(sheets), 'sheets,', len(titles), 'titles')
added = list(sheets)[70000:]
for sheet in added[:1] + added[-2:]:
    rid = [v for k, v in sheet.attrib.items() if k.endswith('}id')][0]
    print(sheet.get('name'), sheet.get('sheetId'), 'xl/' + rels[rid])
)PY";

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
        ZipEntries parts = first_use_entries();
        std::string& workbook = entry_text(parts, "xl/workbook.xml");
        workbook =
            replaced(workbook, "<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>", sheets);
        write_entries(path, parts);
        EXPECT_EQ(export_date_sheet(path), "saved");
        EXPECT_EQ(run_python(
                      folder,
                      "import sys, zipfile, xml.etree.ElementTree as ET\n"
                      "book = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read('xl/workbook.xml'))\n"
                      "print(book.find('{*}sheets')[-1].get('sheetId'))\n",
                      {path}),
                  c.expected + "\n");
    }
}

// A workbook of `count` sheets named "Sheet", "Sheet (2)" … "Sheet (count)",
// each with its relationship, content type and title in the document
// properties, the sheet at `k` (from 1) having the id `id_of(k)`.
template <typename IdOf>
void write_many_sheets(const std::string& path, int count, IdOf id_of) {
    ZipEntries parts = first_use_entries();
    std::string sheets, rels, types, titles;
    for (int k = 1; k <= count; ++k) {
        const std::string n = std::to_string(k);
        const std::string name = k == 1 ? "Sheet" : "Sheet (" + n + ")";
        const std::string rel = k == 1 ? "rId1" : "rId" + std::to_string(k + 1);
        sheets += "<sheet name=\"" + name + "\" sheetId=\"" + std::to_string(id_of(k)) +
                  "\" r:id=\"" + rel + "\"/>";
        titles += "<vt:lpstr>" + name + "</vt:lpstr>";
        if (k == 1) continue;
        rels += "<Relationship Id=\"" + rel + "\" Type=\"" + kWorksheetType +
                "\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        types += "<Override PartName=\"/xl/worksheets/sheet" + n + ".xml\" ContentType=\"" +
                 kWorksheetContentType + "\"/>";
    }
    std::string& book = entry_text(parts, "xl/workbook.xml");
    book = replaced(book, "<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>", sheets);
    std::string& relationships = entry_text(parts, "xl/_rels/workbook.xml.rels");
    relationships = replaced(relationships, "</Relationships>", rels + "</Relationships>");
    std::string& content_types = entry_text(parts, "[Content_Types].xml");
    content_types = replaced(content_types, "</Types>", types + "</Types>");
    std::string& app = entry_text(parts, "docProps/app.xml");
    app = replaced(app, "<vt:i4>1</vt:i4>", "<vt:i4>" + std::to_string(count) + "</vt:i4>");
    app =
        replaced(app, "<vt:vector size=\"1\" baseType=\"lpstr\"><vt:lpstr>Sheet1</vt:lpstr>",
                 "<vt:vector size=\"" + std::to_string(count) + "\" baseType=\"lpstr\">" + titles);
    write_entries(path, parts);
}

// Names, parts, relationship ids and sheet ids are each found without going
// through all the others for every candidate: a workbook of 70,000 sheets
// takes new ones, or is refused, as a small one would.
TEST(WorkbookSheetNames, AWorkbookOfManySheetsTakesMoreWithoutDelay) {
    constexpr int kSheets = 70000;
    TempFolder folder;
    const std::string path = folder.file("Tallendo.xlsx");
    write_many_sheets(path, kSheets, [](int k) { return k; });
    expect_refused_untouched(folder, "Tallendo.xlsx にはこれ以上シートを追加できません。");

    // Ids from 60000 on are free; the ones beyond the range take none.
    write_many_sheets(path, kSheets, [](int k) { return k < 60000 ? k : k + 10000; });
    {
        Workbook book(path);
        for (int n = 1; n <= 20; ++n)
            EXPECT_EQ(book.add_sheet("Sheet"), "Sheet (" + std::to_string(kSheets + n) + ")");
        EXPECT_EQ(book.add_sheet("sheet (2)"), "sheet (2) (2)");
        book.save(path);
    }
    EXPECT_EQ(run_python(folder, kLastSheetsReport, {path}),
              "70021 sheets, 70021 titles\n"
              "Sheet (70001) 60000 xl/worksheets/sheet70001.xml\n"
              "Sheet (70020) 60019 xl/worksheets/sheet70020.xml\n"
              "sheet (2) (2) 60020 xl/worksheets/sheet70021.xml\n");
}

}  // namespace
