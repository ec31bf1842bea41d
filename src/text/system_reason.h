// Why a system call failed, in words for the user: tallendo-init's lines and
// the program's boxes about the book's file.
#pragma once

#include <string>

// The reason for a failed system call: Japanese whatever messages the system
// has installed, and the error number itself for the rare ones.
std::string system_reason(int error_number);
