#include "workbook/sheet_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "workbook/utf8.h"

namespace workbook_detail {
namespace {

bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Does `text` hold a run shaped like _x0041_ at `i`? Readers would turn it
// into the character it names.
bool escape_run_at(const std::u32string& text, size_t i) {
    if (i + 7 > text.size() || text[i] != U'_' || text[i + 1] != U'x' || text[i + 6] != U'_')
        return false;
    for (size_t k = i + 2; k < i + 6; ++k) {
        if (text[k] > 0x7F || !is_hex(static_cast<char>(text[k]))) return false;
    }
    return true;
}

void append_code(std::string& out, char32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "_x%04X_", static_cast<unsigned>(c));
    out += buffer;
}

void append_number(std::string& out, int64_t value) {
    out += std::to_string(value);
}

}  // namespace

std::string escape_cell_text(const std::string& text) {
    const std::u32string chars = decode_utf8(text);
    std::string out;
    out.reserve(text.size() + 16);
    for (size_t i = 0; i < chars.size(); ++i) {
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
    return out;
}

double stored_column_width(double characters) {
    const double pixels = std::round(characters * 7.0) + 5.0;
    return std::floor(pixels * 256.0 / 7.0) / 256.0;
}

std::string column_name(int column) {
    std::string name;
    while (column > 0) {
        const int rest = (column - 1) % 26;
        name.insert(name.begin(), static_cast<char>('A' + rest));
        column = (column - 1) / 26;
    }
    return name;
}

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

void SheetWriter::put_text(int column, int row, const std::string& text) {
    cells_.push_back({row, column, Kind::text, 0, escape_cell_text(text)});
    settled_ = false;
}

void SheetWriter::put_integer(int column, int row, int64_t value) {
    cells_.push_back({row, column, Kind::integer, value, {}});
    settled_ = false;
}

void SheetWriter::put_date(int column, int row, int64_t serial) {
    cells_.push_back({row, column, Kind::date, serial, {}});
    has_dates_ = true;
    settled_ = false;
}

// Sorting keeps the order of writing among equal positions, so the last
// write of a cell is the one kept.
void SheetWriter::settle() {
    if (settled_) return;
    // Reports write row by row, left to right: then the cells are in order
    // already, and neither a sort nor a second copy is needed.
    const bool in_order =
        std::adjacent_find(cells_.begin(), cells_.end(), [](const Cell& a, const Cell& b) {
            return a.row != b.row ? a.row > b.row : a.column >= b.column;
        }) == cells_.end();
    if (in_order) {
        settled_ = true;
        return;
    }
    std::stable_sort(cells_.begin(), cells_.end(), [](const Cell& a, const Cell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    std::vector<Cell> kept;
    kept.reserve(cells_.size());
    for (auto& cell : cells_) {
        if (!kept.empty() && kept.back().row == cell.row && kept.back().column == cell.column) {
            kept.back() = std::move(cell);
        } else {
            kept.push_back(std::move(cell));
        }
    }
    cells_.swap(kept);
    settled_ = true;
}

std::string SheetWriter::xml(const std::string& main_ns, const std::string& rel_ns,
                             int date_style) {
    settle();
    std::string out;
    size_t estimate = 512;
    for (const auto& cell : cells_) estimate += 40 + cell.text.size();
    out.reserve(estimate);

    out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"";
    out += main_ns;
    out += "\" xmlns:r=\"";
    out += rel_ns;
    out += "\">";

    // The schema fixes the order: dimension, cols, sheetData, pageMargins.
    out += "<dimension ref=\"";
    if (cells_.empty()) {
        out += "A1";
    } else {
        int first_column = cells_.front().column;
        int last_column = first_column;
        for (const auto& cell : cells_) {
            first_column = std::min(first_column, cell.column);
            last_column = std::max(last_column, cell.column);
        }
        out += column_name(first_column) + std::to_string(cells_.front().row);
        if (cells_.size() > 1) {
            out += ':' + column_name(last_column) + std::to_string(cells_.back().row);
        }
    }
    out += "\"/>";

    if (!widths_.empty()) {
        out += "<cols>";
        for (const auto& [column, width] : widths_) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.17g", width);
            out += "<col min=\"" + std::to_string(column) + "\" max=\"" + std::to_string(column) +
                   "\" width=\"" + buffer + "\" customWidth=\"1\"/>";
        }
        out += "</cols>";
    }

    if (cells_.empty()) {
        out += "<sheetData/>";
    } else {
        out += "<sheetData>";
        int32_t open_row = 0;
        for (const auto& cell : cells_) {
            if (cell.row != open_row) {
                if (open_row != 0) out += "</row>";
                out += "<row r=\"";
                append_number(out, cell.row);
                out += "\">";
                open_row = cell.row;
            }
            out += "<c r=\"";
            out += column_name(cell.column);
            append_number(out, cell.row);
            switch (cell.kind) {
                case Kind::text:
                    out += "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">";
                    out += cell.text;
                    out += "</t></is></c>";
                    break;
                case Kind::integer:
                    out += "\"><v>";
                    append_number(out, cell.number);
                    out += "</v></c>";
                    break;
                case Kind::date:
                    out += "\" s=\"";
                    append_number(out, date_style);
                    out += "\"><v>";
                    append_number(out, cell.number);
                    out += "</v></c>";
                    break;
            }
        }
        out += "</row></sheetData>";
    }
    out +=
        "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
        "footer=\"0.3\"/></worksheet>";
    return out;
}

}  // namespace workbook_detail
