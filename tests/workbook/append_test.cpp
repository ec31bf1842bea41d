// Appending a sheet: what openpyxl reads back, and what stays as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>

#include "workbook/workbook.h"
#include "workbook_test_support.h"

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsSubsetOf;
using ::testing::StartsWith;

namespace {

// The cells of a household report, written out of order on purpose, with
// the texts that need escaping.
void write_report(Workbook& book, bool with_date) {
    // The first number is the column and the second the row: (5, 2) is E2. Columns come here from
    // right to left and widths N before A, while the file must list them in ascending order.
    book.set_column_width("N", 20);
    book.set_column_width("A", 12);
    // The literal is split because "\x07e" would be read as one longer hex escape. XML 1.0 does
    // not allow the character 7, and a parser turns a bare carriage return into a line feed, so
    // both need escaping to come back unchanged.
    book.write_text(5, 2, std::string("bell\x07") + "end\rcr");
    book.write_text(4, 2, "絵文字😀");
    // In a workbook "_x0041_" is itself the escape for "A", so text that happens to look like it
    // must be escaped to be read back literally.
    book.write_text(3, 2, "_x0041_ stays");
    book.write_text(2, 2, "食費 <&>\"'");
    book.write_text(1, 2, "line1\nline2\ttab");
    // The smallest 64-bit value, whose positive counterpart does not fit the type. The next number
    // is above 2^53, so a detour through a double would change its last digits.
    book.write_integer(4, 1, std::numeric_limits<int64_t>::min());
    book.write_integer(3, 1, 1234567890123456789);
    book.write_integer(2, 1, -1234);
    if (with_date) book.write_date(1, 1, 2024, 2, 29);
    book.write_integer(1, 3, 1);
    book.write_text(1, 3, "last");
    book.write_text(2, 10, "far");
}

// What the dump gives for write_report, row by row and then the widths. The date must stay at
// index 1, since the first test erases that line for a file without one. Widths come back
// 0.7109375 larger than asked for: 12 as 12.7109375.
const std::vector<std::string> kReportLines = {
    "sheet 明細",
    "A1 datetime datetime.datetime(2024, 2, 29, 0, 0)",
    "B1 int -1234",
    "C1 int 1234567890123456789",
    "D1 int -9223372036854775808",
    "A2 str 'line1\\nline2\\ttab'",
    "B2 str '食費 <&>\"\\''",
    "C2 str '_x0041_ stays'",
    "D2 str '絵文字😀'",
    "E2 str 'bell\\x07end\\rcr'",
    "A3 str 'last'",
    "B10 str 'far'",
    "width A 12.7109375",
    "width N 20.7109375",
};

// Each fixture gets one sheet and is compared with its state before, by content through the dump
// and by hash for every entry of the package. The cases differ in how the archive is written and
// where its parts lie.
TEST(WorkbookAppend, AppendedSheetReadsBackAndTheRestIsUntouched) {
    TempFolder folder;
    make_fixtures(folder);
    const struct {
        const char* file;
        std::vector<std::string> names_after;
        // Parts outside this set must keep their hash. Being listed allows a change without
        // demanding one.
        std::set<std::string> may_change;  // the parts that list sheets or styles
        // Compared for equality: exactly these entries must be new, so the number chosen for the
        // sheet's part is checked too.
        std::set<std::string> new_parts;
        // openpyxl finds styles only at xl/styles.xml, so the date cell (and
        // the styles part it brings) is checked there only.
        bool with_date;
    } cases[] = {
        {"several.xlsx",
         {"収入", "Data", "Empty", "明細"},
         {"[Content_Types].xml", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
          "docProps/app.xml", "xl/styles.xml"},
         {"xl/worksheets/sheet4.xml"},
         true},
        {"no_docprops.xlsx",
         {"Only", "明細"},
         {"[Content_Types].xml", "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/styles.xml"},
         {"xl/worksheets/sheet2.xml"},
         true},
        // Data descriptors, and 64-bit end records.
        {"streamed.xlsx",
         {"収入", "Data", "Empty", "明細"},
         {"[Content_Types].xml", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
          "docProps/app.xml", "xl/styles.xml"},
         {"xl/worksheets/sheet4.xml"},
         true},
        {"zip64.xlsx",
         {"収入", "Data", "Empty", "明細"},
         {"[Content_Types].xml", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
          "docProps/app.xml", "xl/styles.xml"},
         {"xl/worksheets/sheet4.xml"},
         true},
        // sheet1.xml and Sheet2.xml are taken, whatever their case.
        {"handmade.xlsx",
         {"Alpha", "Beta", "明細"},
         {"[Content_Types].xml", "book/main.xml", "book/_rels/main.xml.rels", "props/app.xml"},
         {"book/worksheets/sheet3.xml"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = folder.file(c.file);
        const auto dump_before = dump_workbook(folder, path);
        const auto hashes_before = entry_hashes(folder, path);

        {
            // The inner block destroys the book before the file is looked at, so the checks see
            // just what save left on disk.
            Workbook book(path);
            // add_sheet returns the name the sheet really got; here the wanted one is free, so it
            // comes back unchanged.
            EXPECT_EQ(book.add_sheet("明細"), "明細");
            write_report(book, c.with_date);
            book.save(path);
        }

        EXPECT_EQ(package_problems(folder, path), "");
        const auto dump_after = dump_workbook(folder, path);
        std::vector<std::string> names;
        for (const auto& line : dump_after) {
            // The dump starts each sheet with "sheet " and its name; the six characters are cut
            // off.
            if (line.rfind("sheet ", 0) == 0) names.push_back(line.substr(6));
        }
        EXPECT_THAT(names, ElementsAreArray(c.names_after));
        auto expected = kReportLines;
        if (!c.with_date) expected.erase(expected.begin() + 1);
        EXPECT_THAT(sheet_lines(dump_after, "明細"), ElementsAreArray(expected));
        for (const auto& name : c.names_after) {
            if (name != "明細") {
                EXPECT_EQ(sheet_lines(dump_after, name), sheet_lines(dump_before, name)) << name;
            }
        }

        const auto hashes_after = entry_hashes(folder, path);
        std::set<std::string> changed, added;
        for (const auto& [entry, hash] : hashes_before) {
            // An entry that has disappeared is a failure whatever the case allows; one with
            // another hash goes into the set checked below.
            if (!hashes_after.count(entry))
                ADD_FAILURE() << "lost " << entry;
            else if (hashes_after.at(entry) != hash)
                changed.insert(entry);
        }
        for (const auto& [entry, hash] : hashes_after) {
            if (!hashes_before.count(entry)) added.insert(entry);
        }
        EXPECT_THAT(changed, IsSubsetOf(c.may_change));
        EXPECT_EQ(added, c.new_parts);
        // Nothing beside the workbook: no temporary file left.
        EXPECT_EQ(folder.entries().count(std::string(".") + c.file), 0u);
    }
    // The whole folder is compared, so a stray file of another name would show as well.
    // strict.xlsx is made with the other fixtures and has its own test.
    EXPECT_EQ(folder.entries(),
              (std::set<std::string>{"several.xlsx", "streamed.xlsx", "zip64.xlsx",
                                     "no_docprops.xlsx", "handmade.xlsx", "strict.xlsx"}));
}

// A package holding two parts whose names differ only in case: the one a
// change replaces is the first, and the other stays as it was.
TEST(WorkbookAppend, APartNamedLikeAChangedOneInAnotherCaseIsKept) {
    TempFolder folder;
    make_fixtures(folder);
    const std::string path = folder.file("several.xlsx");
    // Appended after the existing entries, so xl/styles.xml comes first in the archive. Zip names
    // are case-sensitive, which lets both exist side by side.
    run_python(folder,
               "import sys, zipfile\n"
               "with zipfile.ZipFile(sys.argv[1], 'a') as z:\n"
               "    z.writestr('XL/STYLES.XML', b'<other/>')\n",
               {path});
    const auto before = entry_hashes(folder, path);
    {
        Workbook book(path);
        book.add_sheet("日付");
        // The date needs a cell format, which forces the styles part to be rewritten; without it
        // neither of the two would be put to the test.
        book.write_date(1, 1, 2024, 5, 1);
        book.save(path);
    }
    const auto after = entry_hashes(folder, path);
    // Stops here if the entry was dropped, as at() would otherwise throw on the missing key.
    ASSERT_TRUE(after.count("XL/STYLES.XML"));
    EXPECT_EQ(after.at("XL/STYLES.XML"), before.at("XL/STYLES.XML"));
    EXPECT_NE(after.at("xl/styles.xml"), before.at("xl/styles.xml"));
}

// One Workbook object goes through several saves: writing must go on in the same sheet after a
// save, and a second sheet must follow the first without repeating parts or styles.
TEST(WorkbookAppend, SavingAgainAndAppendingTwiceStayConsistent) {
    TempFolder folder;
    make_fixtures(folder);
    const std::string path = folder.file("several.xlsx");
    const std::string copy = folder.file("copy.xlsx");
    const std::string pristine = folder.file("pristine.xlsx");
    // An untouched copy, kept to count the cell formats the saves have added.
    write_file(pristine, file_bytes(path));
    {
        Workbook book(path);
        book.add_sheet("一月");
        book.save(path);  // the empty sheet first, as the window does
        book.write_date(1, 1, 2024, 1, 31);
        book.write_integer(2, 1, 5);
        book.save(path);
        book.add_sheet("二月");
        book.write_date(1, 1, 2024, 2, 1);
        book.save(path);
        book.save(copy);  // to another file, the original book left as saved
        EXPECT_THAT(book.sheet_names(),
                    ElementsAreArray({"収入", "Data", "Empty", "一月", "二月"}));
    }
    // Nothing changed between the last two saves, so the same state must give the same bytes
    // wherever it is written.
    EXPECT_EQ(file_bytes(path), file_bytes(copy));
    EXPECT_EQ(package_problems(folder, path), "");
    const auto dump = dump_workbook(folder, path);
    EXPECT_THAT(sheet_lines(dump, "一月"),
                ElementsAreArray({"sheet 一月", "A1 datetime datetime.datetime(2024, 1, 31, 0, 0)",
                                  "B1 int 5"}));
    EXPECT_THAT(
        sheet_lines(dump, "二月"),
        ElementsAreArray({"sheet 二月", "A1 datetime datetime.datetime(2024, 2, 1, 0, 0)"}));
    // One date format added however often the book was saved.
    EXPECT_EQ(run_python(folder,
                         "import sys, zipfile, xml.etree.ElementTree as ET\n"
                         "def xfs(path):\n"
                         "    styles = zipfile.ZipFile(path).read('xl/styles.xml')\n"
                         "    return len(ET.fromstring(styles).find('{*}cellXfs'))\n"
                         "print(xfs(sys.argv[1]) - xfs(sys.argv[2]))\n",
                         {path, pristine}),
              "1\n");
}

// Strict files keep their vocabulary, and date1904 moves the epoch.
TEST(WorkbookAppend, StrictWorkbookWithDate1904) {
    TempFolder folder;
    make_fixtures(folder);
    const std::string path = folder.file("strict.xlsx");
    {
        Workbook book(path);
        book.add_sheet("Strict");
        book.write_date(1, 1, 2024, 2, 29);
        book.write_text(2, 1, "x");
        book.save(path);
    }
    EXPECT_EQ(package_problems(folder, path), "");
    // The cell's style is followed as a reader would do it: its "s" attribute is an index into
    // cellXfs, and the numFmtId found there leads to the format code. The wildcard namespace lets
    // the lookups work for strict files too.
    const std::string report = run_python(folder, R"PY(
import sys, zipfile, xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1])
sheet = ET.fromstring(z.read('xl/worksheets/sheet2.xml'))
print(sheet.tag)
cell = sheet.find('{*}sheetData/{*}row/{*}c')
print(cell.find('{*}v').text)
rels = ET.fromstring(z.read('xl/_rels/workbook.xml.rels'))
print(sorted(r.get('Type') for r in rels))
styles = ET.fromstring(z.read('xl/styles.xml'))
xf = styles.find('{*}cellXfs')[int(cell.get('s'))]
fmt = [f for f in styles.find('{*}numFmts') if f.get('numFmtId') == xf.get('numFmtId')][0]
print(fmt.get('formatCode'))
)PY",
                                          {path});
    // In the 1900 system 29 February 2024 is day 45351; the 1904 epoch lies 1462 days later, which
    // gives 43889. The relationship types, one for styles and two for worksheets, must all stay in
    // the strict vocabulary.
    EXPECT_EQ(report,
              "{http://purl.oclc.org/ooxml/spreadsheetml/main}worksheet\n"
              "43889\n"
              "['http://purl.oclc.org/ooxml/officeDocument/relationships/styles', "
              "'http://purl.oclc.org/ooxml/officeDocument/relationships/worksheet', "
              "'http://purl.oclc.org/ooxml/officeDocument/relationships/worksheet']\n"
              "yyyy/m/d\n");
}

