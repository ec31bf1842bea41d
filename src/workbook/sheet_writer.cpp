/*
 * Packs a sheet's cells into byte blocks as they are written and turns them into worksheet XML on
 * demand. The put_ methods all end in put(), which appends row, column, kind and value to the last
 * block; cell_at() decodes them again. An Xml object sorts the cells first if they came out of
 * order, runs produce() once against a byte counter to learn the size, and rewinds. read() then
 * runs the same produce() into a string, so both passes yield the same bytes. The sheet must
 * outlive its Xml and must not change while one is in use.
 */
#include "workbook/sheet_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "text/text_rules.h"

namespace workbook_detail {
namespace {

bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Does `text` hold a run shaped like _x0041_ at `i`? Readers would turn it
// into the character it names.
bool escape_run_at(const std::u32string& text, size_t i) {
    // The run is seven characters long, so the length test comes first and keeps the later indexes
    // inside the text.
    if (i + 7 > text.size() || text[i] != U'_' || text[i + 1] != U'x' || text[i + 6] != U'_')
        return false;
    for (size_t k = i + 2; k < i + 6; ++k) {
        // The range test must precede the cast: U+0141 narrowed to a char would become 0x41, the
        // letter A, and pass for a hex digit.
        if (text[k] > 0x7F || !is_hex(static_cast<char>(text[k]))) return false;
    }
    return true;
}

// Pads to four hex digits, the length escape_run_at() looks for: a carriage return gives _x000D_.
// Callers pass code points up to 0xFFFF, which four digits can hold.
void append_code(std::string& out, char32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "_x%04X_", static_cast<unsigned>(c));
    out += buffer;
}

// Appends the character at `i` of `chars` as it must appear inside <t>.
void append_escaped(std::string& out, const std::u32string& chars, size_t i) {
    const char32_t c = chars[i];
    switch (c) {
        case U'<':
            out += "&lt;";
            break;
        case U'>':
            out += "&gt;";
            break;
        case U'&':
            out += "&amp;";
            break;
        case U'"':
            out += "&quot;";
            break;
        case U'\t':
        case U'\n':
            out.push_back(static_cast<char>(c));
            break;
        case U'_':
            // Escaping the opening underscore is enough to break the run: a typed _x0041_ is
            // stored as _x005F_x0041_, which a reader turns back into the typed text. The closing
            // underscore starts no run of its own here and stays plain.
            if (escape_run_at(chars, i)) {
                append_code(out, U'_');
            } else {
                out.push_back('_');
            }
            break;
        default:
            // A carriage return would be turned into a line feed by any
            // XML reader, so it travels escaped like the controls.
            if (c < 0x20 || c == 0x7F || c == 0xFFFE || c == 0xFFFF) {
                append_code(out, c);
            } else {
                append_utf8(out, c);
            }
    }
}

}  // namespace

std::string escape_cell_text(const std::string& text) {
    const std::u32string chars = decode_utf8(text);
    std::string out;
    out.reserve(text.size() + 16);
    for (size_t i = 0; i < chars.size(); ++i) append_escaped(out, chars, i);
    return out;
}

// Takes seven pixels a character plus five of padding, then rounds down to a 256th of a character.
// For 10 characters that is 75 pixels, 75 * 256 / 7 = 2742.86, cut to 2742, stored as 10.7109375.
double stored_column_width(double characters) {
    const double pixels = std::round(characters * 7.0) + 5.0;
    return std::floor(pixels * 256.0 / 7.0) / 256.0;
}

// Base 26 without a zero digit, hence the subtraction before each division. For 28, 27 % 26 = 1
// gives B and 27 / 26 = 1 leaves A, so the name is AB; zero or a negative number gives an empty
// string.
std::string column_name(int column) {
    std::string name;
    while (column > 0) {
        const int rest = (column - 1) % 26;
        name.insert(name.begin(), static_cast<char>('A' + rest));
        column = (column - 1) / 26;
    }
    return name;
}

// The inverse of column_name(), in either letter case: AB is 1 * 26 + 2 = 28. Three letters reach
// 18278 (ZZZ), beyond the last column a sheet has, so the caller still has to check the upper
// limit.
int column_number(const std::string& letters) {
    if (letters.empty() || letters.size() > 3) return 0;
    int number = 0;
    for (char ch : letters) {
        char c = ch;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z') return 0;
        number = number * 26 + (c - 'A' + 1);
    }
    return number;
}

namespace {

// Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02. A
// 64-bit value takes at most ten bytes, which put() relies on when it sizes a block.
void put_varint(std::string& out, uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

// Leaves `offset` just past the number. It must start on a number written by put_varint(), since
// the clear top bit of the last byte is what ends the loop.
uint64_t get_varint(const char* in, size_t& offset) {
    uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(in[offset++]);
        value |= static_cast<uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) return value;
    }
}

