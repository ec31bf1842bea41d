// The one way a report reaches the workbook beside the book: open it, take
// the new sheet's name from what the user typed, ask before a name in use is
// used again, add the sheet, write the report, save.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

class Workbook;

// A report as a sheet: its cells and column widths, written into the sheet
// just added.
struct ReportSheet {
    // The all-assets and yearly sheets are saved once while still empty, the
    // ledger is not: a failure while writing leaves the file as each report
    // has always left it.
    bool saved_empty_first = true;
    std::function<void(Workbook&)> write;
};

// What an empty or blank sheet-name field means.
enum class BlankSheetName { refused, named_by_workbook };

struct SheetRequest {
    std::string typed_name;  // the field's text as typed
    BlankSheetName blank = BlankSheetName::refused;
    // Asked with the trimmed name when a sheet of exactly that name exists;
    // false stops the export.
    std::function<bool(const std::string& name)> existing_sheet_confirmed;
};

struct ExportOutcome {
    // stopped: at a check (a blank name refused, the question answered No);
    // failed: the workbook could not be read or written, or refused the name.
    enum class Status { written, stopped, failed };
    Status status = Status::stopped;
    // The notice to show, empty for none: the blank name's refusal, or why
    // the workbook failed.
    std::string message;
    std::string caption;
};

// Writes `sheet` as a new sheet of ./Tallendo.xlsx. A stop or failure leaves
// the file as it was, except for what a save before the failure put there.
ExportOutcome export_report(const SheetRequest& request, const ReportSheet& sheet);

// The width of each named column, as the reports set them.
void set_column_widths(Workbook& workbook,
                       const std::vector<std::pair<std::string, double>>& widths);
// Texts into one row, from column A on.
void write_row_texts(Workbook& workbook, int row, const std::vector<std::string>& texts);
