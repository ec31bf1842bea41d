// Numbers a workbook gives its sheets and number formats: read from text
// another program wrote, and the next one chosen within what spreadsheet
// programs accept.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace workbook_detail {

// The whole number an attribute holds, white space around it allowed as
// XML Schema allows it; nullopt for anything else, a sign or a number
// beyond 64 bits included.
std::optional<uint64_t> whole_number(std::string_view text);

// The ids from `first` to `last`, some taken. A new one is the largest
// taken plus one, as spreadsheet programs number them, or the lowest free
// one once that is past the end. Ids outside the range, and texts that are
// no id, take nothing: they can never be the one chosen.
class IdRange {
  public:
    IdRange(uint32_t first, uint32_t last);
    void take(std::string_view text);
    void take(uint32_t id);
    std::optional<uint32_t> next();  // nullopt when every id is taken

  private:
    uint32_t first_;
    uint32_t last_;
    std::vector<bool> taken_;
    uint32_t largest_ = 0;  // 0 while none is taken
    uint32_t lowest_free_;  // none below it is free: taken ids are never given back
};

}  // namespace workbook_detail
