// The asset report window: its list and states, the export steps, and both
// sheets read back from the workbook by an independent reader (openpyxl).
#include <gmock/gmock.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "secondary_window_fixture.h"
#include "windows/tallendo_frm_reportsisan.h"
#include "workbook_check.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Drives the asset report window the way a user does and judges each export by reading the saved
// workbook back through Python. Tests fill the book through rows, open the main window, and then
// open the report window as its child; after that they choose a list row, type a sheet name and
// click the export button. The probe subclass lifts the window's inherited widgets and
// selected_sisan_id into public view. A finished export clears the choice, so a test that exports
// again has to choose a row first, while a refused sheet name or a missing workbook keeps the
// choice.
class ReportProbe : public TallendofrmReportSisan {
  public:
    // The parent goes in twice, as pointer and as reference, so it must not be null.
    explicit ReportProbe(TallendoForm* parent) : TallendofrmReportSisan(parent, *parent) {}
    using TallendofrmReportSisan::btn_export_sisansheet;
    using TallendofrmReportSisan::ltbl_report_sisan;
    using TallendofrmReportSisan::selected_sisan_id;
    using TallendofrmReportSisan::txt_sheet_name;
};

// The notice that refuses a sheet name: it names the sheet and says why.
class ExpectRefusal : public wxExpectModalBase<wxMessageDialog, ExpectRefusal> {
  public:
    explicit ExpectRefusal(std::string name) : name_(std::move(name)) {}

  protected:
    // Runs in place of showing the box, and the returned id is what the window's code gets as the
    // user's answer. The message is searched just for the quoted sheet name, so the wording of the
    // reason may change freely.
    int OnInvoked(wxMessageDialog* dlg) const override {
        EXPECT_EQ(u8s(dlg->GetCaption()), "Tallendo.xlsx への書き出しエラー");
        EXPECT_THAT(u8s(dlg->GetMessage()), HasSubstr("シート名「" + name_ + "」"));
        EXPECT_EQ(box_buttons(dlg->GetMessageDialogStyle()), wxOK);
        return wxID_OK;
    }

  private:
    std::string name_;
};

class AssetReportTest : public SecondaryWindowFixture<ReportProbe> {
  protected:
    // 財布 (1) with entries of every kind and one of an unknown subcategory;
    // 銀行 (2) with none. An existing workbook with a sheet "既存".
    void arrange_book() {
        // Subcategories are numbered from the category's Id plus one, so 外食 becomes 11, the number
        // the first expense refers to.
        rows.category(10, kind_sisyutu, "食費", 3, {"外食"});
        // The second amount has to agree with the entries below: 1000 - 300 + 2000 - 500 + 200 -
        // 700 = 1700. The ledger test ends its running balance on the same number.
        rows.asset(1, "財布", 1000, 1700);
        rows.asset(2, "銀行", 50000, 49700);
        rows.expense(1, 2021, 7, 1, 1, 11, 300);
        rows.income(2, 2021, 7, 2, 1, kIncomeOther, 2000);
        rows.transfer(3, 2021, 7, 3, 1, 2, 500);  // out of 財布
        rows.transfer(5, 2021, 7, 4, 2, 1, 200);  // into 財布
        rows.expense(7, 2021, 7, 5, 1, 99, 700);  // a subcategory that is gone
        make_workbook();
    }

    // Kept apart from arrange_book so that a test can put the workbook back after removing it. The
    // script runs in the book's directory, which is why a bare file name is enough, and its lines
    // start at column 0 because Python reads indentation.
    void make_workbook() {
        python(book.dir(), R"(
import openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = '既存'
ws['A1'] = 'そのまま'
ws['B2'] = 42
wb.create_sheet('Other')
wb.save('Tallendo.xlsx')
)");
        // A failure here returns from this method alone; the calling test is marked as failed but
        // goes on.
        ASSERT_TRUE(std::filesystem::exists(book.dir() / "Tallendo.xlsx"));
    }

    // Takes a list row, not an Id. Row 0 is the line for all assets, so 財布 is row 1 and 銀行 row 2,
    // which in this book equals their Ids.
    void choose_row(long row) { select_row(window_->ltbl_report_sisan, row); }
    void type_name(const char* name) {
        // ChangeValue sets the text without raising a text event, unlike SetValue.
        window_->txt_sheet_name->ChangeValue(wxString::FromUTF8(name));
    }
    std::string dump() { return dump_sheets(book.dir()); }
};

