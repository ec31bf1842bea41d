// Helpers of the importer's tests: fixtures, previews made without a book,
// and rows written as one short text each.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "book/import/import_format.h"
#include "book/import/preview_rows.h"
#include "book/import/statement_file.h"
#include "text/entry_date.h"
#include "text/text_rules.h"

namespace csv_import {
inline void PrintTo(const Booking& b, std::ostream* os) {
    *os << (b.is_transfer() ? "transfer " : "subcategory ") << b.id;
}
}  // namespace csv_import

inline std::string import_fixture(const std::string& name) {
    return std::string(TALLENDO_IMPORT_FIXTURES) + "/" + name;
}

// "L3 2024/1/5 支出 3200 「note」", "L7 読めない: reason" or with 重複 or 集計しない.
inline std::string describe(const csv_import::PreviewRow& row) {
    using csv_import::RowState;
    std::string out = "L" + std::to_string(row.line) + " ";
    if (row.state == RowState::unreadable) return out + "読めない: " + row.reason;
    out += hizuke_text(row.nen, row.tuki, row.hi) + " " +
           (row.kind == kind_syuunyuu ? "収入 " : "支出 ") + std::to_string(row.kingaku) + " 「" +
           row.bikou + "」";
    if (row.state == RowState::duplicate) out += " 重複: " + row.reason;
    if (row.state == RowState::not_counted) out += " 集計しない: " + row.reason;
    return out;
}

inline std::vector<std::string> describe(const std::vector<csv_import::PreviewRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(describe(r));
    return out;
}

// The rows of `bytes` as the guess reads them, after `adjust` changed the guess.
inline csv_import::ConvertedRows converted(
    const std::string& bytes, const std::function<void(csv_import::ImportFormat&)>& adjust = {}) {
    csv_import::ImportFormat f = csv_import::guess_format(bytes);
    if (adjust) {
        // An encoding chosen by the user: the header is read again in it.
        csv_import::ImportFormat probe = f;
        adjust(probe);
        if (probe.encoding != f.encoding) {
            f.encoding = probe.encoding;
            f = csv_import::guess_layout(bytes, f);
        }
        adjust(f);
    }
    return csv_import::convert_rows(csv_import::read_table(bytes, f), f);
}
