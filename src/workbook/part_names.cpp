/*
 * Turns relationship targets into part names and keeps track of the role each part has in a save.
 * Names are compared through lower_ascii, so parts that differ only in ASCII case count as one.
 * PackageRoles keeps the first role claimed for a part and refuses a different one later.
 */
#include "workbook/part_names.h"

#include <algorithm>
#include <vector>

namespace workbook_detail {
namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percent_decode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A percent sign without two hex digits after it is kept as it stands. Decoding is done
        // once: "%2520" becomes "%20", not a space.
        if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 &&
            hex_value(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2])));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

bool ends_with(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string lower_ascii(std::string s) {
    // Bytes outside A to Z stay as they are, so UTF-8 names are not damaged.
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

std::string folder_of(const std::string& part) {
    const auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

std::string rels_part_for(const std::string& part) {
    const auto slash = part.rfind('/');
    const std::string leaf = slash == std::string::npos ? part : part.substr(slash + 1);
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and an empty part gives "_rels/.rels".
    return folder_of(part) + "_rels/" + leaf + ".rels";
}

std::string resolve_target(const std::string& source_part, const std::string& target) {
    // The query and fragment are cut off before decoding, so an encoded "%23" stays part of the
    // name.
    std::string path = percent_decode(target.substr(0, target.find_first_of("#?")));
    if (path.empty()) return {};
    if (path[0] != '/') path = folder_of(source_part) + path;
    std::vector<std::string> segments;
    size_t start = 0;
    // From "xl/workbook.xml", the target "../docs/./a.xml" becomes "xl/../docs/./a.xml" and ends
    // as "docs/a.xml". Empty segments are dropped, the one before a leading slash included.
    while (start <= path.size()) {
        const auto end = std::min(path.find('/', start), path.size());
        const std::string segment = path.substr(start, end - start);
        if (segment == "..") {
            if (segments.empty()) return {};
            segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string out;
    for (const auto& segment : segments) out += (out.empty() ? "" : "/") + segment;
    return out;
}

bool PackageRoles::claim(const std::string& part, Role role) {
    const std::string key = lower_ascii(part);
    const bool named_as_relationships =
        ends_with(key, ".rels") && ends_with(folder_of(key), "_rels/");
    // A name in a _rels folder ending in .rels and the relationships role must go together; only
    // related parts are exempt.
    if (role != Role::related && named_as_relationships != (role == Role::relationships))
        return false;
    // emplace leaves an earlier role in place, so claiming the same role again succeeds.
    const auto [at, added] = roles_.emplace(key, role);
    return added || at->second == role;
}

bool PackageRoles::claimed(const std::string& part) const {
    return roles_.count(lower_ascii(part)) != 0;
}

}  // namespace workbook_detail
