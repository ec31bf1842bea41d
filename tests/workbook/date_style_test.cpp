// The cell format of date cells: one the workbook already has when it shows
// a date and nothing more, else one added, once, however often it is exported.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workbook/workbook.h"
#include "workbook_test_support.h"

using ::testing::ElementsAre;
using ::testing::EndsWith;

namespace {

constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// A stylesheet with two fonts and three fills to point at, the number
// formats `formats`, the cell formats `xfs` after the default one, and the
// conditional styles `dxfs`.
std::string stylesheet(const std::string& formats, const std::string& xfs,
                       const std::string& dxfs = "") {
    size_t count = 1;
    for (size_t at = 0; (at = xfs.find("<xf ", at)) != std::string::npos; ++at) ++count;
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n") +
           "<styleSheet xmlns=\"" + kMain + "\">" +
           (formats.empty() ? "" : "<numFmts>" + formats + "</numFmts>") +
           "<fonts count=\"2\"><font><sz val=\"11\"/></font><font><b/><sz val=\"11\"/></font>"
           "</fonts><fills count=\"3\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill><fill><patternFill "
           "patternType=\"solid\"><fgColor rgb=\"FFFFFF00\"/></patternFill></fill></fills>"
           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border>"
           "</borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
           "borderId=\"0\"/></cellStyleXfs><cellXfs count=\"" +
           std::to_string(count) +
           "\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>" + xfs +
           "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
           "builtinId=\"0\"/></cellStyles>" +
           dxfs + "</styleSheet>";
}

// A plain cell format showing number format `id`, with `extra` attributes
// and `children`.
std::string date_xf(const std::string& id, const std::string& extra = "",
                    const std::string& children = "") {
    const std::string head = "<xf numFmtId=\"" + id +
                             "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                             "applyNumberFormat=\"1\"" +
                             (extra.empty() ? "" : " " + extra);
    return children.empty() ? head + "/>" : head + ">" + children + "</xf>";
}

std::string format(const std::string& id, const std::string& code) {
    return "<numFmt numFmtId=\"" + id + "\" formatCode=\"" + code + "\"/>";
}

// The number formats and cell formats the saved stylesheet holds, then for
// each exported sheet the cell format of its date cell, that format's
// number format and its code ("-" for a built-in one).
const char* kStylesReport = R"PY(
import sys, zipfile, xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1])
styles = ET.fromstring(z.read('xl/styles.xml'))
formats = styles.find('{*}numFmts')
formats = [] if formats is None else list(formats)
xfs = list(styles.find('{*}cellXfs'))
out = [str(len(formats)), str(len(xfs))]
for part in sys.argv[2:]:
    cell = ET.fromstring(z.read(part)).find('{*}sheetData/{*}row/{*}c')
    xf = xfs[int(cell.get('s'))]
    codes = [f.get('formatCode') for f in formats if f.get('numFmtId') == xf.get('numFmtId')]
    out.append('%s:%s:%s' % (cell.get('s'), xf.get('numFmtId'), codes[0] if codes else '-'))
print(' '.join(out))
)PY";

// Tallendo.xlsx in `folder`, a first-use workbook with the stylesheet `styles`.
std::string workbook_with_styles(const TempFolder& folder, const std::string& styles) {
    const std::string path = folder.file("Tallendo.xlsx");
    ZipEntries parts = first_use_entries();
    entry_text(parts, "xl/styles.xml") = styles;
    write_entries(path, parts);
    return path;
}

std::string saved_styles(const std::string& path) {
    ZipEntries saved = read_entries(path);
    return entry_text(saved, "xl/styles.xml");
}

// Each of `sheets` reads back with its one date cell as a date.
void expect_dates(const TempFolder& folder, const std::string& path,
                  const std::vector<std::string>& sheets) {
    const auto dump = dump_workbook(folder, path);
    for (const auto& sheet : sheets) {
        EXPECT_THAT(
            sheet_lines(dump, sheet),
            ElementsAre("sheet " + sheet, "A1 datetime datetime.datetime(2024, 5, 1, 0, 0)"));
    }
}

