// What a sheet name must be: refused with a reason where the user chose it,
// repaired where the workbook must carry some name.
#include <locale.h>
#include <wctype.h>

#include <algorithm>

#include "text/text_rules.h"

namespace {

constexpr size_t kMaxUnits = 31;  // counted in UTF-16 units, as spreadsheet programs do
constexpr std::u32string_view kForbidden = U"[]:*?/\\";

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

std::u32string folded(std::u32string s) {
    std::transform(s.begin(), s.end(), s.begin(), fold);
    return s;
}

// Spreadsheet programs keep this name for themselves.
bool is_reserved(const std::u32string& s) {
    return folded(s) == U"history";
}

size_t units(char32_t c) {
    return c >= 0x10000 ? 2 : 1;
}

size_t units(const std::u32string& s) {
    size_t n = 0;
    for (char32_t c : s) n += units(c);
    return n;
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

// What a sheet name may not hold, each replaced by "_" in a repaired name.
bool forbidden(char32_t c) {
    return c < 0x20 || c == 0x7F || c == 0xFFFE || c == 0xFFFF ||
           kForbidden.find(c) != std::u32string_view::npos;
}

std::u32string repaired(const std::string& requested) {
    std::u32string base = decode_utf8(requested);
    if (std::all_of(base.begin(), base.end(), is_white_space)) base = U"Sheet";
    std::replace_if(base.begin(), base.end(), forbidden, U'_');
    return fit(base, kMaxUnits);
}

}  // namespace

bool same_sheet_name(const std::string& a, const std::string& b) {
    return folded(decode_utf8(a)) == folded(decode_utf8(b));
}

std::string sheet_name_problem(const std::string& name) {
    const std::u32string s = decode_utf8(name);
    const std::string rule =
        "シート名は31文字以内で、[ ] : * ? / \\ を含まず、先頭と末尾に ' "
        "のない名前にしてください。";
    if (units(s) > kMaxUnits) return "シート名「" + name + "」は長すぎます。" + rule;
    if (s.find_first_of(kForbidden) != std::u32string::npos) {
        return "シート名「" + name + "」には使えない文字があります。" + rule;
    }
    if (!s.empty() && (s.front() == U'\'' || s.back() == U'\'')) {
        return "シート名「" + name + "」は先頭か末尾に ' があるため使えません。" + rule;
    }
    if (is_reserved(s)) {
        return "シート名「" + name + "」は表計算ソフトが予約している名前のため使えません。";
    }
    return std::string();
}

SheetNames::SheetNames(const std::vector<std::string>& names) {
    folded_.reserve(names.size());
    for (const auto& name : names) add(name);
}

void SheetNames::add(const std::string& name) {
    folded_.insert(folded(decode_utf8(name)));
}

bool SheetNames::taken(const std::u32string& candidate) const {
    return is_reserved(candidate) || folded_.count(folded(candidate)) != 0;
}

std::string SheetNames::free_name(const std::string& requested) {
    const std::u32string base = repaired(requested);
    if (!taken(base)) return encode_utf8(base);
    // "name (2)", "name (3)" …: the way users number copies of a name.
    unsigned& number = next_number_.try_emplace(base, 2).first->second;
    for (;; ++number) {
        std::u32string suffix = U" (";
        for (char ch : std::to_string(number)) suffix.push_back(static_cast<char32_t>(ch));
        suffix += U")";
        const std::u32string candidate = fit(base, kMaxUnits - suffix.size()) + suffix;
        if (!taken(candidate)) return encode_utf8(candidate);
    }
}

std::string make_sheet_name(const std::string& requested,
                            const std::vector<std::string>& existing) {
    return SheetNames(existing).free_name(requested);
}
