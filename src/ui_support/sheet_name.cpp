/*
 * Trims a typed sheet name and checks it against spreadsheet rules, returning the message for the
 * first rule broken.
 */
#include "ui_support/sheet_name.h"

namespace {

// Unicode's white space, the same set as is_white_space in the text rules.
bool is_space(wxUniChar c) {
    const wxUniChar::value_type v = c.GetValue();
    return (v >= 0x09 && v <= 0x0D) || v == 0x20 || v == 0x85 || v == 0xA0 || v == 0x1680 ||
           (v >= 0x2000 && v <= 0x200A) || v == 0x2028 || v == 0x2029 || v == 0x202F ||
           v == 0x205F || v == 0x3000;
}

}  // namespace

wxString trim_sheet_name(const wxString& text) {
    size_t begin = 0;
    size_t end = text.length();
    while (begin < end && is_space(text[begin])) ++begin;
    while (end > begin && is_space(text[end - 1])) --end;
    return text.Mid(begin, end - begin);
}

std::string sheet_name_problem(const std::string& name) {
    const wxString w = wxString::FromUTF8(name);
    // Spreadsheet programs count UTF-16 units: a character outside the basic
    // plane counts twice.
    size_t units = 0;
    // Sixteen characters above U+FFFF make 32 units and are refused, though they are only 16 code
    // points.
    for (wxUniChar c : w) units += c.GetValue() > 0xFFFF ? 2 : 1;
    const std::string rule =
        "シート名は31文字以内で、[ ] : * ? / \\ を含まず、先頭と末尾に ' "
        "のない名前にしてください。";
    if (units > 31) return "シート名「" + name + "」は長すぎます。" + rule;
    if (w.find_first_of("[]:*?/\\") != wxString::npos) {
        return "シート名「" + name + "」には使えない文字があります。" + rule;
    }
    // The emptiness test comes first because w[0] and Last() need a character; an apostrophe
    // inside the name is allowed.
    if (!w.empty() && (w[0] == '\'' || w.Last() == '\'')) {
        return "シート名「" + name + "」は先頭か末尾に ' があるため使えません。" + rule;
    }
    // Letter case is ignored, so "history" is refused too.
    if (w.CmpNoCase("History") == 0) {
        return "シート名「" + name + "」は表計算ソフトが予約している名前のため使えません。";
    }
    return std::string();
}
