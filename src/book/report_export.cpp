#include "book/report_export.h"

#include <algorithm>
#include <optional>

#include "store/book_files.h"
#include "text/text_rules.h"
#include "workbook/workbook.h"

namespace {

ExportOutcome failed(const std::string& why) {
    return {ExportOutcome::Status::failed, why, "Tallendo.xlsx への書き出しエラー"};
}

// The name the sheet is to be added under, or how the export ends before it.
std::optional<std::string> checked_name(const SheetRequest& request,
                                        const std::vector<std::string>& existing,
                                        ExportOutcome& ended) {
    const std::string name = trim_white_space(request.typed_name);
    if (name.empty() && request.blank == BlankSheetName::refused) {
        ended = {ExportOutcome::Status::stopped, "作成するシート名が入力されていません。",
                 "シート名未入力"};
        return std::nullopt;
    }
    const std::string problem = name.empty() ? std::string() : sheet_name_problem(name);
    if (!problem.empty()) {
        ended = failed(problem);
        return std::nullopt;
    }
    // Asked only for the very same name; one that differs in letter case
    // alone is added under a name of its own without a question.
    if (std::find(existing.begin(), existing.end(), name) != existing.end() &&
        !request.existing_sheet_confirmed(name)) {
        ended = {};
        return std::nullopt;
    }
    return name;
}

}  // namespace

ExportOutcome export_report(const SheetRequest& request, const ReportSheet& sheet) {
    try {
        Workbook workbook(kWorkbookPath);
        ExportOutcome ended;
        const std::optional<std::string> name =
            checked_name(request, workbook.sheet_names(), ended);
        if (!name) return ended;
        // A name in use, letter case ignored, and a blank one get a name the
        // workbook derives; the existing sheet is never touched.
        workbook.add_sheet(*name);
        if (sheet.saved_empty_first) workbook.save(kWorkbookPath);
        sheet.write(workbook);
        workbook.save(kWorkbookPath);
        return {ExportOutcome::Status::written, {}, {}};
    } catch (const WorkbookError& e) {
        return failed(e.what());
    }
}

void set_column_widths(Workbook& workbook,
                       const std::vector<std::pair<std::string, double>>& widths) {
    for (const auto& [column, width] : widths) workbook.set_column_width(column, width);
}

void write_row_texts(Workbook& workbook, int row, const std::vector<std::string>& texts) {
    for (size_t c = 0; c < texts.size(); ++c) {
        workbook.write_text(static_cast<int>(c) + 1, row, texts[c]);
    }
}
