#include "book/import/csv_table.h"

#include <algorithm>
#include <map>

namespace csv_import {

char separator_char(Separator s) {
    switch (s) {
        case Separator::tab:
            return '\t';
        case Separator::semicolon:
            return ';';
        case Separator::comma:
            break;
    }
    return ',';
}

const char* separator_name(Separator s) {
    switch (s) {
        case Separator::tab:
            return "タブ";
        case Separator::semicolon:
            return "セミコロン";
        case Separator::comma:
            break;
    }
    return "カンマ";
}

bool CsvTable::is_blank(size_t record) const {
    for (size_t f = 0; f < field_count(record); ++f) {
        for (char c : field(record, f)) {
            if (c != ' ' && c != '\t') return false;
        }
    }
    return true;
}

CsvTable parse_csv(std::string_view bytes, Separator separator, size_t max_records) {
    const char sep = separator_char(separator);
    CsvTable t;
    t.source_ = bytes;
    t.record_first_.push_back(0);
    const size_t n = bytes.size();
    const char* p = bytes.data();
    size_t i = 0;
    uint32_t line = 1;
    auto add_field = [&](size_t begin, size_t end) {
        t.field_begin_.push_back(static_cast<uint32_t>(begin));
        t.field_end_.push_back(static_cast<uint32_t>(end));
    };
    while (i < n && t.record_line_.size() < max_records) {
        t.record_line_.push_back(line);
        // One record: fields until a line break outside quotes or the end.
        for (;;) {
            if (i < n && p[i] == '"') {
                // A quoted field stays a view of the file until a doubled
                // quote or text after the closing quote makes it differ.
                const size_t start = ++i;
                std::string unescaped;
                bool copying = false;
                bool closed = false;
                while (i < n) {
                    const char c = p[i];
                    if (c == '"') {
                        if (i + 1 < n && p[i + 1] == '"') {
                            if (!copying) unescaped.assign(p + start, i - start), copying = true;
                            unescaped.push_back('"');
                            i += 2;
                            continue;
                        }
                        closed = true;
                        break;
                    }
                    if (c == '\n') ++line;
                    if (copying) unescaped.push_back(c);
                    ++i;
                }
                const size_t end = i;
                if (closed) ++i;
                if (!closed) t.unclosed_ = t.record_line_.size();
                // Text after the closing quote is kept as it stands, as
                // spreadsheet programs keep it.
                const size_t after = i;
                while (i < n && p[i] != sep && p[i] != '\n' && p[i] != '\r') ++i;
                if (!copying && after == i) {
                    add_field(start, end);
                } else {
                    if (!copying) unescaped.assign(p + start, end - start);
                    unescaped.append(p + after, i - after);
                    const size_t begin = t.copied_.size();
                    t.copied_ += unescaped;
                    t.field_begin_.push_back(static_cast<uint32_t>(begin) | CsvTable::kCopied);
                    t.field_end_.push_back(static_cast<uint32_t>(t.copied_.size()));
                }
            } else {
                const size_t start = i;
                while (i < n && p[i] != sep && p[i] != '\n' && p[i] != '\r') ++i;
                add_field(start, i);
            }
            if (i < n && p[i] == sep) {
                ++i;
                continue;
            }
            break;
        }
        // The line break: CRLF, LF, or a lone CR.
        if (i < n && p[i] == '\r') ++i;
        if (i < n && p[i] == '\n') ++i;
        ++line;
        t.record_first_.push_back(static_cast<uint32_t>(t.field_end_.size()));
    }
    return t;
}

Separator guess_separator(std::string_view bytes) {
    constexpr size_t kRecords = 60;
    Separator best = Separator::comma;
    size_t best_score = 0;
    for (Separator s : {Separator::comma, Separator::tab, Separator::semicolon}) {
        const CsvTable t = parse_csv(bytes, s, kRecords);
        std::map<size_t, size_t> widths;
        for (size_t r = 0; r < t.record_count(); ++r) {
            if (!t.is_blank(r)) ++widths[t.field_count(r)];
        }
        // The records of the commonest width of two or more fields; a tie
        // goes to the separator tried first.
        size_t score = 0;
        for (const auto& [width, count] : widths) {
            if (width >= 2) score = std::max(score, count);
        }
        if (score > best_score) best = s, best_score = score;
    }
    return best;
}

}  // namespace csv_import
