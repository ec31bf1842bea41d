// The texts the user is shown when a workbook cannot be read or saved.
#pragma once

#include <string>

namespace workbook_detail {

// The file name as the user knows it, for messages.
std::string display_name(const std::string& path);
// A short Japanese reason for a failed system call.
std::string reason_for(int error_number);

[[noreturn]] void fail_not_workbook(const std::string& name);
// A part inflates beyond what is read of one.
[[noreturn]] void fail_too_large(const std::string& name);
// The file could not be read for a reason the system gave.
[[noreturn]] void fail_unreadable(const std::string& name, int error_number);

}  // namespace workbook_detail
