/*
 * Decodes, checks, repairs, encodes and trims UTF-8 text. Everything that reads bytes goes through
 * sequence_at, so decoding, validation, repair and trimming agree on what is well-formed. They
 * differ only in what they do when it returns 0: decoding and repair put U+FFFD and step one byte,
 * validation fails, and trimming stops there.
 */
#include <algorithm>

#include "text/text_rules.h"

namespace {

// The length of the well-formed sequence at text[i] and its code point, or 0
// when the byte there starts none.
size_t sequence_at(std::string_view text, size_t i, char32_t* out) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        *out = b0;
        return 1;
    }
    size_t n = 0;
    char32_t cp = 0;
    // The least code point that needs n bytes. It exposes overlong forms: C0 80 decodes to 0,
    // below the 0x80 that two bytes require, and is refused.
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        n = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        // A continuation byte (80 to BF) or F8 and above cannot start a sequence.
        return 0;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E3 80 80 starts as 3, becomes 0xC0, then 0x3000.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    *out = cp;
    return n;
}

}  // namespace

std::u32string decode_utf8(std::string_view text) {
    std::u32string out;
    // Each pass consumes at least one byte and adds one code point, so this capacity is enough.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const size_t n = sequence_at(text, i, &cp);
        out.push_back(n == 0 ? char32_t{0xFFFD} : cp);
        // After a bad byte only that byte is skipped, so a well-formed character right behind it
        // is still read.
        i += n == 0 ? 1 : n;
    }
    return out;
}

bool is_valid_utf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        // ASCII bytes are complete by themselves, which spares the call for them.
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t cp = 0;
        const size_t n = sequence_at(text, i, &cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // U+3000 takes this branch: its top four bits give E3, the two groups of six below give 80
        // and 80.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string encode_utf8(const std::u32string& text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) append_utf8(out, c);
    return out;
}

void append_repaired_utf8(std::string& out, std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const size_t n = sequence_at(text, i, &cp);
        if (n == 0) {
            append_utf8(out, 0xFFFD);
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

std::string trim_white_space(std::string_view text) {
    // Only whole, well-formed characters are trimmed, so the bytes kept are
    // the bytes given.
    size_t begin = 0;
    while (begin < text.size()) {
        char32_t c = 0;
        const size_t n = sequence_at(text, begin, &c);
        if (n == 0 || !is_white_space(c)) break;
        begin += n;
    }
    size_t end = text.size();
    while (end > begin) {
        // Going backwards, the start of the last character is found by stepping over continuation
        // bytes.
        size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        char32_t c = 0;
        // The sequence must fill exactly the bytes up to end. For a space followed by a stray 80,
        // start lands on the space, whose length 1 is not 2, so nothing is trimmed.
        if (sequence_at(text, start, &c) != end - start || !is_white_space(c)) break;
        end = start;
    }
    return std::string(text.substr(begin, end - begin));
}

// An empty text is blank, since all_of holds for no elements; a malformed byte becomes U+FFFD,
// which is not white space.
bool is_blank(std::string_view text) {
    const std::u32string chars = decode_utf8(text);
    return std::all_of(chars.begin(), chars.end(), is_white_space);
}
