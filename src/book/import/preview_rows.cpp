#include "book/import/preview_rows.h"

#include <algorithm>
#include <functional>

#include "book/import/statement_values.h"
#include "book/import/width_fold.h"
#include "store/TallendoSQL.h"
#include "text/text_rules.h"

namespace csv_import {
namespace {

// A value as a reason quotes it: long ones shortened, for the reason only.
std::string quoted(const std::string& value) {
    constexpr size_t kLongest = 40;
    std::u32string chars = decode_utf8(value);
    if (chars.size() <= kLongest) return "「" + value + "」";
    chars.resize(kLongest);
    return "「" + encode_utf8(chars) + "…」";
}

// Reads one row's cells; on the first problem, says it in `reason`.
class RowReader {
  public:
    RowReader(const StatementTable& table, const ImportFormat& format, size_t record)
        : t_(table), f_(format), r_(record) {}

    // The cell's text, or none with the reason set.
    std::optional<std::string> text(int column, std::string& reason) const {
        const std::string_view bytes = t_.csv.field(r_, static_cast<size_t>(column));
        std::optional<std::string> out = decode(bytes, f_.encoding);
        if (!out) {
            reason = quoted(name(column)) + "の" + quoted(decode_for_display(bytes, f_.encoding)) +
                     "に " + encoding_name(f_.encoding) + " として読めない文字があります。";
        }
        return out;
    }

    const std::string& name(int column) const {
        return t_.column_names[static_cast<size_t>(column)];
    }

    // The amount of a cell; none with the reason set. A blank cell is an
    // amount of status blank.
    std::optional<StatementAmount> amount(int column, std::string& reason) const {
        const std::optional<std::string> s = text(column, reason);
        if (!s) return std::nullopt;
        const StatementAmount a = parse_statement_amount(*s);
        switch (a.status) {
            case StatementAmount::Status::ok:
            case StatementAmount::Status::blank:
                return a;
            case StatementAmount::Status::too_large:
                reason = quoted(name(column)) + "の" + quoted(*s) + "は15桁を超える金額です。";
                break;
            case StatementAmount::Status::fraction:
                reason = quoted(name(column)) + "の" + quoted(*s) + "に円未満の端数があります。";
                break;
            case StatementAmount::Status::not_a_number:
                reason = quoted(name(column)) + "の" + quoted(*s) + "は金額として読めません。";
                break;
        }
        return std::nullopt;
    }

