// The chart window: opened from the menu, each chart drawn from the book with
// the values the pointer shows, a category's bar opening its subcategories
// and the way back, and the export of the chart shown into the workbook.
#include <gmock/gmock.h>

#include "book/schedule_ops.h"
#include "main_window_fixture.h"
#include "store/store_sql.h"
#include "windows/tallendo_frm_reportchart.h"
#include "workbook_check.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class ChartProbe : public TallendofrmReportChart {
  public:
    using TallendofrmReportChart::btn_back;
    using TallendofrmReportChart::btn_export;
    using TallendofrmReportChart::cmb_nendo;
    using TallendofrmReportChart::cmb_sisan;
    using TallendofrmReportChart::cmb_tuki;
    using TallendofrmReportChart::picture_;
    using TallendofrmReportChart::pnl_chart;
    using TallendofrmReportChart::pnl_period;
    using TallendofrmReportChart::pnl_sisan;
    using TallendofrmReportChart::rbb_chart_kind;
    using TallendofrmReportChart::txt_sheet_name;
};

class ChartWindowTest : public MainWindowTest {
  protected:
    // 財布 and 銀行; expense 食費 (10: 外食, 食材) and 住居 (20: 家賃), income
    // 給与 (30: 給料); entries in January, March and July 2021.
    void arrange_book() {
        rows.book().exec("DELETE FROM Himoku");
        rows.asset(1, "財布", 10000, 0);
        rows.asset(2, "銀行", 100000, 0);
        rows.category(10, kind_sisyutu, "食費", 1, {"外食", "食材"});
        rows.category(20, kind_sisyutu, "住居", 2, {"家賃"});
        rows.category(30, kind_syuunyuu, "給与", 3, {"給料"});
        rows.income(1, 2021, 1, 25, 2, 31, 200000);
        rows.expense(2, 2021, 1, 27, 2, 21, 70000);
        rows.expense(3, 2021, 3, 3, 1, 11, 1200);
        rows.expense(4, 2021, 3, 9, 1, 12, 3400);
        rows.transfer(5, 2021, 7, 1, 2, 1, 20000);
        SQLite::Database db = book.open();
        store_sql::recompute_all_balances(db);
    }

    ChartProbe& open_from_menu() {
        wxCommandEvent ev(wxEVT_MENU, form().mnuReportChart->GetId());
        ev.SetEventObject(&form());
        form().ProcessWindowEvent(ev);
        for (wxWindow* child : form().GetChildren()) {
            if (auto* w = dynamic_cast<TallendofrmReportChart*>(child)) window_ = w;
        }
        if (window_ == nullptr) throw std::runtime_error("no chart window");
        return static_cast<ChartProbe&>(*window_);
    }

    // The chart as the window last painted it.
    const ChartPicture& painted() {
        window_->Refresh();
        window_->Update();
        for (int i = 0; i < 3; ++i) wxYield();
        return static_cast<ChartProbe*>(window_)->picture_;
    }

    std::vector<std::string> tips() {
        std::vector<std::string> out;
        for (const HoverSpot& s : painted().spots) out.push_back(s.tip);
        return out;
    }

    // A click of the left button at the middle of a spot of the chart.
    void click_spot(size_t spot) {
        ChartProbe& w = static_cast<ChartProbe&>(*window_);
        const PlotBox b = painted().spots.at(spot).box;
        wxMouseEvent ev(wxEVT_LEFT_UP);
        ev.SetEventObject(w.pnl_chart);
        ev.m_x = static_cast<int>(b.x + b.w / 2);
        ev.m_y = static_cast<int>(b.y + b.h / 2);
        w.pnl_chart->HandleWindowEvent(ev);
    }

    void TearDown() override {
        if (window_ != nullptr) {
            window_->Close();
            wxTheApp->ProcessIdle();
        }
        MainWindowTest::TearDown();
    }

    TallendofrmReportChart* window_ = nullptr;
};