TEST(WorkbookDateStyle, ReusesAFittingCellFormatAndAddsOneOnlyOnce) {
    const std::string ours = date_xf("164");
    const struct {
        const char* label;
        std::string formats, xfs;
        // numFmts, cellXfs, then each export's style:numFmtId:code
        std::string after_two_exports;
    } cases[] = {
        {"none yet", "", "", "1 2 1:164:yyyy/m/d 1:164:yyyy/m/d"},
        {"ours from an earlier export", format("164", "yyyy/m/d"), ours,
         "1 2 1:164:yyyy/m/d 1:164:yyyy/m/d"},
        {"ours, written with false flags", format("170", "yyyy/m/d"),
         date_xf("170", "pivotButton=\"0\" quotePrefix=\"0\""),
         "1 2 1:170:yyyy/m/d 1:170:yyyy/m/d"},
        {"built-in short date", "", date_xf("14"), "0 2 1:14:- 1:14:-"},
        {"ours before the built-in one", format("164", "yyyy/m/d"), date_xf("14") + ours,
         "1 3 2:164:yyyy/m/d 2:164:yyyy/m/d"},
        {"short date in bold", "", "<xf numFmtId=\"14\" fontId=\"1\" fillId=\"0\" borderId=\"0\"/>",
         "1 3 2:164:yyyy/m/d 2:164:yyyy/m/d"},
        {"ours on a yellow fill", format("170", "yyyy/m/d"),
         "<xf numFmtId=\"170\" fontId=\"0\" fillId=\"2\" borderId=\"0\" xfId=\"0\"/>",
         "1 3 2:170:yyyy/m/d 2:170:yyyy/m/d"},
        {"ours centred", format("164", "yyyy/m/d"),
         date_xf("164", "applyAlignment=\"1\"", "<alignment horizontal=\"center\"/>"),
         "1 3 2:164:yyyy/m/d 2:164:yyyy/m/d"},
        {"ours with a quote prefix", format("164", "yyyy/m/d"), date_xf("164", "quotePrefix=\"1\""),
         "1 3 2:164:yyyy/m/d 2:164:yyyy/m/d"},
        {"ours turned off", format("164", "yyyy/m/d"),
         "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
         "applyNumberFormat=\"0\"/>",
         "1 3 2:164:yyyy/m/d 2:164:yyyy/m/d"},
        {"14 made a number by the workbook", format("14", "0.00"), date_xf("14"),
         "2 3 2:164:yyyy/m/d 2:164:yyyy/m/d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder folder;
        const std::string path = workbook_with_styles(folder, stylesheet(c.formats, c.xfs));
        EXPECT_EQ(export_date_sheet(path), "saved");
        const std::string styles_after_one = saved_styles(path);
        EXPECT_EQ(export_date_sheet(path), "saved");
        // The second export finds the first one's format: the stylesheet is not rewritten.
        EXPECT_EQ(saved_styles(path), styles_after_one);
        EXPECT_EQ(run_python(folder, kStylesReport,
                             {path, "xl/worksheets/sheet2.xml", "xl/worksheets/sheet3.xml"}),
                  c.after_two_exports + "\n");
        expect_dates(folder, path, {"日付", "日付 (2)"});
        EXPECT_EQ(package_problems(folder, path), "");
    }
}

// Ids other programs wrote, however odd, never lead to an id out of the
// range or to one already taken.
TEST(WorkbookDateStyle, TheNewNumberFormatTakesAFreeIdInRange) {
    const std::string code = "0.0";
    std::string every_id;
    for (int id = 164; id <= 65535; ++id) every_id += format(std::to_string(id), code);
    const struct {
        const char* label;
        std::string formats, dxfs;
        std::string expected;  // the date cell's numFmtId
    } cases[] = {
        {"none", "", "", "164"},
        {"the largest plus one", format("200", code), "", "201"},
        {"the largest int", format("200", code) + format("2147483647", code), "", "201"},
        {"beyond 32 bits", format("4294967460", code), "", "164"},
        {"the last one Office reads", format("65535", code) + format("164", code), "", "165"},
        {"no numbers", format("abc", code) + format("-1", code) + format("", code), "", "164"},
        {"beyond 64 bits", format("99999999999999999999", code), "", "164"},
        {"taken by a conditional style", "",
         "<dxfs count=\"1\"><dxf>" + format("164", code) + "</dxf></dxfs>", "165"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder folder;
        const std::string path = workbook_with_styles(folder, stylesheet(c.formats, "", c.dxfs));
        EXPECT_EQ(export_date_sheet(path), "saved");
        const std::string report =
            run_python(folder, kStylesReport, {path, "xl/worksheets/sheet2.xml"});
        EXPECT_THAT(report, EndsWith(" 1:" + c.expected + ":yyyy/m/d\n"));
    }

    TempFolder folder;
    workbook_with_styles(folder, stylesheet(every_id, ""));
    expect_refused_untouched(folder, "Tallendo.xlsx にはこれ以上表示形式を追加できません。");
}

}  // namespace
