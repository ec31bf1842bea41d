// The one export path both reports take to the workbook: the sheet's name
// from the typed text, the question before a name in use, the save with the
// empty sheet, and the asset report's sheets at their edges, read back by
// openpyxl.
#include "book/report_export.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "book/asset_report.h"
#include "book_rows.h"
#include "fake_store_ui.h"
#include "store/TallendoSQL.h"
#include "store/store_caches.h"
#include "temp_book.h"
#include "workbook/workbook.h"
#include "workbook_check.h"

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using Status = ExportOutcome::Status;

namespace {

constexpr ReportDay kToday{2021, 7, 19};

// A book and, beside it, a workbook with the sheets "既存" and "Other"; the
// tests run in the book's folder, as the program does.
class ReportExportTest : public ::testing::Test {
  protected:
    ReportExportTest() {
        python(book.dir(), R"(
import openpyxl
wb = openpyxl.Workbook()
wb.active.title = '既存'
wb.active['A1'] = 'そのまま'
wb.create_sheet('Other')
wb.save('Tallendo.xlsx')
)");
    }

    std::filesystem::path workbook() const { return book.dir() / "Tallendo.xlsx"; }
    std::string workbook_bytes() const { return file_bytes(workbook()); }
    // The workbook as it was made, for the next case of a table.
    void keep_workbook() const { std::filesystem::copy_file(workbook(), book.dir() / "kept.xlsx"); }
    void restore_workbook() const {
        std::filesystem::copy_file(book.dir() / "kept.xlsx", workbook(),
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // The export of a one-cell sheet, the question answered with `answer`
    // (none: the question must not come); records the names asked about.
    ExportOutcome export_one_cell(const std::string& typed, BlankSheetName blank,
                                  std::optional<bool> answer = std::nullopt) {
        const ReportSheet sheet{true, [](Workbook& w) { w.write_text(1, 1, "内容"); }};
        return export_report({typed, blank,
                              [this, answer](const std::string& name) {
                                  asked.push_back(name);
                                  EXPECT_TRUE(answer.has_value()) << "asked about " << name;
                                  return answer.value_or(false);
                              }},
                             sheet);
    }

    TempBook book;
    BookRows rows{book};
    WorkingDir here{book.dir()};
    std::vector<std::string> asked;
};

struct NameCase {
    const char* what;
    const char* typed;
    BlankSheetName blank;
    std::optional<bool> answer;
    Status status;
    const char* notice;               // the notice's message, or a part of it; "" for none
    const char* caption;              // the notice's caption
    std::vector<std::string> asked;   // the names the question was asked about
    std::vector<std::string> sheets;  // after the export; empty: the file is unchanged
};

const BlankSheetName refused = BlankSheetName::refused;
const BlankSheetName named = BlankSheetName::named_by_workbook;
const Status written = Status::written, stopped = Status::stopped, failed = Status::failed;
const char* const error = "Tallendo.xlsx への書き出しエラー";
// One case a line reads as a table.
// clang-format off
const NameCase kNameCases[] = {
    {"spaces of both widths are trimmed", " \u3000残高\u3000 ", refused, std::nullopt,
     written, "", "", {}, {"既存", "Other", "残高"}},
    {"a blank name where the report refuses it", " \u3000 ", refused, std::nullopt,
     stopped, "作成するシート名が入力されていません。", "シート名未入力", {}, {}},
    {"a blank name where the workbook names it", " \u3000 ", named, std::nullopt,
     written, "", "", {}, {"既存", "Other", "Sheet"}},
    {"the same name answered No", "\u3000既存", refused, false,
     stopped, "", "", {"既存"}, {}},
    {"the same name answered Yes", "既存", named, true,
     written, "", "", {"既存"}, {"既存", "Other", "既存 (2)"}},
    {"a name differing in letter case only is not asked about", "other", refused, std::nullopt,
     written, "", "", {}, {"既存", "Other", "other (2)"}},
    {"a name the workbook would refuse", "a/b", named, std::nullopt,
     failed, "シート名「a/b」", error, {}, {}},
};
// clang-format on

TEST_F(ReportExportTest, TheSheetsNameFromWhatWasTyped) {
    keep_workbook();
    const std::string before = workbook_bytes();
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.what);
        asked.clear();
        const ExportOutcome outcome = export_one_cell(c.typed, c.blank, c.answer);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_THAT(outcome.message, HasSubstr(c.notice));
        EXPECT_EQ(outcome.message.empty(), std::string(c.notice).empty());
        EXPECT_EQ(outcome.caption, c.caption);
        EXPECT_EQ(asked, c.asked);
        if (c.sheets.empty()) {
            EXPECT_EQ(workbook_bytes(), before);
        } else {
            EXPECT_THAT(sheet_titles(book.dir()), ElementsAreArray(c.sheets));
            restore_workbook();
        }
    }
}

// A failure while the cells are written keeps what was saved before it: the
// empty sheet where the report saves it first, nothing where it does not.
TEST_F(ReportExportTest, AFailureWhileWritingKeepsOnlyTheFirstSave) {
    keep_workbook();
    const std::string before = workbook_bytes();
    for (const bool saved_empty_first : {true, false}) {
        SCOPED_TRACE(saved_empty_first);
        const ReportSheet beyond_the_sheet{saved_empty_first,
                                           [](Workbook& w) { w.write_integer(1, 1048577, 1); }};
        const ExportOutcome outcome =
            export_report({"途中", BlankSheetName::refused, nullptr}, beyond_the_sheet);
        EXPECT_EQ(outcome.status, Status::failed);
        EXPECT_THAT(outcome.message, HasSubstr("シートの範囲を超えています"));
        if (saved_empty_first) {
            EXPECT_EQ(dump_sheets(book.dir()), "既存:\n  1 str=そのまま\nOther:\n途中:\nwidths \n");
            restore_workbook();
        } else {
            EXPECT_EQ(workbook_bytes(), before);
        }
    }
}

// A part spoiled in the workbook as openpyxl made it: grown past the 64 MB
// that a part read to be parsed may inflate to (65 MB of spaces after its
// text, its size honest in the zip), or made into something that is no XML.
struct SpoiledPart {
    const char* part;
    const char* how;     // "grown" or "not xml"
    const char* notice;  // a part of the refusal's message; "" when the export is written
};

void spoil_workbook(const std::filesystem::path& dir, const SpoiledPart& c) {
    const std::string out = python(dir, std::string(R"(
import zipfile
part, how = ')") + c.part + "', '" + c.how + R"('
with zipfile.ZipFile('kept.xlsx') as src, \
        zipfile.ZipFile('Tallendo.xlsx', 'w', zipfile.ZIP_DEFLATED) as dst:
    for info in src.infolist():
        data = src.read(info.filename)
        if info.filename == part:
            data = data + b' ' * (65 << 20) if how == 'grown' else b'<not xml'
        dst.writestr(info.filename, data)
print('spoiled' if part in src.namelist() else 'no such part')
)");
    ASSERT_EQ(out, "spoiled\n");
}

// The all-assets report saves its sheet while still empty, then writes its
// date: every part the export reads or rewrites is checked before that first
// save, so a refusal leaves the workbook as it was, however late the part is
// needed. A part that is only carried over is not read, and may be anything.
TEST_F(ReportExportTest, ARefusedWorkbookIsLeftAsItWas) {
    rows.asset(1, "財布", 1000, 1700);
    FakeStoreUi ui;
    TallendoSQL store(ui, book.db_path());
    const char* const too_large = "ブックの中に、展開すると 64 MB を超える部分があります";
    const char* const not_workbook = "Tallendo.xlsx は Excel のブック（.xlsx）ではありません。";
    const SpoiledPart cases[] = {
        {"[Content_Types].xml", "grown", too_large},
        {"_rels/.rels", "grown", too_large},
        {"xl/workbook.xml", "grown", too_large},
        {"xl/_rels/workbook.xml.rels", "grown", too_large},
        {"xl/styles.xml", "grown", too_large},
        {"docProps/app.xml", "grown", too_large},
        {"xl/styles.xml", "not xml", not_workbook},
        {"xl/workbook.xml", "not xml", not_workbook},
        {"docProps/app.xml", "not xml", ""},
        {"xl/worksheets/sheet1.xml", "not xml", ""},
    };
    keep_workbook();
    for (const SpoiledPart& c : cases) {
        SCOPED_TRACE(std::string(c.part) + " " + c.how);
        spoil_workbook(book.dir(), c);
        const std::string before = workbook_bytes();
        const std::vector<std::string> files = folder_listing(book.dir());
        const ExportOutcome outcome =
            export_report({"全資産残高", BlankSheetName::refused, nullptr},
                          all_assets_sheet(asset_balances(store), kToday));
        if (std::string(c.notice).empty()) {
            EXPECT_EQ(outcome.status, Status::written) << outcome.message;
            EXPECT_NE(workbook_bytes(), before);
        } else {
            EXPECT_EQ(outcome.status, Status::failed);
            EXPECT_THAT(outcome.message, HasSubstr(c.notice));
            EXPECT_TRUE(workbook_bytes() == before) << "the refused workbook was changed";
        }
        EXPECT_EQ(folder_listing(book.dir()), files);
    }
}

struct SheetCase {
    const char* what;
    std::function<ReportSheet(TallendoSQL&)> sheet;
    const char* expected;  // the new sheet as dump_sheets shows it
};

TEST_F(ReportExportTest, TheAssetReportsSheetsAtTheirEdges) {
    rows.asset(1, "財布", 1000, 1700);  // the one asset, without entries
    FakeStoreUi ui;
    TallendoSQL store(ui, book.db_path());
    const SheetCase cases[] = {
        {"the ledger of an asset without entries has rows 1 and 3 only",
         [](TallendoSQL& s) { return ledger_sheet(s, StoreCaches(s).SisanTblDict.at(1), kToday); },
         "new:\n"
         "  1 str=財布の収支明細 | datetime=2021-07-19 00:00:00\n"
         "  3 str=年 | str=月 | str=日 | str=\u3000費目 | str=\u3000収入 | str=\u3000支出 | "
         "str=\u3000残金\n"
         "widths A=5.71 B=3.71 C=3.71 D=20.71 E=10.71 F=10.71 G=10.71\n"},
        {"one asset: its row 4, row 5 empty, the total in row 6",
         [](TallendoSQL& s) { return all_assets_sheet(asset_balances(s), kToday); },
         "new:\n"
         "  1 str=全資産の残高 | datetime=2021-07-19 00:00:00\n"
         "  3 str=名称 | str=\u3000\u3000残金\n"
         "  4 str=財布 | int=1700\n"
         "  6 str=\u3000\u3000残金合計 | int=1700\n"
         "widths A=20.71 B=10.71\n"},
    };
    keep_workbook();
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ExportOutcome outcome =
            export_report({"new", BlankSheetName::refused, nullptr}, c.sheet(store));
        EXPECT_EQ(outcome.status, Status::written);
        const std::string dump = dump_sheets(book.dir());
        EXPECT_EQ(dump.substr(dump.find("new:\n")), c.expected);
        restore_workbook();
    }
}

}  // namespace
