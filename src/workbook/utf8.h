// UTF-8 to code points and back, for the rules that count or inspect characters.
#pragma once

#include <string>

namespace workbook_detail {

// Malformed bytes become U+FFFD so that a bad input never yields bad XML.
std::u32string decode_utf8(const std::string& text);
void append_utf8(std::string& out, char32_t c);
std::string encode_utf8(const std::u32string& text);

}  // namespace workbook_detail
