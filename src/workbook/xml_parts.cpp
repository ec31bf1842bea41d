#include "workbook/xml_parts.h"

#include <cstring>
#include <set>
#include <string_view>

#include "workbook/ids.h"

namespace workbook_detail {
namespace {

constexpr const char* kTransitionalRels =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kStrictRels = "http://purl.oclc.org/ooxml/officeDocument/relationships";

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override {
        out.append(static_cast<const char*>(data), size);
    }
};

int count_children(pugi::xml_node parent, const char* local) {
    int n = 0;
    for (auto child : parent.children()) {
        if (child.type() == pugi::node_element && local_name(child.name()) == local) ++n;
    }
    return n;
}

// The same look on every machine, unlike the locale-dependent format 14.
constexpr std::string_view kDateCode = "yyyy/m/d";
constexpr uint64_t kShortDate = 14;        // built in: the locale's short date
constexpr uint32_t kLastFormatId = 65535;  // the largest Office reads

// Number format ids are shared by the stylesheet's list and the formats of
// its conditional styles, so every numFmt in it takes one.
struct FormatIds : pugi::xml_tree_walker {
    IdRange ids{164, kLastFormatId};  // custom formats start at 164
    bool for_each(pugi::xml_node& node) override {
        if (node.type() == pugi::node_element && local_name(node.name()) == "numFmt")
            ids.take(node.attribute("numFmtId").value());
        return true;
    }
};

// The number format of the short date, appended to the stylesheet; its id,
// or nullopt when no id is free.
std::optional<uint32_t> append_date_format(pugi::xml_node sheet, const std::string& prefix) {
    FormatIds taken;
    sheet.traverse(taken);
    const auto id = taken.ids.next();
    if (!id) return std::nullopt;
    // numFmts comes first in a stylesheet.
    auto formats = child_named(sheet, "numFmts");
    if (!formats) formats = sheet.prepend_child((prefix + "numFmts").c_str());
    auto format = append_like(formats, "numFmt");
    format.append_attribute("numFmtId") = *id;
    format.append_attribute("formatCode") = kDateCode.data();
    formats.remove_attribute("count");
    formats.prepend_attribute("count") = count_children(formats, "numFmt");
    return id;
}

// The stylesheet's cell formats, made when it has none: before whatever
// follows them in the schema's order, with the default format at index 0
// that unstyled cells refer to.
pugi::xml_node cell_formats(pugi::xml_node sheet, const std::string& prefix) {
    if (auto xfs = child_named(sheet, "cellXfs")) return xfs;
    pugi::xml_node before;
    for (auto child : sheet.children()) {
        const std::string name = local_name(child.name());
        if (name == "cellStyles" || name == "dxfs" || name == "tableStyles" || name == "colors" ||
            name == "extLst") {
            before = child;
            break;
        }
    }
    auto xfs = before ? sheet.insert_child_before((prefix + "cellXfs").c_str(), before)
                      : sheet.append_child((prefix + "cellXfs").c_str());
    auto plain = append_like(xfs, "xf");
    for (const char* a : {"numFmtId", "fontId", "fillId", "borderId", "xfId"})
        plain.append_attribute(a) = 0;
    return xfs;
}

// What a stylesheet's own number formats say of dates: the ids it gives
// our date format, and whether built-in 14 still means the short date.
struct DateFormats {
    std::set<uint64_t> ours;
    bool short_date = true;
};

DateFormats date_formats(pugi::xml_node formats) {
    DateFormats found;
    for (auto format : formats.children()) {
        if (local_name(format.name()) != "numFmt") continue;
        const auto id = whole_number(format.attribute("numFmtId").value());
        if (!id || *id > kLastFormatId) continue;
        if (format.attribute("formatCode").value() == kDateCode) {
            found.ours.insert(*id);
        } else if (*id == kShortDate) {
            found.short_date = false;
        }
    }
    return found;
}

// True when `xf` shows one of the number formats `ids` in the default font,
// fill, border and cell style, with no alignment, protection or other flag
// set: a date cell in it looks like one in a format of our own. Whether the
// rest is applied does not matter; the number format must not be turned off.
bool shows_only(pugi::xml_node xf, const std::set<uint64_t>& ids) {
    if (first_element(xf)) return false;
    bool shows = false;
    for (auto a : xf.attributes()) {
        const std::string_view name = a.name();
        const auto value = whole_number(a.value());
        if (name == "numFmtId") {
            shows = value && ids.count(*value);
        } else if (name == "fontId" || name == "fillId" || name == "borderId" || name == "xfId") {
            if (value != uint64_t{0}) return false;
        } else if (name == "applyNumberFormat") {
            if (!a.as_bool()) return false;
        } else if (name.substr(0, 5) != "apply" && a.as_bool()) {
            return false;
        }
    }
    return shows;
}

// The cellXfs index of a cell format that shows our date, or else the
// built-in short date, and nothing more.
std::optional<int> fitting_date_style(pugi::xml_node xfs, const DateFormats& formats) {
    const std::set<uint64_t> short_date =
        formats.short_date ? std::set<uint64_t>{kShortDate} : std::set<uint64_t>{};
    std::optional<int> builtin;
    int index = 0;
    for (auto xf : xfs.children()) {
        if (local_name(xf.name()) != "xf") continue;
        if (shows_only(xf, formats.ours)) return index;
        if (!builtin && shows_only(xf, short_date)) builtin = index;
        ++index;
    }
    return builtin;
}

}  // namespace

