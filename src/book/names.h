// What a name of an asset, a category or a subcategory must be.
#pragma once

#include <string>

// Refuses (ActionRefused) an empty name or one of white space alone, U+3000
// included: a nameless row could not be told apart from the others in any list.
void check_name_given(const std::string& namae);