// Folds the sign into the lowest bit so that small negative numbers stay short as well: 0, -1, 1,
// -2 become 0, 1, 2, 3.
uint64_t zigzag(int64_t v) {
    return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
}

int64_t unzigzag(uint64_t v) {
    return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
}

// Counts the bytes of the XML without keeping them, so the package can be
// told the sheet's size before it is read.
struct CountingOut {
    uint64_t bytes = 0;
    void add(const char* /*data*/, size_t size) { bytes += size; }
    void add(const std::string& data) { bytes += data.size(); }
    size_t written() const { return 0; }  // never a reason to stop early
};

// The other output for produce(), with the same members as CountingOut. Its written() is the
// text's real length, which is what lets add_rows() stop at its budget.
struct StringOut {
    std::string& text;
    void add(const char* data, size_t size) { text.append(data, size); }
    void add(const std::string& data) { text += data; }
    size_t written() const { return text.size(); }
};

template <typename Out>
void add_literal(Out& out, const char* text) {
    out.add(text, std::strlen(text));
}

// The longest int64_t has 20 characters with its sign, so the buffer suffices; to_chars adds no
// terminator, hence the explicit length.
template <typename Out>
void add_number(Out& out, int64_t value) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.add(buffer, static_cast<size_t>(end - buffer));
}

// The same arithmetic as column_name() in fixed buffers. Letters come out last first and are then
// reversed. The buffers hold four letters, and the workbook's highest column, 16384, needs three
// (XFD).
template <typename Out>
void add_column(Out& out, int column) {
    char buffer[4];
    int n = 0;
    while (column > 0) {
        const int rest = (column - 1) % 26;
        buffer[n++] = static_cast<char>('A' + rest);
        column = (column - 1) / 26;
    }
    char name[4];
    for (int i = 0; i < n; ++i) name[i] = buffer[n - 1 - i];
    out.add(name, static_cast<size_t>(n));
}

// Writes nothing without widths, because the schema does not allow an empty <cols>. The map's
// order gives the columns in ascending order.
template <typename Out>
void add_widths(Out& out, const std::map<int, double>& widths) {
    if (widths.empty()) return;
    add_literal(out, "<cols>");
    for (const auto& [column, width] : widths) {
        char buffer[32];
        const int n = std::snprintf(buffer, sizeof buffer, "%.17g", width);
        add_literal(out, "<col min=\"");
        add_number(out, column);
        add_literal(out, "\" max=\"");
        add_number(out, column);
        add_literal(out, "\" width=\"");
        out.add(buffer, static_cast<size_t>(n));
        add_literal(out, "\" customWidth=\"1\"/>");
    }
    add_literal(out, "</cols>");
}

}  // namespace

void SheetWriter::put(int column, int row, Kind kind, int64_t number, const std::string& text) {
    if (cells_ == 0) {
        first_column_ = final_column_ = column;
    } else {
        first_column_ = std::min(first_column_, column);
        final_column_ = std::max(final_column_, column);
        // Writing the same cell again also counts as out of order, because dropping the earlier
        // value is left to order_cells(). Once cleared, the flag stays so.
        if (row < last_row_ || (row == last_row_ && column <= last_column_)) in_order_ = false;
    }
    // Cells in order are the common case: only their position decides the
    // sheet's extent; otherwise it is worked out when the XML is made.
    last_row_ = row;
    last_column_ = column;
    ++cells_;
    // A cell never spans two blocks; a text too long for one gets its own.
    constexpr size_t kBlock = size_t{1} << 20;
    // Upper bound for one packed cell: three varints of up to ten bytes, the kind byte and the
    // text. Checked against the block's spare capacity, it keeps the appends below from
    // reallocating the block.
    const size_t most = 3 * 10 + 1 + text.size();
    if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < most) {
        blocks_.emplace_back();
        blocks_.back().reserve(std::max(kBlock, most));
    }
    std::string& packed = blocks_.back();
    put_varint(packed, static_cast<uint64_t>(row));
    put_varint(packed, static_cast<uint64_t>(column));
    packed.push_back(static_cast<char>(kind));
    if (kind == Kind::text) {
        put_varint(packed, text.size());
        packed += text;
    } else {
        put_varint(packed, zigzag(number));
    }
}

void SheetWriter::put_text(int column, int row, const std::string& text) {
    put(column, row, Kind::text, 0, escape_cell_text(text));
}

void SheetWriter::put_integer(int column, int row, int64_t value) {
    put(column, row, Kind::integer, value, {});
}

// The flag tells the workbook's save to provide a date style, whose index Xml then puts on date
// cells. It stays set even if the date is overwritten later.
void SheetWriter::put_date(int column, int row, int64_t serial) {
    put(column, row, Kind::date, serial, {});
    has_dates_ = true;
}

