// The report windows' way to the workbook: the export under the busy
// cursor, the question before a sheet name in use is used again, and the
// notice that tells how it ended.
#pragma once

#include <string>

#include "book/report_export.h"

ExportOutcome export_report_sheet(const std::string& typed_name, BlankSheetName blank,
                                  const ReportSheet& sheet);
