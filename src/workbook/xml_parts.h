// What the package parts have in common: namespaces, relationship types, and
// reading and writing XML with pugixml, which leaves prefixes unresolved.
#pragma once

#include <optional>
#include <pugixml.hpp>
#include <string>

namespace workbook_detail {

// The two families a workbook may be written in; content types are shared.
struct Vocabulary {
    bool strict = false;
    std::string main_ns() const;
    std::string relationships_ns() const;                          // of r:id attributes
    std::string relationship_type(const std::string& kind) const;  // "worksheet", "styles"
};

inline constexpr const char* kWorksheetContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
inline constexpr const char* kStylesContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
inline constexpr const char* kTransitionalMain =
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr const char* kStrictMain = "http://purl.oclc.org/ooxml/spreadsheetml/main";

// True when `type` is the relationship type `kind` ("officeDocument",
// "worksheet", "styles", "extended-properties") in either family.
bool is_relationship_type(const std::string& type, const std::string& kind);

bool load_xml(pugi::xml_document& doc, const std::string& bytes);
std::string save_xml(const pugi::xml_document& doc);

std::string local_name(const char* qualified);
std::string prefix_of(const char* qualified);  // "x:sheet" → "x:", "sheet" → ""
pugi::xml_node child_named(pugi::xml_node parent, const char* local);
// The first child that is an element: comments may come before it.
pugi::xml_node first_element(pugi::xml_node parent);
// The namespace `prefix` (without colon, empty for the default) means at `node`.
std::string namespace_at(pugi::xml_node node, const std::string& prefix);
std::string element_namespace(pugi::xml_node node);

// A new element named like its siblings: `parent`'s prefix and `local`.
pugi::xml_node append_like(pugi::xml_node parent, const char* local);

// The cell format of date cells in a stylesheet.
struct DateStyle {
    int index;   // in cellXfs
    bool added;  // false when the stylesheet had one that fits
};
// One the stylesheet has that shows nothing but a short date, else one
// appended to it; nullopt when it has no number format id left for one.
std::optional<DateStyle> date_style(pugi::xml_document& styles);
// A stylesheet with just what programs need: one font, the two required
// fills, one border, the default cell formats and the normal cell style.
std::string minimal_styles_xml(const std::string& main_ns);

}  // namespace workbook_detail
