#include "windows/report_export_ui.h"

#include <wx/cursor.h>

#include "ui_support/boxes.h"

namespace {

bool existing_sheet_confirmed(const std::string& name) {
    // Asked from under the export's busy cursor: the box shows the ordinary one.
    wxBusyCursorSuspender ordinary_cursor;
    return confirmed(name + " は、既にあります。よろしいですか？", "シート名の確認");
}

}  // namespace

ExportOutcome export_report_sheet(const std::string& typed_name, BlankSheetName blank,
                                  const ReportSheet& sheet) {
    ExportOutcome outcome;
    {
        wxBusyCursor busy;
        outcome = export_report({typed_name, blank, existing_sheet_confirmed}, sheet);
    }
    if (!outcome.message.empty()) notice(outcome.message, outcome.caption);
    return outcome;
}
