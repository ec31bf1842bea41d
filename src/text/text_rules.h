// The rules for texts, in one place and without the toolkit: UTF-8 as the
// book stores it, white space, sheet names and amounts. The
// store, the book's operations and the workbook layer use them directly; the
// windows through thin wxString adapters (ui_support/wx_text.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// ---------------------------------------------------------------- UTF-8

// Code points of `text`. Each byte that starts no well-formed sequence
// (overlong forms, surrogates and values above U+10FFFF included) becomes
// one U+FFFD: a text another program wrote is shown, never dropped.
std::u32string decode_utf8(std::string_view text);
void append_utf8(std::string& out, char32_t c);
std::string encode_utf8(const std::u32string& text);
// True when every byte of `text` belongs to a well-formed sequence.
bool is_valid_utf8(std::string_view text);
// Appends `text` to `out` as decode_utf8 reads it: well-formed sequences as
// they are, each other byte as U+FFFD. The result is always valid UTF-8.
void append_repaired_utf8(std::string& out, std::string_view text);

// ---------------------------------------------------------------- white space

// Unicode's white space, U+3000 (the full-width space) included.
bool is_white_space(char32_t c);
// `text` without white space at either end.
std::string trim_white_space(std::string_view text);
// True when `text` has nothing but white space, or nothing at all.
bool is_blank(std::string_view text);

// ---------------------------------------------------------------- sheet names

// Equal ignoring letter case in any script, the way spreadsheet programs
// decide that two sheets collide.
bool same_sheet_name(const std::string& a, const std::string& b);

// Why a spreadsheet program would refuse `name`, in the program's words;
// empty when it is usable. An empty name is the caller's own case.
std::string sheet_name_problem(const std::string& name);

// The names a workbook's sheets have, each folded once, so that a free name
// is found in time that does not grow with their number.
class SheetNames {
  public:
    explicit SheetNames(const std::vector<std::string>& names = {});
    void add(const std::string& name);
    // `requested` if it is usable and free, else a valid name derived from
    // it that differs from every name added.
    std::string free_name(const std::string& requested);

  private:
    bool taken(const std::u32string& candidate) const;

    std::unordered_set<std::u32string> folded_;
    // Names are only ever added, so the numbering of a repaired name goes on
    // from the number it last reached.
    std::unordered_map<std::u32string, unsigned> next_number_;
};

// `requested` if it is usable and free, else a valid name derived from it
// that differs from every name in `existing`.
std::string make_sheet_name(const std::string& requested, const std::vector<std::string>& existing);

// ---------------------------------------------------------------- amounts

// The largest amount of one entry or opening amount, either way: fifteen
// digits, so that balances of any household stay far inside 64 bits.
inline constexpr int64_t max_kingaku = 999'999'999'999'999;

// A whole number in base 10 as the amount fields accept it: white space
// around it, an optional ASCII sign, decimal digits of any script, single
// underscores between digits. Too large beyond fifteen digits either way
// (max_kingaku), leading zeros not counted.
struct ParsedAmount {
    enum class Status { ok, not_a_number, too_large };
    Status status = Status::not_a_number;
    int64_t value = 0;
};
ParsedAmount parse_amount(std::string_view text);
// What both amount fields say of a number beyond the limit.
inline constexpr const char* kAmountTooLargeText =
    "金額が大きすぎます。15桁（999,999,999,999,999）までで入力してください。";

// An amount field read by parse_amount: its value, or the text that refuses
// it. Each field words what is no number its own way; too many digits are
// told alike everywhere (kAmountTooLargeText).
struct AmountField {
    int64_t value = 0;
    const char* refusal = nullptr;  // none when the value stands
};
AmountField read_amount_field(std::string_view text, const char* not_a_number_text);

// "1,234,567", "-1,234": a comma between groups of three digits.
std::string grouped_amount(int64_t amount);