// Kept by its bits, which the packed form carries like an integer's.
void SheetWriter::put_number(int column, int row, double value) {
    int64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    put(column, row, Kind::real, bits, {});
}

// Must decode fields in the order put() packs them. A text is not copied: the cell points into the
// block.
SheetWriter::Cell SheetWriter::cell_at(uint64_t& place) const {
    const std::string& block = blocks_[static_cast<size_t>(place >> 32)];
    const char* packed = block.data();
    size_t offset = static_cast<size_t>(place & 0xFFFFFFFFu);
    Cell cell{};
    cell.row = static_cast<int32_t>(get_varint(packed, offset));
    cell.column = static_cast<int32_t>(get_varint(packed, offset));
    cell.kind = static_cast<Kind>(packed[offset++]);
    if (cell.kind == Kind::text) {
        cell.text_size = static_cast<size_t>(get_varint(packed, offset));
        cell.text = packed + offset;
        offset += cell.text_size;
    } else {
        cell.number = unzigzag(get_varint(packed, offset));
    }
    // At the end of a block the place moves to offset 0 of the next: after the last cell of block
    // 0 it is 1 << 32. Past the last block this satisfies at_end(). No block is empty, since put()
    // fills a new one at once.
    place = offset < block.size() ? (place & ~uint64_t{0xFFFFFFFFu}) | offset
                                  : ((place >> 32) + 1) << 32;
    return cell;
}

SheetWriter::Xml::Xml(const SheetWriter& sheet, std::string main_ns, std::string rel_ns,
                      int date_style)
    : sheet_(sheet),
      main_ns_(std::move(main_ns)),
      rel_ns_(std::move(rel_ns)),
      date_style_(date_style) {
    // Sorting has to come before the counting pass, because the cell count, the extent and the
    // rows all read order_ for such a sheet.
    if (!sheet_.in_order_) order_cells();
    CountingOut counter;
    while (produce(counter, SIZE_MAX)) {
    }
    size_ = counter.bytes;
    rewind();
}

// Sorted by position, keeping the order of writing among equals so that
// only the last write of a cell is kept.
void SheetWriter::Xml::order_cells() {
    struct Place {
        int32_t row, column;
        uint64_t place;
    };
    std::vector<Place> places;
    places.reserve(sheet_.cells_);
    for (uint64_t place = 0; !sheet_.at_end(place);) {
        const uint64_t at = place;
        const Cell cell = sheet_.cell_at(place);
        places.push_back({cell.row, cell.column, at});
    }
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    order_.reserve(places.size());
    for (size_t i = 0; i < places.size(); ++i) {
        // Equal positions are neighbours after the sort, so a cell followed by its equal is an
        // older write. Of three writes to B2 the first two are dropped.
        const bool overwritten = i + 1 < places.size() && places[i + 1].row == places[i].row &&
                                 places[i + 1].column == places[i].column;
        if (!overwritten) order_.push_back(places[i].place);
    }
}

// Cells written in order hold no duplicates, so the plain count is right; otherwise the
// overwritten ones must not count.
size_t SheetWriter::Xml::cell_count() const {
    return sheet_.in_order_ ? sheet_.cells_ : order_.size();
}

void SheetWriter::Xml::rewind() {
    stage_ = Stage::head;
    next_ = 0;
    open_row_ = 0;
    pending_.clear();
    pending_at_ = 0;
}

size_t SheetWriter::Xml::read(char* buffer, size_t capacity) {
    size_t done = 0;
    while (done < capacity) {
        // A part larger than the caller's buffer stays in pending_, and the next call goes on from
        // pending_at_. A new part is made only when the last is used up.
        if (pending_at_ == pending_.size()) {
            pending_.clear();
            pending_at_ = 0;
            StringOut out{pending_};
            if (!produce(out, 64 * 1024) && pending_.empty()) break;
        }
        const size_t n = std::min(capacity - done, pending_.size() - pending_at_);
        std::memcpy(buffer + done, pending_.data() + pending_at_, n);
        pending_at_ += n;
        done += n;
    }
    return done;
}

// Adds the next part of the XML, about `budget` bytes of it; false once
// everything has been added.
template <typename Out>
bool SheetWriter::Xml::produce(Out& out, size_t budget) {
    switch (stage_) {
        case Stage::head:
            add_head(out);
            // An empty sheet skips the rows stage: add_head() has already written a closed
            // <sheetData/>, and the end tags below would have nothing to close.
            stage_ = cell_count() == 0 ? Stage::tail : Stage::rows;
            return true;
        case Stage::rows:
            if (!add_rows(out, budget)) return true;  // more in the next part
            add_literal(out, "</row></sheetData>");
            stage_ = Stage::tail;
            return true;
        case Stage::tail:
            add_literal(out,
                        "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
                        "header=\"0.3\" footer=\"0.3\"/>");
            // The schema puts the drawing after the page margins.
            if (!sheet_.drawing_.empty()) {
                add_literal(out, "<drawing r:id=\"");
                out.add(sheet_.drawing_);
                add_literal(out, "\"/>");
            }
            add_literal(out, "</worksheet>");
            stage_ = Stage::done;
            return true;
        default:
            return false;
    }
}

