// The rules a sheet name must meet before the workbook may carry it.
#pragma once

#include <string>
#include <vector>

namespace workbook_detail {

// Equal ignoring letter case in any script, the way spreadsheet programs
// decide that two sheets collide.
bool same_sheet_name(const std::string& a, const std::string& b);

// `requested` if it is usable, else a valid name derived from it that differs
// from every name in `existing`.
std::string make_sheet_name(const std::string& requested, const std::vector<std::string>& existing);

}  // namespace workbook_detail
