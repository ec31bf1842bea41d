// Names of the parts inside the package, and the relationship targets that
// lead to them.
#pragma once

#include <string>

namespace workbook_detail {

std::string lower_ascii(std::string s);
std::string folder_of(const std::string& part);  // "xl/workbook.xml" → "xl/"
std::string rels_part_for(const std::string& part);
// Resolves a relationship target, relative or absolute, to a part name
// without a leading slash; empty when it escapes the package.
std::string resolve_target(const std::string& source_part, const std::string& target);

}  // namespace workbook_detail
