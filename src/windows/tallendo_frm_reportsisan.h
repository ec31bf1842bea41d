// The asset report window: the balances of all assets, or one asset's
// ledger, written as a new sheet into the workbook beside the book.
#pragma once

#include <optional>
#include <string>

#include "forms/TallendoFormWithWXFB.h"
#include "store/TallendoSQL.h"
#include "windows/book_window_host.h"

class Workbook;

class TallendofrmReportSisan : public frmReportSisan {
  public:
    TallendofrmReportSisan(wxWindow* parent, BookWindowHost& host);
    ~TallendofrmReportSisan() override = default;

    void draw_tbl_report_sisan();
    // Each returns false when the export stopped or failed (the user has
    // been told), true when the sheet is saved.
    bool report_all_assets();
    bool report_selected_asset();

  protected:
    void frmReportSisanOnClose(wxCloseEvent& event) override;
    void ltbl_report_sisanOnListItemSelected(wxListEvent& event) override;
    void btn_export_sisansheetOnButtonClick(wxCommandEvent& event) override;

    BookWindowHost* pobj;
    TallendoSQL& report_tallendosql;
    int64_t selected_sisan_id = -1;

  private:
    // How the last export ended: written, stopped at a check (empty name, No)
    // or failed (the workbook could not be read or written, or refused the
    // name; the user has been told and the window stays as it was).
    enum class Export { written, stopped, failed };
    Export last_export_ = Export::stopped;

    // Export steps 1 to 5: the workbook opened, the name checked, the sheet
    // added. False when the export stops or fails (last_export_ says which).
    bool begin_export(Workbook& workbook);
    void fail_export(const std::string& message);
};
