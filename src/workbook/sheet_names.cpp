#include "workbook/sheet_names.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>

#include "workbook/utf8.h"

namespace workbook_detail {
namespace {

constexpr size_t kMaxUnits = 31;  // counted in UTF-16 units, as spreadsheet programs do

// The C.UTF-8 locale carries full Unicode case tables whatever the program's
// own locale is, so the comparison does not depend on the user's settings.
locale_t case_locale() {
    static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return loc;
}

char32_t fold(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    const locale_t loc = case_locale();
    if (loc == static_cast<locale_t>(0)) return c;
    // Upper then lower maps the Greek final sigma and its kin onto one letter.
    const wint_t up = towupper_l(static_cast<wint_t>(c), loc);
    return static_cast<char32_t>(towlower_l(up, loc));
}

std::u32string folded(const std::u32string& s) {
    std::u32string out = s;
    std::transform(out.begin(), out.end(), out.begin(), fold);
    return out;
}

size_t units(char32_t c) {
    return c >= 0x10000 ? 2 : 1;
}

bool is_blank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == 0x3000 || c == 0xA0;
}

// Cuts to `limit` units without splitting a surrogate pair, then keeps the
// ends free of apostrophes, which a cut can uncover.
std::u32string fit(std::u32string s, size_t limit) {
    size_t n = 0;
    size_t keep = 0;
    for (; keep < s.size(); ++keep) {
        if (n + units(s[keep]) > limit) break;
        n += units(s[keep]);
    }
    s.resize(keep);
    if (!s.empty() && s.front() == U'\'') s.front() = U'_';
    if (!s.empty() && s.back() == U'\'') s.back() = U'_';
    return s;
}

bool taken(const std::u32string& candidate, const std::vector<std::u32string>& existing) {
    const std::u32string key = folded(candidate);
    if (key == U"history") return true;
    return std::find(existing.begin(), existing.end(), key) != existing.end();
}

}  // namespace

bool same_sheet_name(const std::string& a, const std::string& b) {
    return folded(decode_utf8(a)) == folded(decode_utf8(b));
}

std::string make_sheet_name(const std::string& requested,
                            const std::vector<std::string>& existing) {
    std::u32string base = decode_utf8(requested);
    if (std::all_of(base.begin(), base.end(), is_blank)) base = U"Sheet";
    for (char32_t& c : base) {
        if (c < 0x20 || c == 0x7F || c == 0xFFFE || c == 0xFFFF ||
            std::u32string_view(U"[]:*?/\\").find(c) != std::u32string_view::npos) {
            c = U'_';
        }
    }
    base = fit(base, kMaxUnits);

    std::vector<std::u32string> keys;
    keys.reserve(existing.size());
    for (const auto& name : existing) keys.push_back(folded(decode_utf8(name)));

    if (!taken(base, keys)) return encode_utf8(base);
    // "name (2)", "name (3)" …: the way users number copies of a name.
    for (unsigned number = 2;; ++number) {
        std::u32string suffix = U" (";
        for (char ch : std::to_string(number)) suffix.push_back(static_cast<char32_t>(ch));
        suffix += U")";
        std::u32string candidate = fit(base, kMaxUnits - suffix.size()) + suffix;
        if (!taken(candidate, keys)) return encode_utf8(candidate);
    }
}

}  // namespace workbook_detail
