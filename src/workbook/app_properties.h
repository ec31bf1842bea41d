// The document properties' list of sheets (HeadingPairs and TitlesOfParts),
// kept in step with the workbook's as sheets are appended.
#pragma once

#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace workbook_detail {

class SheetTitles {
  public:
    // Finds, once, where `properties` lists the workbook's sheets `names`.
    SheetTitles(pugi::xml_node properties, const std::vector<std::string>& names);
    // Lists one more sheet after the others; false, and nothing changed,
    // when the list could not be told apart: the part is then left as it
    // was, which is still consistent.
    bool add(const std::string& name);

  private:
    bool find(pugi::xml_node properties, const std::vector<std::string>& names);

    bool found_ = false;
    pugi::xml_node count_;   // the worksheet group's count in HeadingPairs
    pugi::xml_node titles_;  // TitlesOfParts' vector
    pugi::xml_node last_;    // the group's last title; empty when none comes before it
    std::string title_element_;
    uint64_t in_group_ = 0;
    uint64_t total_ = 0;
};

}  // namespace workbook_detail