TEST_F(AssetReportTest, OpensWithTheAllAssetsRowAndTheAssetsAndNothingChosen) {
    arrange_book();
    open_window();
    ReportProbe& r = open_secondary_window();
    EXPECT_EQ(u8s(r.GetTitle()), "資産別収支レポート");
    // As wide as the heading's two lines need, where 595 is too narrow for them.
    EXPECT_EQ(r.GetSize(), wxSize(std::max(595, r.GetMinSize().x), 469));
    EXPECT_THAT(column_texts(r.ltbl_report_sisan, 0), ElementsAre("全資産残高", "財布", "銀行"));
    // Column 1 carries the asset Ids at width 0, with 0 standing for the row of all assets.
    EXPECT_THAT(column_texts(r.ltbl_report_sisan, 1), ElementsAre("0", "1", "2"));
    EXPECT_EQ(r.ltbl_report_sisan->GetColumnWidth(1), 0);
    EXPECT_EQ(r.ltbl_report_sisan->GetItemBackgroundColour(1), wxColour("LIGHT BLUE"));
    EXPECT_EQ(r.ltbl_report_sisan->GetItemBackgroundColour(2), wxColour("white"));
    EXPECT_FALSE(r.txt_sheet_name->IsEnabled());
    EXPECT_FALSE(r.btn_export_sisansheet->IsEnabled());
    EXPECT_EQ(u8s(r.btn_export_sisansheet->GetLabel()), "シート作成");

    choose_row(1);
    EXPECT_TRUE(r.txt_sheet_name->IsEnabled());
    EXPECT_TRUE(r.btn_export_sisansheet->IsEnabled());
    EXPECT_EQ(r.selected_sisan_id, 1);
    EXPECT_EQ(u8s(r.btn_export_sisansheet->GetLabel()), "財布 のレポート作成");
}

// Without assets even the row for all assets is left out, so there is nothing to choose and the
// export stays disabled.
TEST_F(AssetReportTest, WithoutAssetsTheListStaysEmpty) {
    open_window();
    ReportProbe& r = open_secondary_window();
    EXPECT_EQ(r.ltbl_report_sisan->GetItemCount(), 0);
    EXPECT_FALSE(r.btn_export_sisansheet->IsEnabled());
}

TEST_F(AssetReportTest, TheAllAssetsSheetHoldsEveryBalanceAndTheTotal) {
    arrange_book();
    open_window();
    ReportProbe& r = open_secondary_window();
    choose_row(0);
    type_name("\u3000 残高 \u3000");  // trimmed, full-width spaces included
    click(r.btn_export_sisansheet);
    // Comparing the whole dump also proves that 既存 and Other come through unchanged and that the
    // new sheet goes last. The total is 1700 + 49700 = 51400.
    EXPECT_EQ(dump(),
              "既存:\n"
              "  1 str=そのまま\n"
              "  2 int=42\n"
              "Other:\n"
              "残高:\n"
              "  1 str=全資産の残高 | datetime=2021-07-19 00:00:00\n"
              "  3 str=名称 | str=\u3000\u3000残金\n"
              "  4 str=財布 | int=1700\n"
              "  5 str=銀行 | int=49700\n"
              "  7 str=\u3000\u3000残金合計 | int=51400\n"
              "widths A=20.71 B=10.71\n");
    // The window is reset for the next export; the name stays.
    EXPECT_FALSE(r.btn_export_sisansheet->IsEnabled());
    // -1 means nothing chosen; 0 would be the row for all assets.
    EXPECT_EQ(r.selected_sisan_id, -1);
    EXPECT_EQ(r.ltbl_report_sisan->GetSelectedItemCount(), 0);
    // Trimming applies to the sheet's title, not to the field, which keeps the spaces as typed.
    EXPECT_EQ(u8s(r.txt_sheet_name->GetValue()), "\u3000 残高 \u3000");
}