TEST_F(ChartWindowTest, OpensFromTheMenuAndDrawsEachChartOfTheBook) {
    arrange_book();
    MainFormProbe& f = open_window();
    ChartProbe& w = open_from_menu();
    EXPECT_FALSE(f.IsEnabled());
    EXPECT_EQ(u8s(w.GetTitle()), "収支のグラフ");
    EXPECT_EQ(u8s(w.cmb_nendo->GetValue()), "2021");

    EXPECT_EQ(painted().title, "2021年 月別の収支");
    EXPECT_THAT(tips(), ::testing::IsSupersetOf({"1月の収支: 130,000円", "1月の収入: 200,000円",
                                                 "3月の支出: 4,600円", "3月の収支: -4,600円"}));

    choose(w.rbb_chart_kind, TallendofrmReportChart::spending);
    EXPECT_TRUE(w.cmb_tuki->IsShown());
    EXPECT_EQ(painted().title, "2021年 費目別の支出");
    EXPECT_THAT(tips(), ElementsAre("住居: 70,000円（93.8%）\nクリックすると項目別に表示します",
                                    "食費: 4,600円（6.2%）\nクリックすると項目別に表示します"));
    // A category's bar opens its subcategories; the button goes back.
    click_spot(1);
    EXPECT_EQ(painted().title, "2021年 食費の項目別の支出");
    EXPECT_THAT(tips(), ElementsAre("食材: 3,400円（73.9%）", "外食: 1,200円（26.1%）"));
    EXPECT_TRUE(w.btn_back->IsShown());
    click_spot(0);  // subcategories open nothing further
    EXPECT_EQ(painted().title, "2021年 食費の項目別の支出");
    click(w.btn_back);
    EXPECT_EQ(painted().title, "2021年 費目別の支出");
    EXPECT_FALSE(w.btn_back->IsShown());
    // A month without expense says so instead of drawing empty axes.
    pick(w.cmb_tuki, 7);
    EXPECT_EQ(painted().title, "2021年7月 費目別の支出");
    EXPECT_EQ(painted().message, "この期間には支出がありません。");
    EXPECT_FALSE(w.btn_export->IsEnabled());

    choose(w.rbb_chart_kind, TallendofrmReportChart::history);
    EXPECT_FALSE(w.pnl_period->IsShown());
    EXPECT_TRUE(w.pnl_sisan->IsShown());
    EXPECT_EQ(painted().title, "資産の推移（全資産）");
    EXPECT_THAT(tips(), ElementsAre("2021年1月末: 240,000円", "2021年2月末: 240,000円",
                                    "2021年3月末: 235,400円", "2021年4月末: 235,400円",
                                    "2021年5月末: 235,400円", "2021年6月末: 235,400円",
                                    "2021年7月末: 235,400円"));
    pick(w.cmb_sisan, 1);
    EXPECT_EQ(painted().title, "資産の推移（財布）");
    EXPECT_EQ(tips().back(), "2021年7月末: 25,400円");
    EXPECT_TRUE(w.btn_export->IsEnabled());

    window_->Close();
    window_ = nullptr;
    wxTheApp->ProcessIdle();
    EXPECT_TRUE(f.IsEnabled());
}

