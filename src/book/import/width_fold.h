// Full-width ASCII (！ to ～) and the full-width space read as their
// half-width forms: statements mix both for digits, signs and letters.
#pragma once

#include <string>
#include <string_view>

namespace csv_import {

// The code points of `utf8` with full-width ASCII folded, and white space
// at both ends taken off.
std::u32string fold_width(std::string_view utf8);

}  // namespace csv_import