// The balance starts from the opening 1000 and follows the entries: 700, 2700, 2200, 2400, 1700.
// Transfers are labelled by the other asset and the direction, so the same kind of entry reads
// への出金 when money leaves 財布 and からの入金 when it arrives.
TEST_F(AssetReportTest, TheLedgerListsEveryEntryWithItsLabelAndRunningBalance) {
    arrange_book();
    open_window();
    ReportProbe& r = open_secondary_window();
    choose_row(1);
    type_name("財布明細");
    click(r.btn_export_sisansheet);
    const std::string out = dump();
    EXPECT_THAT(
        out, HasSubstr("財布明細:\n"
                       "  1 str=財布の収支明細 | datetime=2021-07-19 00:00:00\n"
                       "  3 str=年 | str=月 | str=日 | str=\u3000費目 | str=\u3000収入 | "
                       "str=\u3000支出 | str=\u3000残金\n"
                       "  4 int=2021 | int=7 | int=1 | str=食費/外食 | int=300 | int=700\n"
                       "  5 int=2021 | int=7 | int=2 | str=雑収入/その他 | int=2000 | int=2700\n"
                       "  6 int=2021 | int=7 | int=3 | str=銀行 への出金 | int=500 | int=2200\n"
                       "  7 int=2021 | int=7 | int=4 | str=銀行 からの入金 | int=200 | int=2400\n"
                       "  8 int=2021 | int=7 | int=5 | str=??? | int=700 | int=1700\n"
                       "widths A=5.71 B=3.71 C=3.71 D=20.71 E=10.71 F=10.71 G=10.71\n"));
}

// An exact match asks first, and a Yes adds "既存 (2)" beside the old sheet instead of replacing it.
// A name that differs in case alone raises no question but is numbered too, because Excel treats
// such titles as equal.
TEST_F(AssetReportTest, AnExistingNameIsConfirmedAndACaseOnlyCollisionIsNot) {
    arrange_book();
    open_window();
    ReportProbe& r = open_secondary_window();
    const std::string before = file_bytes(book.dir() / "Tallendo.xlsx");

    choose_row(0);
    type_name("既存");
    wxTEST_DIALOG(click(r.btn_export_sisansheet),
                  ExpectBox("既存 は、既にあります。よろしいですか？", "シート名の確認", wxYES_NO,
                            wxID_NO, __FILE__, __LINE__));
    EXPECT_EQ(file_bytes(book.dir() / "Tallendo.xlsx"), before);
    EXPECT_FALSE(r.btn_export_sisansheet->IsEnabled());  // reset after a No as well

    // The No cleared the chosen row but not the name, so 既存 is still in the field for the second
    // try.
    choose_row(0);
    wxTEST_DIALOG(click(r.btn_export_sisansheet),
                  ExpectBox("既存 は、既にあります。よろしいですか？", "シート名の確認", wxYES_NO,
                            wxID_YES, __FILE__, __LINE__));
    choose_row(0);
    type_name("other");  // differs from "Other" in case only: no question
    click(r.btn_export_sisansheet);

    const std::string out = dump();
    EXPECT_THAT(out, testing::StartsWith("既存:\n  1 str=そのまま\n  2 int=42\nOther:\n"));
    EXPECT_THAT(out, HasSubstr("既存 (2):\n  1 str=全資産の残高"));
    EXPECT_THAT(out, HasSubstr("other (2):\n  1 str=全資産の残高"));
}

// The two kinds of bad name end differently: a blank one resets the window, a refused one leaves
// the row chosen and the button enabled.
TEST_F(AssetReportTest, AnEmptyOrRefusedNameWritesNothing) {
    arrange_book();
    open_window();
    ReportProbe& r = open_secondary_window();
    const std::string before = file_bytes(book.dir() / "Tallendo.xlsx");

    choose_row(0);
    type_name(" \u3000 ");
    wxTEST_DIALOG(click(r.btn_export_sisansheet),
                  expect_notice({"作成するシート名が入力されていません。", "シート名未入力"}));
    EXPECT_FALSE(r.btn_export_sisansheet->IsEnabled());

    // These break Excel's own rules for sheet names: a slash, the reserved word History,
    // apostrophes at the ends, and 32 characters where 31 is the limit.
    for (const char* refused : {"a/b", "History", "'quoted'", "1234567890123456789012345678901X"}) {
        SCOPED_TRACE(refused);
        choose_row(1);
        type_name(refused);
        wxTEST_DIALOG(click(r.btn_export_sisansheet), ExpectRefusal(refused));
        // A refusal leaves the window as it was.
        EXPECT_TRUE(r.btn_export_sisansheet->IsEnabled());
        EXPECT_EQ(r.selected_sisan_id, 1);
    }
    // One comparison at the end covers the blank name and the four refused ones.
    EXPECT_EQ(file_bytes(book.dir() / "Tallendo.xlsx"), before);
}