TEST_F(ChartWindowTest, AScheduleAddsTheMonthsAheadDashedWithTheirFigures) {
    arrange_book();
    MainFormProbe& f = open_window();
    // 給料 of 200,000 into 銀行 on the 25th since June: June's is overdue on
    // July 19 and counts with July's and August's in August.
    ScheduleInput salary;
    salary.bikou = "給料";
    salary.kind = 2;
    salary.sisan_id = 2;
    salary.target_id = 31;
    salary.kingaku_text = "200000";
    salary.rule.day = 25;
    salary.rule.start = 20210601;
    create_schedule(f.book(), salary, 20210601);
    ChartProbe& w = open_from_menu();
    choose(w.rbb_chart_kind, TallendofrmReportChart::history);
    const std::vector<std::string> all = tips();
    ASSERT_EQ(all.size(), 19u);  // January to July, then twelve months ahead
    EXPECT_EQ(all[6], "2021年7月末: 235,400円");
    EXPECT_EQ(all[7], "2021年8月末（見通し）: 835,400円");
    EXPECT_EQ(all[8], "2021年9月末（見通し）: 1,035,400円");
    EXPECT_EQ(all.back(), "2022年7月末（見通し）: 3,035,400円");
    // The months ahead are a dashed line going on from the written ones,
    // told apart in the legend.
    const ChartPicture& p = painted();
    // The dashed one is drawn first, under the last written month's mark.
    ASSERT_EQ(p.lines.size(), 2u);
    const Polyline& ahead = p.lines[0];
    const Polyline& written = p.lines[1];
    EXPECT_TRUE(ahead.dashed);
    EXPECT_FALSE(written.dashed);
    EXPECT_EQ(ahead.points.front(), written.points.back());
    EXPECT_EQ(written.points.size() + ahead.points.size(), 20u);
    std::vector<std::string> legend;
    for (const LegendItem& item : p.legend)
        legend.push_back(item.label + (item.dashed ? "--" : ""));
    EXPECT_THAT(legend, ElementsAre("残高", "見通し--"));
    // An asset no schedule books to stays level ahead.
    pick(w.cmb_sisan, 1);
    EXPECT_EQ(tips().back(), "2022年7月末（見通し）: 25,400円");
    EXPECT_TRUE(w.btn_export->IsEnabled());
}

TEST_F(ChartWindowTest, ABookWithoutEntriesShowsATextAndNothingToExport) {
    rows.asset(1, "財布", 1000, 1000);
    open_window();
    ChartProbe& w = open_from_menu();
    const struct {
        int kind;
        const char* message;
    } cases[] = {{TallendofrmReportChart::monthly, "まだ収入も支出も記録されていません。"},
                 {TallendofrmReportChart::spending, "まだ収入も支出も記録されていません。"},
                 {TallendofrmReportChart::history, "まだ記録がありません。"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        choose(w.rbb_chart_kind, c.kind);
        EXPECT_EQ(painted().message, c.message);
        EXPECT_TRUE(painted().bars.empty());
        EXPECT_FALSE(w.btn_export->IsEnabled());
    }
}

TEST_F(ChartWindowTest, TheExportAddsTheShownChartUnderItsTitleOrTheTypedName) {
    arrange_book();
    python(book.dir(),
           "import openpyxl\nwb = openpyxl.Workbook()\nwb.active.title = 'X'\n"
           "wb.save('Tallendo.xlsx')\n");
    open_window();
    ChartProbe& w = open_from_menu();
    // A blank field names the sheet after the chart; the same again asks first.
    click(w.btn_export);
    const std::string before = file_bytes(book.dir() / "Tallendo.xlsx");
    wxTEST_DIALOG(click(w.btn_export),
                  ExpectBox("2021年 月別の収支 は、既にあります。よろしいですか？",
                            "シート名の確認", wxYES_NO, wxID_NO, __FILE__, __LINE__));
    EXPECT_EQ(file_bytes(book.dir() / "Tallendo.xlsx"), before);

    choose(w.rbb_chart_kind, TallendofrmReportChart::spending);
    click_spot(1);
    w.txt_sheet_name->ChangeValue(wxString::FromUTF8("\u3000食費 "));
    click(w.btn_export);
    EXPECT_THAT(sheet_titles(book.dir()), ElementsAre("X", "2021年 月別の収支", "食費"));
    const std::string out = python(book.dir(), R"(
import openpyxl
ws = openpyxl.load_workbook('Tallendo.xlsx')['食費']
for row in ws.iter_rows(values_only=True):
    print(row)
chart = ws._charts[0]
print(chart.tagname, chart.barDir, [(s.tx.strRef.f, s.val.numRef.f) for s in chart.series])
)");
    EXPECT_THAT(out, HasSubstr("('2021年 食費の項目別の支出', None, None)\n"
                               "(None, None, None)\n"
                               "('項目', '支出', '割合（％）')\n"
                               "('食材', 3400, 73.9)\n"
                               "('外食', 1200, 26.1)\n"
                               "('合計', 4600, None)\n"));
    EXPECT_THAT(out, HasSubstr("barChart bar [(\"'食費'!$B$3\", \"'食費'!$B$4:$B$5\")]"));
}

}  // namespace
