// Why tallendo-init could not do something, in words for the user.
#pragma once

#include <string>

// The reason for a failed system call: Japanese whatever messages the system
// has installed, and the error number itself for the rare ones.
std::string init_reason(int error_number);