TEST_F(AssetReportTest, AMissingWorkbookIsNotCreatedAndTheWindowStaysUsable) {
    arrange_book();
    std::filesystem::remove(book.dir() / "Tallendo.xlsx");
    open_window();
    ReportProbe& r = open_secondary_window();
    choose_row(0);
    type_name("残高");
    wxTEST_DIALOG(click(r.btn_export_sisansheet),
                  ExpectBox("Tallendo.xlsx がありません。", "Tallendo.xlsx への書き出しエラー",
                            wxOK, wxID_OK, __FILE__, __LINE__));
    EXPECT_FALSE(std::filesystem::exists(book.dir() / "Tallendo.xlsx"));
    EXPECT_TRUE(r.btn_export_sisansheet->IsEnabled());
    EXPECT_EQ(r.selected_sisan_id, 0);

    make_workbook();  // the user puts one in place and tries again
    // No row is chosen and no name typed again: the failed attempt has to have kept both for this
    // click to succeed.
    click(r.btn_export_sisansheet);
    EXPECT_THAT(dump(), HasSubstr("残高:\n"));
}

TEST_F(AssetReportTest, TwoExportsAddTwoSheetsInOrder) {
    arrange_book();
    open_window();
    ReportProbe& r = open_secondary_window();
    for (const auto& [row, name] : {std::pair{1L, "一"}, std::pair{0L, "二"}}) {
        // Needed in each pass, since the export before it cleared the choice. The ledger comes
        // first and the sheet of all assets second, so both kinds are appended to one file.
        choose_row(row);
        type_name(name);
        click(r.btn_export_sisansheet);
    }
    // Every sheet by name, so a missing one fails rather than comparing as "not found".
    EXPECT_THAT(sheet_titles(book.dir()), ElementsAre("既存", "Other", "一", "二"));
}

TEST_F(AssetReportTest, TheMainWindowKeepsItsListAndHeadingOnClose) {
    arrange_book();
    MainFormProbe& f = open_window();
    // The main window's list has no row for all assets, so its row 1 is 銀行, whereas row 1 of the
    // report window is 財布. The two windows therefore work on different assets.
    select_asset(1);  // 銀行, listed behind the report window
    const std::vector<std::string> listed = column_texts(f.tblItems, 2);
    // Two empty lists would compare as equal below and prove nothing.
    ASSERT_FALSE(listed.empty());
    ReportProbe& r = open_secondary_window();
    choose_row(1);  // the ledger of 財布
    type_name("財布");
    click(r.btn_export_sisansheet);
    EXPECT_EQ(column_texts(f.tblItems, 2), listed);

    close_secondary_window();
    EXPECT_TRUE(f.IsEnabled());
    EXPECT_EQ(u8s(f.lblSisanmei->GetLabelText()), "銀行 の 収支");
    EXPECT_EQ(column_texts(f.tblItems, 2), listed);
}

// The button's label names the chosen asset: however long the name, the
// button is laid out again to hold it.
TEST_F(AssetReportTest, TheButtonGrowsToHoldTheChosenAssetsName) {
    rows.asset(1, "財布", 0, 0);
    rows.asset(2, "家族共用の生活費と子どもの学費をまとめた普通預金口座", 0, 0);
    open_window();
    ReportProbe& r = open_secondary_window();
    const int before = r.btn_export_sisansheet->GetSize().x;
    choose_row(2);
    // Lets pending layout and size events run before the button is measured.
    wxYield();
    EXPECT_GT(r.btn_export_sisansheet->GetSize().x, before);
    // Growing is not enough by itself; the button must reach the size its label asks for, or the
    // text would be cut.
    EXPECT_GE(r.btn_export_sisansheet->GetSize().x, r.btn_export_sisansheet->GetBestSize().x);
}

TEST_F(AssetReportTest, TheMenuCommandDisablesTheMainWindowAndOpensTheWindow) {
    arrange_book();
    MainFormProbe& f = open_window();
    wxCommandEvent ev(wxEVT_MENU, f.mnuReportSisan->GetId());
    ev.SetEventObject(&f);
    f.ProcessWindowEvent(ev);
    EXPECT_FALSE(f.IsEnabled());
    // The menu command creates the window class itself, not the probe, so the search goes through
    // the main window's children by type.
    TallendofrmReportSisan* opened = nullptr;
    for (wxWindow* child : f.GetChildren()) {
        if (auto* w = dynamic_cast<TallendofrmReportSisan*>(child)) opened = w;
    }
    ASSERT_NE(opened, nullptr);
    opened->Close();
    // Close only schedules a top-level window for deletion; idle processing carries it out.
    wxTheApp->ProcessIdle();
    EXPECT_TRUE(f.IsEnabled());
}

}  // namespace