// Notes other programs or people left in the parts a save rewrites stay,
// before, inside and after the root, and each part keeps its declaration.
TEST(WorkbookAppend, RewrittenXmlKeepsItsCommentsAndInstructions) {
    TempFolder folder;
    const std::string path = folder.file("Tallendo.xlsx");
    const std::vector<std::string> rewritten = {"[Content_Types].xml", "xl/workbook.xml",
                                                "xl/_rels/workbook.xml.rels", "xl/styles.xml",
                                                "docProps/app.xml"};
    // Four notes for each part, naming it, so that a note which ended up in another part would not
    // pass for the right one.
    const auto notes = [](const std::string& part) {
        return std::vector<std::string>{
            "<!-- before " + part + " -->", "<?tallendo-note " + part + "?>",
            "<!-- inside " + part + " -->", "<!-- after " + part + " -->"};
    };
    ZipEntries parts = first_use_entries();
    std::map<std::string, std::string> declarations;
    for (const auto& part : rewritten) {
        // A reference into parts, so the insertions below change the entry that is written out
        // later.
        std::string& text = entry_text(parts, part);
        const auto n = notes(part);
        const size_t prolog_end = text.find("?>") + 2;
        declarations[part] = text.substr(0, prolog_end);
        // The last closing tag is the root's, so this note lands just inside its end. Inserting
        // here before touching the front keeps prolog_end valid for the next line.
        text.insert(text.rfind("</"), n[2]);
        text.insert(prolog_end, n[0] + n[1]);
        text += n[3];
    }
    // Where the sheets' heading, count and titles are read.
    const std::string variant = "<vt:variant>";
    std::string& app = entry_text(parts, "docProps/app.xml");
    // The search resumes behind the tag just found, so the same tag is not met again and the loop
    // comes to an end.
    for (size_t at = 0; (at = app.find(variant, at)) != std::string::npos; at += variant.size())
        app.insert(at + variant.size(), "<!-- a note -->");
    app = replaced(app, "<vt:lpstr>Sheet1", "<!-- a note --><vt:lpstr>Sheet1");
    write_entries(path, parts);
    // The sheet exported holds a date, so the styles part is rewritten along with those that list
    // the sheets.
    EXPECT_EQ(export_date_sheet(path), "saved");
    parts = read_entries(path);
    for (const auto& part : rewritten) {
        SCOPED_TRACE(part);
        const std::string& text = entry_text(parts, part);
        // The declaration was saved before the notes went in, and must still open the part
        // character for character.
        EXPECT_THAT(text, StartsWith(declarations[part]));
        for (const auto& note : notes(part)) EXPECT_THAT(text, HasSubstr(note));
    }
    EXPECT_EQ(package_problems(folder, path), "");
}

