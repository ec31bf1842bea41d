// The yearly category balance report: income and expense of every category
// and subcategory month by month for a chosen year, with the totals, and its
// export as a new sheet of the workbook.
#pragma once

#include <optional>
#include <vector>

#include "book/yearly_report.h"
#include "forms/TallendoFormWithWXFB.h"
#include "windows/secondary_window.h"

class TallendofrmReportBalance : public SecondaryWindow<frmReportBalance> {
  public:
    TallendofrmReportBalance(wxWindow* parent, BookWindowHost& host);
    ~TallendofrmReportBalance() override = default;

    void init();
    void draw_report_balance(const wxString& nen_s, YearlyGrid grid);

  protected:
    void cmb_nendo4reportOnCombobox(wxCommandEvent& event) override;
    void btn_export2excelOnButtonClick(wxCommandEvent& event) override;

    TallendoSQL& balance_tallendosql;

  private:
    void draw_grid(const YearlyGrid& grid);
    void draw_row(int row, const YearlyRow& content);

    // The report as the grid shows it: what the export writes.
    std::optional<YearlyGrid> drawn_grid_;
};
