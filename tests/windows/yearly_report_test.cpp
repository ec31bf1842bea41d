// The yearly category balance report: the years offered, the grid drawn for
// a chosen year with its blocks and totals, and its export read back by
// openpyxl.
#include <gmock/gmock.h>

#include "secondary_window_fixture.h"
#include "windows/tallendo_frm_reportbalance.h"
#include "workbook_check.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// The using declarations make the window's controls public, so the tests can read and operate them
// directly. The main form is passed twice, once as a pointer for the parent window and once as a
// reference.
class BalanceProbe : public TallendofrmReportBalance {
  public:
    explicit BalanceProbe(TallendoForm* parent) : TallendofrmReportBalance(parent, *parent) {}
    using TallendofrmReportBalance::btn_export2excel;
    using TallendofrmReportBalance::cmb_nendo4report;
    using TallendofrmReportBalance::grd_nendo_report;
    using TallendofrmReportBalance::lbl_report_nendo;
    using TallendofrmReportBalance::pnl_to_tbl2sheet;
    using TallendofrmReportBalance::txt_sheet_name;
};

// The background expected on category rows and on the closing balance row.
const wxColour kGrey(237, 236, 236);

class YearlyReportTest : public SecondaryWindowFixture<BalanceProbe> {
  protected:
    // Each test calls this before open_window, so the rows are in the book by the time a window
    // reads it.
    void arrange_book() { yearly_report_rows(rows); }

    void choose_year(const char* year) {
        wxComboBox* combo = window_->cmb_nendo4report;
        const int index = combo->FindString(year);
        // A missing year ends this function only; the calling test runs on with the failure
        // recorded.
        ASSERT_NE(index, wxNOT_FOUND) << year;
        pick(combo, index);
    }

    // The grid as text, a row per line, cells separated by "|".
    std::vector<std::string> grid_rows() {
        // Empty cells still get their separator, so a row of 14 columns has 13 bars.
        // "外食|2000||||||||||||2000" is 2000 in January, nothing in the other months and 2000 for
        // the year.
        std::vector<std::string> out;
        wxGrid* g = window_->grd_nendo_report;
        for (int r = 0; r < g->GetNumberRows(); ++r) {
            std::string line;
            for (int c = 0; c < g->GetNumberCols(); ++c) {
                if (c > 0) line += "|";
                line += u8s(g->GetCellValue(r, c));
            }
            out.push_back(line);
        }
        return out;
    }
};

TEST_F(YearlyReportTest, OpensWithTheYearsAndAnEmptyGridAndNothingToExport) {
    arrange_book();
    open_window();
    BalanceProbe& b = open_secondary_window();
    EXPECT_EQ(u8s(b.GetTitle()), "費目別収支のレポート");
    EXPECT_EQ(b.GetSize(), wxSize(1230, 600));
    EXPECT_EQ(combo_texts(b.cmb_nendo4report), (std::vector<std::string>{"2020", "2021"}));
    EXPECT_EQ(u8s(b.cmb_nendo4report->GetValue()), "年度");
    EXPECT_EQ(b.grd_nendo_report->GetNumberRows(), 0);
    EXPECT_EQ(u8s(b.grd_nendo_report->GetColLabelValue(0)), "費目\u3000項目");
    // Until a year is drawn the labels differ from the later ones: full-width month digits here
    // and "年合計" at the end, against "1月" and "年間合計" once a year is chosen.
    EXPECT_EQ(u8s(b.grd_nendo_report->GetColLabelValue(10)), "１０月");
    EXPECT_EQ(u8s(b.grd_nendo_report->GetColLabelValue(13)), "年合計");
    EXPECT_FALSE(b.pnl_to_tbl2sheet->IsEnabled());

    // Typed text draws nothing: only a year chosen from the list does.
    b.cmb_nendo4report->SetValue("2021");
    wxCommandEvent ev(wxEVT_COMBOBOX, b.cmb_nendo4report->GetId());
    ev.SetEventObject(b.cmb_nendo4report);
    // Cleared just before the event is sent, so the handler runs with no list entry selected.
    b.cmb_nendo4report->SetSelection(wxNOT_FOUND);
    b.cmb_nendo4report->HandleWindowEvent(ev);
    EXPECT_EQ(b.grd_nendo_report->GetNumberRows(), 0);
}

