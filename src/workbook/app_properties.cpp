/*
 * Finds the worksheets' slice of the flat title list once, in the constructor, and keeps node
 * handles to its count and last title so that each add edits the tree in place. HeadingPairs is
 * read as alternating headings and counts, and a running offset over the counts maps each pair to
 * its titles. The handles own nothing, so the XML document has to outlive the SheetTitles object.
 */
#include "workbook/app_properties.h"

#include "workbook/ids.h"
#include "workbook/xml_parts.h"

namespace workbook_detail {
namespace {

// Leaves out comments and text nodes, so that an index into the result counts elements alone.
std::vector<pugi::xml_node> element_children(pugi::xml_node parent) {
    std::vector<pugi::xml_node> out;
    for (auto child : parent.children()) {
        if (child.type() == pugi::node_element) out.push_back(child);
    }
    return out;
}

// Where the worksheets' group is among HeadingPairs' variants.
struct SheetGroup {
    pugi::xml_node count;
    uint64_t size = 0;
    uint64_t end = 0;  // where its titles end
};

// The first group whose titles are the sheets `names`, or that is headed as
// worksheets. False when there is none, or a count is no number, or the
// counts do not add up to the titles.
bool find_sheet_group(const std::vector<pugi::xml_node>& variants,
                      const std::vector<pugi::xml_node>& titles,
                      const std::vector<std::string>& names, SheetGroup& group) {
    uint64_t offset = 0;
    for (size_t i = 0; i + 1 < variants.size(); i += 2) {
        const std::string heading = first_element(variants[i]).text().get();
        auto count = first_element(variants[i + 1]);
        const auto n = whole_number(count.text().get());
        // The subtraction cannot wrap, as offset stays within the titles: with 5 titles and offset
        // 3, a count of 3 is refused.
        if (!n || *n > titles.size() - offset) return false;
        bool same_titles = *n == names.size();
        for (size_t k = 0; same_titles && k < *n; ++k) {
            same_titles = names[k] == titles[offset + k].text().get();
        }
        // The first match is kept, but the loop runs on so that the later counts are checked too.
        if (!group.count && (same_titles || heading == "Worksheets" || heading == "ワークシート")) {
            group = {count, *n, offset + *n};
        }
        offset += *n;
    }
    return group.count && offset == titles.size();
}

}  // namespace

SheetTitles::SheetTitles(pugi::xml_node properties, const std::vector<std::string>& names) {
    found_ = find(properties, names);
}

bool SheetTitles::find(pugi::xml_node properties, const std::vector<std::string>& names) {
    auto pairs = child_named(child_named(properties, "HeadingPairs"), "vector");
    titles_ = child_named(child_named(properties, "TitlesOfParts"), "vector");
    if (!pairs || !titles_) return false;
    const std::vector<pugi::xml_node> variants = element_children(pairs);
    const std::vector<pugi::xml_node> title_nodes = element_children(titles_);
    SheetGroup group;
    if (variants.size() % 2 != 0 || !find_sheet_group(variants, title_nodes, names, group))
        return false;
    count_ = group.count;
    in_group_ = group.size;
    total_ = title_nodes.size();
    // For an empty group this is the title before it: an end of 2 gives title_nodes[1], and new
    // sheets go in after that.
    if (group.end > 0) last_ = title_nodes[group.end - 1];
    title_element_ = title_nodes.empty() ? prefix_of(titles_.name()) + "lpstr"
                                         : std::string(title_nodes.front().name());
    return true;
}

bool SheetTitles::add(const std::string& name) {
    if (!found_) return false;
    // The count covers this group alone, the vector's size all titles: 3 sheets and 2 other titles
    // become 4 and 6.
    count_.text().set(static_cast<unsigned long long>(++in_group_));
    last_ = last_ ? titles_.insert_child_after(title_element_.c_str(), last_)
                  : titles_.prepend_child(title_element_.c_str());
    last_.text().set(name.c_str());
    titles_.attribute("size").set_value(static_cast<unsigned long long>(++total_));
    return true;
}

}  // namespace workbook_detail