std::string Vocabulary::main_ns() const {
    return strict ? kStrictMain : kTransitionalMain;
}

std::string Vocabulary::relationships_ns() const {
    return strict ? kStrictRels : kTransitionalRels;
}

std::string Vocabulary::relationship_type(const std::string& kind) const {
    return relationships_ns() + "/" + kind;
}

bool is_relationship_type(const std::string& type, const std::string& kind) {
    const std::string strict_kind = kind == "extended-properties" ? "extendedProperties" : kind;
    return type == std::string(kTransitionalRels) + "/" + kind ||
           type == std::string(kStrictRels) + "/" + strict_kind;
}

bool load_xml(pugi::xml_document& doc, const std::string& bytes) {
    // Comments and processing instructions are kept: the part is written
    // back whole, and what another program noted in it is not ours to drop.
    const auto result =
        doc.load_buffer(bytes.data(), bytes.size(),
                        pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata |
                            pugi::parse_comments | pugi::parse_pi);
    if (!result || !doc.document_element()) return false;
    // Saved back as UTF-8 whatever it was read as, so the declaration of a
    // part in another encoding must say so; a UTF-8 one stays as it was.
    auto declaration = doc.first_child();
    if (result.encoding != pugi::encoding_utf8 && declaration.type() == pugi::node_declaration &&
        declaration.attribute("encoding")) {
        declaration.attribute("encoding").set_value("UTF-8");
    }
    return true;
}

std::string save_xml(const pugi::xml_document& doc) {
    StringWriter writer;
    doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return writer.out;
}

std::string local_name(const char* qualified) {
    const char* colon = std::strchr(qualified, ':');
    return colon ? colon + 1 : qualified;
}

std::string prefix_of(const char* qualified) {
    const char* colon = std::strchr(qualified, ':');
    return colon ? std::string(qualified, colon + 1) : std::string();
}

pugi::xml_node child_named(pugi::xml_node parent, const char* local) {
    for (auto child : parent.children()) {
        if (child.type() == pugi::node_element && local_name(child.name()) == local) return child;
    }
    return {};
}

pugi::xml_node first_element(pugi::xml_node parent) {
    for (auto child : parent.children()) {
        if (child.type() == pugi::node_element) return child;
    }
    return {};
}

std::string namespace_at(pugi::xml_node node, const std::string& prefix) {
    const std::string attribute = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
    for (auto n = node; n && n.type() == pugi::node_element; n = n.parent()) {
        if (auto a = n.attribute(attribute.c_str())) return a.value();
    }
    return {};
}

std::string element_namespace(pugi::xml_node node) {
    std::string prefix = prefix_of(node.name());
    if (!prefix.empty()) prefix.pop_back();
    return namespace_at(node, prefix);
}

pugi::xml_node append_like(pugi::xml_node parent, const char* local) {
    return parent.append_child((prefix_of(parent.name()) + local).c_str());
}

std::optional<DateStyle> date_style(pugi::xml_document& styles) {
    auto sheet = styles.document_element();
    const DateFormats formats = date_formats(child_named(sheet, "numFmts"));
    if (auto xfs = child_named(sheet, "cellXfs")) {
        if (const auto index = fitting_date_style(xfs, formats)) return DateStyle{*index, false};
    }
    const std::string prefix = prefix_of(sheet.name());
    const auto id = formats.ours.empty() ? append_date_format(sheet, prefix)
                                         : static_cast<uint32_t>(*formats.ours.begin());
    if (!id) return std::nullopt;
    auto xfs = cell_formats(sheet, prefix);
    auto xf = append_like(xfs, "xf");
    xf.append_attribute("numFmtId") = *id;
    for (const char* a : {"fontId", "fillId", "borderId", "xfId"}) xf.append_attribute(a) = 0;
    xf.append_attribute("applyNumberFormat") = 1;
    const int total = count_children(xfs, "xf");
    xfs.remove_attribute("count");
    xfs.prepend_attribute("count") = total;
    return DateStyle{total - 1, true};
}

std::string minimal_styles_xml(const std::string& main_ns) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<styleSheet xmlns=\"" +
           main_ns +
           "\"><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
           "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border>"
           "</borders>"
           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
           "borderId=\"0\"/></cellStyleXfs>"
           "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
           "xfId=\"0\"/></cellXfs>"
           "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
           "</cellStyles></styleSheet>";
}

}  // namespace workbook_detail