TEST_F(YearlyReportTest, AChosenYearDrawsBothBlocksAndTheThreeTotals) {
    arrange_book();
    open_window();
    BalanceProbe& b = open_secondary_window();
    choose_year("2021");
    EXPECT_EQ(u8s(b.lbl_report_nendo->GetLabel()), "2021 年度の費目別収支");
    EXPECT_EQ(u8s(b.grd_nendo_report->GetColLabelValue(1)), "1月");
    EXPECT_EQ(u8s(b.grd_nendo_report->GetColLabelValue(13)), "年間合計");
    // Months without entries stay blank in a subcategory row but read 0 in the three total rows.
    // Income is 200000 + 300000 + 200000 = 700000, and the balance takes off the 2000 spent:
    // 698000 for the year, 198000 for January.
    EXPECT_THAT(
        grid_rows(),
        ElementsAre("給与|||||||||||||", "給料|200000|||||||||||200000|400000",
                    "賞与||||||300000|||||||300000", "|||||||||||||",
                    "収入\u3000合計|200000|0|0|0|0|300000|0|0|0|0|0|200000|700000", "|||||||||||||",
                    "食費|||||||||||||", "外食|2000||||||||||||2000", "|||||||||||||",
                    "支出\u3000合計|2000|0|0|0|0|0|0|0|0|0|0|0|2000", "|||||||||||||",
                    "収支\u3000合計|198000|0|0|0|0|300000|0|0|0|0|0|200000|698000"));
    wxGrid* g = b.grd_nendo_report;
    EXPECT_EQ(g->GetCellBackgroundColour(0, 0), kGrey);  // a category
    EXPECT_NE(g->GetCellBackgroundColour(1, 0), kGrey);  // a subcategory
    // Row 11 is the last of the twelve, the balance; it is grey across its 14 columns.
    for (int c = 0; c < 14; ++c) EXPECT_EQ(g->GetCellBackgroundColour(11, c), kGrey);
    EXPECT_EQ(g->GetColSize(0), 120);
    EXPECT_TRUE(b.pnl_to_tbl2sheet->IsEnabled());

    // Another year: a subcategory without entries there has an empty row.
    choose_year("2020");
    EXPECT_EQ(grid_rows()[1], "給料|||||||||||||");
    // With no income in 2020, the one expense of 999999 in May makes both that month and the year
    // negative.
    EXPECT_EQ(grid_rows()[11], "収支\u3000合計|0|0|0|0|-999999|0|0|0|0|0|0|0|-999999");
}

TEST_F(YearlyReportTest, TheExportWritesTheGridAsDrawn) {
    arrange_book();
    // The workbook starts with a sheet of its own, so the export has to add to it and keep "X"
    // first.
    python(book.dir(),
           "import openpyxl\nwb = openpyxl.Workbook()\nwb.active.title = 'X'\n"
           "wb.active['A1'] = 1\nwb.save('Tallendo.xlsx')\n");
    open_window();
    BalanceProbe& b = open_secondary_window();
    choose_year("2020");
    // The blanks around the name are dropped: the script below opens the sheet as "2020年".
    b.txt_sheet_name->ChangeValue(wxString::FromUTF8(" 2020年 "));
    click(b.btn_export2excel);
    // The script prints the titles, then one line per sheet row with each value's type in front,
    // then four column widths. The type tells a number from text that looks like one.
    const std::string out = python(book.dir(), R"(
import openpyxl
wb = openpyxl.load_workbook('Tallendo.xlsx')
print([ws.title for ws in wb.worksheets])
ws = wb['2020年']
for row in ws.iter_rows():
    print('|'.join('' if c.value is None else type(c.value).__name__ + ':' + str(c.value) for c in row))
print(' '.join('%s=%.2f' % (k, ws.column_dimensions[k].width) for k in 'ABMN'))
)");
    EXPECT_THAT(out, ::testing::StartsWith("['X', '2020年']\n"));
    EXPECT_THAT(out, HasSubstr("str:費目\u3000項目|str:1月|str:2月|"));
    EXPECT_THAT(out, HasSubstr("|str:12月|str:年間合計\n"));
    EXPECT_THAT(out, HasSubstr("str:給与|||||||||||||\n"));  // empty cells stay empty
    EXPECT_THAT(out, HasSubstr("str:外食|||||int:999999||||||||int:999999\n"));
    EXPECT_THAT(out, HasSubstr("str:収支\u3000合計|int:0|int:0|int:0|int:0|int:-999999|int:0|int:0|"
                               "int:0|int:0|int:0|int:0|int:0|int:-999999\n"));
    EXPECT_THAT(out, HasSubstr("A=20.71 B=10.71 M=10.71 N=12.71"));
    // One sheet row per grid row, under the labels.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1 + 1 + 12 + 1);
}

