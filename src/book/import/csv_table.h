// A statement's bytes split into records and fields by RFC 4180: a separator
// inside double quotes is text, a doubled quote inside them is one quote, and
// a quoted field may hold line breaks (LF or CRLF). Fields stay bytes in the
// file's encoding: the separators, quotes and line breaks are ASCII, and no
// byte of a Shift_JIS character is one of them, so the split is right before
// anything is decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace csv_import {

class CsvScanner;

enum class Separator { comma, tab, semicolon };

char separator_char(Separator s);
// How the window names a separator: "カンマ", "タブ", "セミコロン".
const char* separator_name(Separator s);

// The fields are views of the bytes given to parse_csv where they stand
// there as they are, so those bytes must outlive the table; only a quoted
// field with a doubled quote is copied.
class CsvTable {
  public:
    size_t record_count() const { return record_line_.size(); }
    size_t field_count(size_t record) const {
        return record_first_[record + 1] - record_first_[record];
    }
    // The field's bytes: quotes taken off, doubled quotes made single.
    std::string_view field(size_t record, size_t index) const {
        const size_t f = record_first_[record] + index;
        const uint32_t begin = field_begin_[f];
        const size_t length = field_end_[f] - (begin & ~kCopied);
        if ((begin & kCopied) != 0)
            return std::string_view(copied_).substr(begin & ~kCopied, length);
        return source_.substr(begin, length);
    }
    // The file's line (from 1) on which the record starts.
    size_t line_of(size_t record) const { return record_line_[record]; }
    // A record whose quote was never closed: it ran to the end of the file.
    bool unclosed_quote(size_t record) const { return unclosed_ == record + 1; }
    // A record with nothing in any field: an empty line.
    bool is_blank(size_t record) const;

  private:
    friend CsvTable parse_csv(std::string_view bytes, Separator separator, size_t max_records);
    friend class CsvScanner;
    static constexpr uint32_t kCopied = 0x80000000u;  // in field_begin_: the field is in copied_
    std::string_view source_;
    std::string copied_;                 // the fields that had to be unescaped
    std::vector<uint32_t> field_begin_;  // in source_, or in copied_ with kCopied
    std::vector<uint32_t> field_end_;
    std::vector<uint32_t> record_first_;  // first field of each record, and one past the last
    std::vector<uint32_t> record_line_;
    size_t unclosed_ = 0;  // the record (from 1) with an unclosed quote, or 0
};

// Splits `bytes` (without a byte order mark) into at most `max_records`
// records. A line break at the very end ends the last record; it starts no
// empty one.
CsvTable parse_csv(std::string_view bytes, Separator separator, size_t max_records = SIZE_MAX);

// The separator that splits the file's first records into the same number
// of fields, two or more, most often; comma when none does.
Separator guess_separator(std::string_view bytes);

}  // namespace csv_import
