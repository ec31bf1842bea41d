// The asset report window: the balances of all assets, or one asset's
// ledger, written as a new sheet into the workbook beside the book.
#pragma once

#include <string>

#include "book/report_export.h"
#include "forms/TallendoFormWithWXFB.h"
#include "windows/secondary_window.h"

class TallendofrmReportSisan : public SecondaryWindow<frmReportSisan> {
  public:
    TallendofrmReportSisan(wxWindow* parent, BookWindowHost& host);
    ~TallendofrmReportSisan() override = default;

    void draw_tbl_report_sisan();
    // Each writes its sheet and tells the user of a refusal or failure.
    ExportOutcome report_all_assets();
    ExportOutcome report_selected_asset();

  protected:
    void ltbl_report_sisanOnListItemSelected(wxListEvent& event) override;
    void btn_export_sisansheetOnButtonClick(wxCommandEvent& event) override;

    TallendoSQL& report_tallendosql;
    int64_t selected_sisan_id = -1;

  private:
    // The sheet-name field as the export reads it.
    std::string typed_sheet_name() const;
    // After an export that did not fail: ready for the next choice.
    void show_export_outcome(const ExportOutcome& outcome);
};
