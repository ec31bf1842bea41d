/*
 * Parses id texts strictly and hands out unused ids from a fixed range. Text goes through
 * whole_number before it can mark an id as taken, and next() works from the marks. next() marks
 * nothing itself, so an id it returned must be taken before the following call.
 */
#include "workbook/ids.h"

#include <charconv>

namespace workbook_detail {

std::optional<uint64_t> whole_number(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const auto start = text.find_first_not_of(kSpace);
    if (start == std::string_view::npos) return std::nullopt;
    text = text.substr(start, text.find_last_not_of(kSpace) + 1 - start);
    if (text.front() == '+') text.remove_prefix(1);
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // A lone "+" leaves nothing to parse and is refused here, as is "12a", where parsing stops
    // before the end.
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

IdRange::IdRange(uint32_t first, uint32_t last)
    : first_(first), last_(last), taken_(last - first + 1), lowest_free_(first) {}

void IdRange::take(std::string_view text) {
    const auto id = whole_number(text);
    // Compared in 64 bits before narrowing: 4294967297 would otherwise become 1.
    if (id && *id >= first_ && *id <= last_) take(static_cast<uint32_t>(*id));
}

void IdRange::take(uint32_t id) {
    if (id < first_ || id > last_) return;
    taken_[id - first_] = true;
    if (id > largest_) largest_ = id;
}

std::optional<uint32_t> IdRange::next() {
    if (largest_ < first_) return first_;
    if (largest_ < last_) return largest_ + 1;
    while (lowest_free_ <= last_ && taken_[lowest_free_ - first_]) ++lowest_free_;
    if (lowest_free_ > last_) return std::nullopt;
    return lowest_free_;
}

}  // namespace workbook_detail
