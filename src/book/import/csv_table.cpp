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

// Splits the file's bytes into records and fields in one pass. A field is a
// view of the file unless unescaping made it differ; then it is copied.
class CsvScanner {
  public:
    CsvScanner(CsvTable& t, std::string_view bytes, char sep)
        : t_(t), p_(bytes.data()), n_(bytes.size()), sep_(sep) {}

    bool more() const { return i_ < n_; }

    // One record: fields until a line break outside quotes or the end.
    void record() {
        t_.record_line_.push_back(line_);
        for (;;) {
            if (i_ < n_ && p_[i_] == '"') {
                quoted_field();
            } else {
                const size_t start = i_;
                skip_to_field_end();
                add_view(start, i_);
            }
            if (i_ < n_ && p_[i_] == sep_) {
                ++i_;
                continue;
            }
            break;
        }
        // The line break: CRLF, LF, or a lone CR.
        if (i_ < n_ && p_[i_] == '\r') ++i_;
        if (i_ < n_ && p_[i_] == '\n') ++i_;
        ++line_;
        t_.record_first_.push_back(static_cast<uint32_t>(t_.field_end_.size()));
    }

  private:
    void skip_to_field_end() {
        while (i_ < n_ && p_[i_] != sep_ && p_[i_] != '\n' && p_[i_] != '\r') ++i_;
    }

    void add_view(size_t begin, size_t end) {
        t_.field_begin_.push_back(static_cast<uint32_t>(begin));
        t_.field_end_.push_back(static_cast<uint32_t>(end));
    }

    void add_copy(const std::string& text) {
        const size_t begin = t_.copied_.size();
        t_.copied_ += text;
        t_.field_begin_.push_back(static_cast<uint32_t>(begin) | CsvTable::kCopied);
        t_.field_end_.push_back(static_cast<uint32_t>(t_.copied_.size()));
    }

    // A quoted field stays a view of the file until a doubled quote or text
    // after the closing quote makes it differ.
    void quoted_field() {
        const size_t start = ++i_;
        std::string unescaped;
        bool copying = false;
        const bool closed = scan_quoted(start, unescaped, copying);
        const size_t end = i_;
        if (closed) ++i_;
        if (!closed) t_.unclosed_ = t_.record_line_.size();
        // Text after the closing quote is kept as it stands, as spreadsheet
        // programs keep it.
        const size_t after = i_;
        skip_to_field_end();
        if (!copying && after == i_) {
            add_view(start, end);
            return;
        }
        if (!copying) unescaped.assign(p_ + start, end - start);
        unescaped.append(p_ + after, i_ - after);
        add_copy(unescaped);
    }

    // Up to the closing quote; whether there was one.
    bool scan_quoted(size_t start, std::string& unescaped, bool& copying) {
        while (i_ < n_) {
            const char c = p_[i_];
            if (c == '"') {
                if (i_ + 1 >= n_ || p_[i_ + 1] != '"') return true;
                if (!copying) unescaped.assign(p_ + start, i_ - start), copying = true;
                unescaped.push_back('"');
                i_ += 2;
                continue;
            }
            if (c == '\n') ++line_;
            if (copying) unescaped.push_back(c);
            ++i_;
        }
        return false;
    }

    CsvTable& t_;
    const char* p_;
    size_t n_;
    char sep_;
    size_t i_ = 0;
    uint32_t line_ = 1;
};

CsvTable parse_csv(std::string_view bytes, Separator separator, size_t max_records) {
    CsvTable t;
    t.source_ = bytes;
    t.record_first_.push_back(0);
    CsvScanner scan(t, bytes, separator_char(separator));
    while (scan.more() && t.record_line_.size() < max_records) scan.record();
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
