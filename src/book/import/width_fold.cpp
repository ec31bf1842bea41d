/*
 * Folds before trimming, one code point for one, so a U+3000 at either end is already a plain
 * space when the ends are cut.
 */
#include "book/import/width_fold.h"

#include "text/text_rules.h"

namespace csv_import {

std::u32string fold_width(std::string_view utf8) {
    std::u32string s = decode_utf8(utf8);
    for (char32_t& c : s) {
        if (c >= 0xFF01 && c <= 0xFF5E) {
            // Both ranges run in the same order, 0xFEE0 apart: １ (0xFF11) becomes 0x31.
            c -= 0xFEE0;
        } else if (c == 0x3000) {
            c = U' ';
        }
    }
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end && is_white_space(s[begin])) ++begin;
    while (end > begin && is_white_space(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}

}  // namespace csv_import