  private:
    const StatementTable& t_;
    const ImportFormat& f_;
    size_t r_;
};

bool is_zero_or_blank(const StatementAmount& a) {
    return a.status == StatementAmount::Status::blank || a.value == 0;
}

// The paid and received columns: the one that holds an amount gives the
// direction. False with the reason set when they do not give one.
bool read_paired_amount(const RowReader& in, const ColumnRoles& c, PreviewRow& row) {
    StatementAmount out{StatementAmount::Status::blank};
    StatementAmount in_{StatementAmount::Status::blank};
    for (const auto& [column, cell] : {std::pair{c.withdrawal, &out}, std::pair{c.deposit, &in_}}) {
        if (column == kNoColumn) continue;
        const auto a = in.amount(column, row.reason);
        if (!a) return false;
        *cell = *a;
    }
    // A 0 in both (a household service's transfer row, whose amount is in a
    // column of its own) moves no money here: no entry to write.
    if (is_zero_or_blank(out) && is_zero_or_blank(in_)) {
        row.reason =
            (c.withdrawal != kNoColumn && c.deposit != kNoColumn
                 ? "「" + in.name(c.withdrawal) + "」にも「" + in.name(c.deposit) + "」にも"
                 : "「" + in.name(c.withdrawal != kNoColumn ? c.withdrawal : c.deposit) + "」に") +
            "金額がありません。";
        return false;
    }
    if (!is_zero_or_blank(out) && !is_zero_or_blank(in_)) {
        row.reason = "「" + in.name(c.withdrawal) + "」と「" + in.name(c.deposit) +
                     "」の両方に金額があります。";
        return false;
    }
    // A withdrawal of -500 (a reversal) puts money back: an income.
    const int64_t net = is_zero_or_blank(in_) ? -out.value : in_.value;
    row.kind = net > 0 ? kind_syuunyuu : kind_sisyutu;
    row.kingaku = net > 0 ? net : -net;
    return true;
}

// Sets the row's direction and amount from its amount cells; false with the
// reason set when they do not give one.
bool read_amount(const RowReader& in, const ImportFormat& f, PreviewRow& row) {
    const ColumnRoles& c = f.columns;
    if (f.layout == AmountLayout::withdrawal_deposit) return read_paired_amount(in, c, row);
    const auto a = in.amount(c.amount, row.reason);
    if (!a) return false;
    if (a->status == StatementAmount::Status::blank) {
        row.reason = "「" + in.name(c.amount) + "」が空です。";
        return false;
    }
    if (f.layout == AmountLayout::card) {
        // A refund (a negative amount) stays an expense and lowers the expenses.
        row.kind = kind_sisyutu;
        row.kingaku = a->value;
        return true;
    }
    const bool expense = f.sign_rule == SignRule::minus_is_expense ? a->value <= 0 : a->value >= 0;
    row.kind = expense ? kind_sisyutu : kind_syuunyuu;
    row.kingaku = a->value < 0 ? -a->value : a->value;
    return true;
}

// Whether the record has the fields the columns need, and nothing beyond
// the header's width; false with the reason set when not.
bool check_fields(const StatementTable& t, const ColumnRoles& c, size_t r, PreviewRow& row) {
    const size_t fields = t.csv.field_count(r);
    if (t.csv.unclosed_quote(r)) {
        row.reason = "引用符（\"）が閉じていません。";
        return false;
    }
    const int needed = c.last_used() + 1;
    if (fields < static_cast<size_t>(needed)) {
        row.reason = "項目が " + std::to_string(fields) + " 個しかありません（" +
                     std::to_string(t.width) + " 個のはずです）。";
        return false;
    }
    for (size_t extra = t.width; extra < fields; ++extra) {
        if (!is_blank(t.csv.field(r, extra))) {
            row.reason = "項目が " + std::to_string(fields) + " 個あります（" +
                         std::to_string(t.width) + " 個のはずです）。";
            return false;
        }
    }
    return true;
}

// Sets the row's date; false with the reason set when it cannot be read.
bool read_date(const RowReader& in, const ImportFormat& f, PreviewRow& row, bool& needs_century) {
    const int column = f.columns.date;
    const std::optional<std::string> date_text = in.text(column, row.reason);
    if (!date_text) return false;
    const StatementDate date = parse_statement_date(*date_text, f.century);
    switch (date.status) {
        case StatementDate::Status::ok:
            row.nen = date.nen, row.tuki = date.tuki, row.hi = date.hi;
            return true;
        case StatementDate::Status::blank:
            row.reason = quoted(in.name(column)) + "が空です。";
            return false;
        case StatementDate::Status::needs_century:
            needs_century = true;
            row.reason = quoted(in.name(column)) + "の" + quoted(*date_text) +
                         "は年が2桁です。西暦の世紀を選んでください。";
            return false;
        case StatementDate::Status::not_a_date:
            break;
    }
    row.reason = quoted(in.name(column)) + "の" + quoted(*date_text) + "は日付として読めません。";
    return false;
}

// Sets the row's note: the note column's text, or the fallback column's
// when that says nothing. False with the reason set when it cannot be read.
bool read_note(const RowReader& in, const ColumnRoles& c, PreviewRow& row) {
    for (const int column : {c.note, c.note_fallback}) {
        if (column == kNoColumn) continue;
        std::optional<std::string> note = in.text(column, row.reason);
        if (!note) return false;
        const bool empty = is_empty_cell(*note);
        if (!empty || row.bikou.empty()) row.bikou = std::move(*note);
        if (!empty) break;
    }
    return true;
}

// Whether the file's own mark says the row is not counted: 0, or words
// such as 集計に含めない or 対象外.
bool marked_not_counted(const std::string& text) {
    std::u32string s;
    for (char32_t ch : fold_width(text)) {
        if (ch >= U'A' && ch <= U'Z') ch += U'a' - U'A';
        if (!is_white_space(ch)) s.push_back(ch);
    }
    static const std::u32string kNo[] = {U"0", U"×", U"x", U"false", U"no", U"いいえ", U"なし"};
    for (const std::u32string& no : kNo) {
        if (s == no) return true;
    }
    for (const std::u32string part : {U"含めない", U"対象外", U"しない"}) {
        if (s.find(part) != std::u32string::npos) return true;
    }
    return false;
}

// Fills the row from its record; false with the reason set when it cannot
// be read. `needs_century` is set for a two-digit year without a century.
bool read_row(const StatementTable& t, const ImportFormat& f, size_t r, PreviewRow& row,
              bool& needs_century) {
    const ColumnRoles& c = f.columns;
    if (!check_fields(t, c, r, row)) return false;
    const RowReader in(t, f, r);
    if (!read_date(in, f, row, needs_century)) return false;
    if (!read_amount(in, f, row)) return false;
    if (!read_note(in, c, row)) return false;
    if (c.counted != kNoColumn) {
        const std::optional<std::string> mark = in.text(c.counted, row.reason);
        if (!mark) return false;
        if (marked_not_counted(*mark)) {
            row.state = RowState::not_counted;
            row.reason = quoted(in.name(c.counted)) + "が" + quoted(*mark) + "です。";
        }
    }
    return true;
}

}  // namespace

ConvertedRows convert_rows(const StatementTable& table, const ImportFormat& format) {
    ConvertedRows out;
    const CsvTable& t = table.csv;
    out.rows.reserve(t.record_count());
    for (size_t r = static_cast<size_t>(format.header_record + 1); r < t.record_count(); ++r) {
        if (t.is_blank(r)) continue;
        PreviewRow row;
        row.record = r;
        row.line = t.line_of(r);
        if (read_row(table, format, r, row, out.needs_century)) {
            row.ticked = row.state == RowState::to_import;
        } else {
            row.state = RowState::unreadable;
            row.ticked = false;
            row.kingaku = 0;
            row.bikou.clear();
        }
        out.rows.push_back(std::move(row));
    }
    return out;
}

// ---------------------------------------------------------------- duplicates

size_t DuplicateCount::KeyHash::operator()(const Key& k) const {
    const size_t h = std::hash<std::string_view>()(k.note);
    return h ^ (std::hash<int64_t>()(k.date * 1000003 + k.effect) + 0x9e3779b97f4a7c15ull +
                (h << 6) + (h >> 2));
}

DuplicateCount::DuplicateCount(const std::vector<PreviewRow>& rows) {
    slot_of_.reserve(rows.size());
    row_slot_.reserve(rows.size());
    bool any = false;
    for (const PreviewRow& row : rows) {
        if (row.state == RowState::unreadable || row.state == RowState::written) {
            row_slot_.push_back(kNoSlot);
            continue;
        }
        const auto [it, added] = slot_of_.emplace(Key{row.date_number(), row.effect(), row.bikou},
                                                  static_cast<uint32_t>(in_book_.size()));
        if (added) in_book_.push_back(0);
        row_slot_.push_back(it->second);
        const int64_t d = row.date_number();
        if (!any || d < first_) first_ = d;
        if (!any || d > last_) last_ = d;
        any = true;
    }
}

bool DuplicateCount::date_range(int64_t& first, int64_t& last) const {
    if (in_book_.empty()) return false;
    first = first_;
    last = last_;
    return true;
}

void DuplicateCount::add_book_entry(int64_t date_number, int64_t syubetu_no, int64_t kingaku,
                                    std::string_view bikou) {
    const int64_t effect = adds_to_balance(syubetu_no) ? kingaku : -kingaku;
    const auto it = slot_of_.find(Key{date_number, effect, bikou});
    if (it != slot_of_.end()) ++in_book_[it->second];
}

void DuplicateCount::mark(std::vector<PreviewRow>& rows) const {
    // Per key: how many rows of the file came before, and the first one's line.
    std::vector<size_t> seen(in_book_.size(), 0);
    std::vector<size_t> first_line(in_book_.size(), 0);
    for (size_t i = 0; i < rows.size() && i < row_slot_.size(); ++i) {
        const uint32_t slot = row_slot_[i];
        if (slot == kNoSlot) continue;
        PreviewRow& row = rows[i];
        if (seen[slot] == 0) first_line[slot] = row.line;
        if (seen[slot] < in_book_[slot]) {
            row.state = RowState::duplicate;
            row.reason = "同じ日付・金額・摘要の記録が家計簿にあります。";
        } else if (seen[slot] > in_book_[slot]) {
            row.state = RowState::duplicate;
            row.reason = std::to_string(first_line[slot]) + " 行目と同じ日付・金額・摘要です。";
        } else if (row.state != RowState::not_counted) {
            // A row the file leaves out stays so unless the book already has it.
            row.state = RowState::to_import;
            row.reason.clear();
        }
        row.ticked = row.state == RowState::to_import;
        ++seen[slot];
    }
}

void mark_duplicates(TallendoSQL& store, int64_t sisan_id, std::vector<PreviewRow>& rows) {
    DuplicateCount count(rows);
    int64_t first = 0;
    int64_t last = 0;
    if (!count.date_range(first, last)) return;
    store.visit_entry_keys_of_asset(sisan_id, first, last, [&](const TallendoSQL::EntryKey& e) {
        count.add_book_entry(date_number(e.Nen, e.Tuki, e.Hi), e.SyubetuNo, e.Kingaku, e.Bikou);
    });
    count.mark(rows);
}

// ---------------------------------------------------------------- bookings

void assign_bookings(std::vector<PreviewRow>& rows, const NoteBookings& remembered,
                     const DefaultBookings& defaults) {
    for (PreviewRow& row : rows) {
        if (row.state == RowState::unreadable || row.source == BookingSource::chosen ||
            row.source == BookingSource::card_payment) {
            continue;
        }
        const auto& notes = remembered.of(row.kind);
        const auto it = notes.find(row.bikou);
        if (it != notes.end()) {
            row.booking = it->second;
            row.source = BookingSource::remembered;
        } else {
            row.booking = Booking::subcategory(defaults.of(row.kind));
            row.source = BookingSource::default_of_kind;
        }
    }
}

}  // namespace csv_import
