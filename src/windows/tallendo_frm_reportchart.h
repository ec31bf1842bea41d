// The chart window 収支のグラフ: the months of a year, the expense by category
// (and, on a click, by subcategory), or the balance at each month's end,
// drawn to fit the window, and written into the workbook with a native chart.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "book/chart_sheets.h"
#include "forms/frm_report_chart.h"
#include "windows/chart_picture.h"
#include "windows/secondary_window.h"

class TallendofrmReportChart : public SecondaryWindow<frmReportChart> {
  public:
    TallendofrmReportChart(wxWindow* parent, BookWindowHost& host);
    ~TallendofrmReportChart() override = default;

    enum ChartKind { monthly = 0, spending = 1, history = 2 };

    // What the form asks to be drawn.
    struct ChartChoice {
        int kind = monthly;
        std::optional<int64_t> year;      // none when the book has no entries
        int month = 0;                    // 1 to 12, or 0 for the whole year
        std::optional<int64_t> sisan_id;  // none: every asset together
    };

  protected:
    void rbb_chart_kindOnRadioBox(wxCommandEvent& event) override;
    void cmb_nendoOnCombobox(wxCommandEvent& event) override;
    void cmb_tukiOnCombobox(wxCommandEvent& event) override;
    void cmb_sisanOnCombobox(wxCommandEvent& event) override;
    void btn_backOnButtonClick(wxCommandEvent& event) override;
    void btn_exportOnButtonClick(wxCommandEvent& event) override;
    void pnl_chartOnPaint(wxPaintEvent& event) override;
    void pnl_chartOnSize(wxSizeEvent& event) override;
    void pnl_chartOnMotion(wxMouseEvent& event) override;
    void pnl_chartOnLeaveWindow(wxMouseEvent& event) override;
    void pnl_chartOnLeftUp(wxMouseEvent& event) override;

    TallendoSQL& chart_tallendosql;
    ChartPicture picture_;  // as last painted: what the pointer is over
    int hovered_ = -1;      // the spot under the pointer, or -1

  private:
    void fill_choices();
    ChartChoice read_chart_choice() const;
    // Reads the chosen chart's figures from the book; a refusal is told and
    // the chart drawn before stays.
    void chart_choice_changed();
    void read_figures(const ChartChoice& choice);
    void show_chart();
    bool has_figures() const;
    ChartPicture make_picture(CanvasSize size, const TextMetrics& text) const;
    void hover(int spot);

    std::vector<int64_t> listed_sisan_ids_;  // the asset choices after 全資産
    int kind_ = monthly;
    std::optional<MonthlyBalance> monthly_;
    std::optional<CategoryExpenses> expenses_;
    std::optional<size_t> opened_category_;  // whose subcategories 費目別の支出 shows
    std::optional<AssetHistory> history_;
};