// A whole year of entries for a large household, several megabytes of
// cells; it must come out complete and in order whether written top-down,
// as the reports do, or bottom-up.
class LargeSheet : public ::testing::TestWithParam<bool> {};

TEST_P(LargeSheet, IsCompleteAndOrdered) {
    const bool bottom_up = GetParam();
    TempFolder folder;
    make_fixtures(folder);
    const std::string path = folder.file("no_docprops.xlsx");
    constexpr int kRows = 100000;
    {
        Workbook book(path);
        book.add_sheet("大量");
        for (int n = 1; n <= kRows; ++n) {
            // Bottom-up, n = 1 gives row 100000 and the last round gives row 1.
            const int row = bottom_up ? kRows + 1 - n : n;
            // The remainders keep the month within 1 to 12 and the day within 1 to 28, a valid
            // date in each month. Row 100000 gets 13 May: 100000 % 12 is 4 and 100000 % 28 is 12.
            book.write_date(1, row, 2024, 1 + row % 12, 1 + row % 28);
            book.write_text(2, row, "項目" + std::to_string(row));
            for (int column = 3; column <= 7; ++column) {
                // Each number depends on both its row and its column, so a cell put in the wrong
                // place would show: G100000 holds 100000 * 7 = 700000.
                book.write_integer(column, row, int64_t{row} * column);
            }
        }
        book.save(path);
    }
    // The sheet is parsed as a stream and each row cleared once counted, so memory stays small.
    // Rows must follow each other by exactly one, which catches gaps and repeats as well as a
    // wrong order.
    const std::string report = run_python(folder, R"PY(
import sys, zipfile, xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1])
rows, cells, last, ordered, extent = 0, 0, None, True, None
previous = 0
with z.open('xl/worksheets/sheet2.xml') as f:
    for _, e in ET.iterparse(f):
        if e.tag.endswith('}dimension'):
            extent = e.get('ref')
        if e.tag.endswith('}row'):
            r = int(e.get('r'))
            ordered = ordered and r == previous + 1
            previous = r
            rows += 1
            cells += len(e)
            last = [c.get('r') for c in e] + [e[6].find('{*}v').text, e[1].find('{*}is/{*}t').text]
            e.clear()
print(extent, rows, cells, ordered, last)
)PY",
                                          {path});
    // 100000 rows of 7 cells make 700000 cells. The later '700000' is the value of G100000, and
    // the text after it comes from B100000.
    EXPECT_EQ(
        report,
        "A1:G100000 100000 700000 True ['A100000', 'B100000', 'C100000', 'D100000', 'E100000', "
        "'F100000', 'G100000', '700000', '項目100000']\n");
    EXPECT_EQ(package_problems(folder, path), "");
}

// Both directions must give the same report; the names replace the bare indices in the test
// output.
INSTANTIATE_TEST_SUITE_P(WorkbookAppend, LargeSheet, ::testing::Values(false, true),
                         [](const auto& test) { return test.param ? "BottomUp" : "TopDown"; });

}  // namespace
