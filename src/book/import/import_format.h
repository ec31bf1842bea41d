// How a statement is to be read: its encoding, separator, header line,
// which column holds what, and how its amounts give the direction of the
// money. The importer guesses all of it from the file (and from what it
// remembered for the asset); the user sees every choice and can change it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/import/csv_table.h"
#include "book/import/text_encoding.h"

namespace csv_import {

inline constexpr int kNoColumn = -1;
inline constexpr int kNoHeader = -1;

// Where the amount is.
enum class AmountLayout {
    signed_amount,       // one column; its sign gives expense or income (see SignRule)
    withdrawal_deposit,  // お引出し and お預入れ: an amount in one of them
    card,                // a card's one column: every amount is an expense
};

// For a signed column: which sign is an expense.
enum class SignRule {
    minus_is_expense,  // bank and wallet exports: -1,234 left the asset
    plus_is_expense,   // some card exports: a positive amount was spent
};

// Column positions from 0; kNoColumn when no column has the role.
struct ColumnRoles {
    int date = kNoColumn;
    int note = kNoColumn;        // no note column: every note is empty
    int amount = kNoColumn;      // signed_amount and card
    int withdrawal = kNoColumn;  // withdrawal_deposit: お引出し, 出金, お支払金額, …
    int deposit = kNoColumn;     // withdrawal_deposit: お預入れ, 入金, …
    // The note when the note column is blank: the kind of the transaction
    // (摘要 beside 摘要内容, 取引内容 beside 取引先), which alone would give
    // most rows the same note.
    int note_fallback = kNoColumn;
    // Whether the file counts the row (計算対象: 0 is not counted); rows it
    // leaves out are shown unticked.
    int counted = kNoColumn;
    bool operator==(const ColumnRoles& o) const {
        return date == o.date && note == o.note && amount == o.amount &&
               withdrawal == o.withdrawal && deposit == o.deposit &&
               note_fallback == o.note_fallback && counted == o.counted;
    }
    // The highest column any role uses; kNoColumn when none.
    int last_used() const;
};

struct ImportFormat {
    Encoding encoding = Encoding::utf8;
    Separator separator = Separator::comma;
    // The header's record (from 0; lines above it are titles and are
    // skipped), or kNoHeader when every record is a row.
    int header_record = kNoHeader;
    ColumnRoles columns;
    AmountLayout layout = AmountLayout::signed_amount;
    SignRule sign_rule = SignRule::minus_is_expense;
    // The century of two-digit years (1900 or 2000), chosen by the user;
    // none: such dates are not read.
    std::optional<int> century;

    bool operator==(const ImportFormat& o) const {
        return encoding == o.encoding && separator == o.separator &&
               header_record == o.header_record && columns == o.columns && layout == o.layout &&
               sign_rule == o.sign_rule && century == o.century;
    }
};

// The file's records split and named as `format` says. Its fields are views
// of the bytes it was read from, which must outlive it.
struct StatementTable {
    CsvTable csv;
    // Each column's name for the window and the reasons: the header's text,
    // or 列1, 列2, … where there is no header or its cell is empty.
    std::vector<std::string> column_names;
    // The number of fields a row should have: the header's, or the commonest.
    size_t width = 0;
};

// The bytes after a UTF-8 byte order mark when the encoding is UTF-8.
std::string_view statement_body(std::string_view bytes, Encoding e);

StatementTable read_table(std::string_view bytes, const ImportFormat& format);

// The whole guess for a file: encoding, separator, header line after any
// title lines, column roles from the usual header names (a column named 残高
// is never an amount), and the amount layout.
ImportFormat guess_format(std::string_view bytes);

// The part of the guess that follows from a table already split: the header
// record, the roles and the layout, keeping `base`'s encoding and separator.
ImportFormat guess_layout(std::string_view bytes, const ImportFormat& base);

// The roles the usual header names give, from `names` (the cells of one record).
ColumnRoles roles_from_names(const std::vector<std::string>& names);

// Why rows cannot be made with `format`, in the program's words (for
// example no date column chosen); none when they can.
std::optional<std::string> format_problem(const ImportFormat& format, const StatementTable& t);

}  // namespace csv_import