// The export's boxes: the question for a name in use and the failure's
// notice; a blank name is given one by the workbook, without a box.
TEST_F(YearlyReportTest, TheExportAsksBeforeANameInUseAndTellsAFailure) {
    arrange_book();
    python(book.dir(),
           "import openpyxl\nwb = openpyxl.Workbook()\nwb.active.title = 'X'\n"
           "wb.save('Tallendo.xlsx')\n");
    const std::filesystem::path workbook = book.dir() / "Tallendo.xlsx";
    open_window();
    BalanceProbe& b = open_secondary_window();
    choose_year("2021");
    const std::string before = file_bytes(workbook);

    // A plain space in front and an ideographic one behind are both trimmed, so this counts as the
    // existing "X". Answering no must leave the file the same byte for byte.
    b.txt_sheet_name->ChangeValue(" X\u3000");
    wxTEST_DIALOG(click(b.btn_export2excel),
                  ExpectBox("X は、既にあります。よろしいですか？", "シート名の確認", wxYES_NO,
                            wxID_NO, __FILE__, __LINE__));
    EXPECT_EQ(file_bytes(workbook), before);

    // Nothing but blanks, so the new sheet is called "Sheet".
    b.txt_sheet_name->ChangeValue(" \u3000 ");
    click(b.btn_export2excel);
    EXPECT_THAT(sheet_titles(book.dir()), ElementsAre("X", "Sheet"));

    std::filesystem::remove(workbook);
    wxTEST_DIALOG(click(b.btn_export2excel),
                  ExpectBox("Tallendo.xlsx がありません。", "Tallendo.xlsx への書き出しエラー",
                            wxOK, wxID_OK, __FILE__, __LINE__));
    // A missing workbook is reported, not created.
    EXPECT_FALSE(std::filesystem::exists(workbook));
    // The window is as it was.
    EXPECT_EQ(b.grd_nendo_report->GetNumberRows(), 12);
    // The text stays as typed, blanks included; trimming affects the sheet's name and not the
    // field.
    EXPECT_EQ(u8s(b.txt_sheet_name->GetValue()), " \u3000 ");
}

TEST_F(YearlyReportTest, ClosingEnablesTheMainWindowAndLeavesItsList) {
    arrange_book();
    MainFormProbe& f = open_window();
    select_asset(0);
    const long listed = f.tblItems->GetItemCount();
    // The window is opened by its menu command here, not through the probe, so that the main
    // window is disabled and enabled again along the way the user takes.
    wxCommandEvent ev(wxEVT_MENU, f.mnuReportBalance->GetId());
    ev.SetEventObject(&f);
    f.ProcessWindowEvent(ev);
    EXPECT_FALSE(f.IsEnabled());
    for (wxWindow* child : f.GetChildren()) {
        if (auto* w = dynamic_cast<TallendofrmReportBalance*>(child)) w->Close();
    }
    // The closed window is deleted in idle time, so the loop above walks a list of children that
    // is still intact.
    wxTheApp->ProcessIdle();
    EXPECT_TRUE(f.IsEnabled());
    EXPECT_EQ(f.tblItems->GetItemCount(), listed);
}

}  // namespace
