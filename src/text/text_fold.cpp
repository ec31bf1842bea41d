#include "text/text_fold.h"

#include <utf8proc.h>

#include "text/text_rules.h"

namespace {

// utf8proc's NFKC_Casefold, taken apart so that its buffers can be reused.
constexpr auto kFold = static_cast<utf8proc_option_t>(
    UTF8PROC_STABLE | UTF8PROC_COMPAT | UTF8PROC_COMPOSE | UTF8PROC_CASEFOLD | UTF8PROC_IGNORE);

bool is_ascii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

}  // namespace

std::string_view SearchFolder::fold(std::string_view text) {
    folded_.clear();
    // ASCII is its own NFKC and holds nothing ignorable: folding is lowering
    // its letters. Most notes of a Japanese book are not ASCII, but names,
    // shop codes and empty notes are, and they skip the tables.
    if (is_ascii(text)) {
        folded_.assign(text);
        for (char& c : folded_) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return folded_;
    }
    std::string_view valid = text;
    if (!is_valid_utf8(text)) {
        repaired_.clear();
        append_repaired_utf8(repaired_, text);
        valid = repaired_;
    }
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(valid.data());
    const auto length = static_cast<utf8proc_ssize_t>(valid.size());
    // A compatibility decomposition may be longer than its text ("㍿" is four
    // letters): the size needed is returned when the buffer is short.
    if (code_points_.size() < valid.size() + 16) code_points_.resize(valid.size() + 16);
    utf8proc_ssize_t n =
        utf8proc_decompose(bytes, length, code_points_.data(),
                           static_cast<utf8proc_ssize_t>(code_points_.size()), kFold);
    if (n > static_cast<utf8proc_ssize_t>(code_points_.size())) {
        code_points_.resize(static_cast<size_t>(n));
        n = utf8proc_decompose(bytes, length, code_points_.data(), n, kFold);
    }
    if (n < 0) {
        // Only out of memory is left once the text is valid: compare it unfolded.
        folded_.assign(valid);
        return folded_;
    }
    n = utf8proc_normalize_utf32(code_points_.data(), n, kFold);
    for (utf8proc_ssize_t i = 0; i < n; ++i) {
        append_utf8(folded_, static_cast<char32_t>(code_points_[static_cast<size_t>(i)]));
    }
    return folded_;
}

std::string fold_for_search(std::string_view text) {
    SearchFolder folder;
    return std::string(folder.fold(text));
}