// Everything before the first row.
template <typename Out>
void SheetWriter::Xml::add_head(Out& out) const {
    add_literal(out, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
    add_literal(out, "<worksheet xmlns=\"");
    out.add(main_ns_);
    add_literal(out, "\" xmlns:r=\"");
    out.add(rel_ns_);
    // The schema fixes the order: dimension, cols, sheetData, pageMargins.
    add_literal(out, "\"><dimension ref=\"");
    add_extent(out);
    add_literal(out, "\"/>");
    add_widths(out, sheet_.widths_);
    add_literal(out, cell_count() == 0 ? "<sheetData/>" : "<sheetData>");
}

// The range the cells cover, "A1" for none.
template <typename Out>
void SheetWriter::Xml::add_extent(Out& out) const {
    const SheetWriter& s = sheet_;
    if (cell_count() == 0) {
        add_literal(out, "A1");
        return;
    }
    const bool sorted = !s.in_order_;
    // cell_at() moves the place it is given, so it gets local copies here and the reading position
    // is untouched.
    uint64_t first = sorted ? order_.front() : 0;
    const int32_t first_row = s.cell_at(first).row;
    int32_t last_row = s.last_row_;
    // In a sorted sheet last_row_ is merely the row written last. For C5 followed by A2 it holds
    // 2, while the last entry of order_ gives 5 and the range A2:C5.
    if (sorted) {
        uint64_t last = order_.back();
        last_row = s.cell_at(last).row;
    }
    add_column(out, s.first_column_);
    add_number(out, first_row);
    if (cell_count() > 1) {
        add_literal(out, ":");
        add_column(out, s.final_column_);
        add_number(out, last_row);
    }
}

// Adds cells until about `budget` bytes are added; true once the last cell is.
template <typename Out>
bool SheetWriter::Xml::add_rows(Out& out, size_t budget) {
    const SheetWriter& s = sheet_;
    const bool sorted = !s.in_order_;
    const size_t start = out.written();
    while (sorted ? next_ < order_.size() : !s.at_end(next_)) {
        // Tested before a cell is added, so each call adds at least one and a part may pass the
        // budget by one cell.
        if (out.written() - start >= budget) return false;
        uint64_t place = sorted ? order_[next_++] : next_;
        const Cell cell = s.cell_at(place);
        // Here next_ is itself a place, so the position cell_at() moved on to is stored back; in
        // the sorted case it is an index, already advanced.
        if (!sorted) next_ = place;
        // open_row_ outlives the call, so a row may run across two parts. Zero means none is open,
        // as rows count from 1; the last row is closed by produce().
        if (cell.row != open_row_) {
            if (open_row_ != 0) add_literal(out, "</row>");
            add_literal(out, "<row r=\"");
            add_number(out, cell.row);
            add_literal(out, "\">");
            open_row_ = cell.row;
        }
        add_cell(out, cell);
    }
    return true;
}

template <typename Out>
void SheetWriter::Xml::add_cell(Out& out, const Cell& cell) const {
    add_literal(out, "<c r=\"");
    add_column(out, cell.column);
    add_number(out, cell.row);
    switch (cell.kind) {
        case Kind::text:
            add_literal(out, "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">");
            // Already escaped by put_text(), so it goes out as it is; escaping again would turn
            // &amp; into &amp;amp;.
            out.add(cell.text, cell.text_size);
            add_literal(out, "</t></is></c>");
            break;
        case Kind::integer:
            add_literal(out, "\"><v>");
            add_number(out, cell.number);
            add_literal(out, "</v></c>");
            break;
        case Kind::real: {
            double value = 0;
            std::memcpy(&value, &cell.number, sizeof value);
            char buffer[32];
            // to_chars gives the shortest digits that read back as the same double, with a point
            // whatever the locale.
            const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
            add_literal(out, "\"><v>");
            out.add(buffer, static_cast<size_t>(end - buffer));
            add_literal(out, "</v></c>");
            break;
        }
        case Kind::date:
            add_literal(out, "\" s=\"");
            add_number(out, date_style_);
            add_literal(out, "\"><v>");
            add_number(out, cell.number);
            add_literal(out, "</v></c>");
            break;
    }
}

}  // namespace workbook_detail
