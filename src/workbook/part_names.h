// Names of the parts inside the package, and the relationship targets that
// lead to them.
#pragma once

#include <string>
#include <unordered_map>

namespace workbook_detail {

std::string lower_ascii(std::string s);
std::string folder_of(const std::string& part);  // "xl/workbook.xml" → "xl/"
std::string rels_part_for(const std::string& part);
// Resolves a relationship target, relative or absolute, to a part name
// without a leading slash; empty when it escapes the package.
std::string resolve_target(const std::string& source_part, const std::string& target);

// What each part of the package is to a save. Several relationships may
// lead to one related part, but a part the save rewrites, or that lists
// relationships, has one role only: written for two, its second writing
// would wipe out the first.
class PackageRoles {
  public:
    enum class Role { content_types, relationships, workbook, styles, properties, related, added };
    // False when `part` already has another role, or is named as a
    // relationships part and given a role that rewrites it as something else.
    bool claim(const std::string& part, Role role);
    bool claimed(const std::string& part) const;

  private:
    std::unordered_map<std::string, Role> roles_;  // by lower-case name
};

}  // namespace workbook_detail
