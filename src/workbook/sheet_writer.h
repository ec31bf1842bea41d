// The cells and column widths of one appended worksheet, and its XML.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace workbook_detail {

// Text as it must appear inside <t>: XML-escaped, characters XML cannot carry
// written as _xHHHH_, and a literal _xHHHH_ run protected so it reads back as typed.
std::string escape_cell_text(const std::string& text);

// The width spreadsheet programs store for a width typed in characters, so a
// saved sheet looks as if the user had set it by hand.
double stored_column_width(double characters);

// 1 → "A", 27 → "AA"; 0 for letters that name no column.
std::string column_name(int column);
int column_number(const std::string& letters);

class SheetWriter {
  public:
    void set_width(int column, double width) { widths_[column] = stored_column_width(width); }
    void put_text(int column, int row, const std::string& text);
    void put_integer(int column, int row, int64_t value);
    void put_date(int column, int row, int64_t serial);
    bool has_dates() const { return has_dates_; }

    // Streams the worksheet into a string, rows and cells in order whatever
    // the order of writing; a cell written twice keeps its last value.
    std::string xml(const std::string& main_ns, const std::string& rel_ns, int date_style);

  private:
    enum class Kind : uint8_t { text, integer, date };
    struct Cell {
        int32_t row;
        int32_t column;
        Kind kind;
        int64_t number;
        std::string text;  // already escaped
    };
    void settle();

    std::vector<Cell> cells_;
    bool settled_ = true;
    bool has_dates_ = false;
    std::map<int, double> widths_;
};

}  // namespace workbook_detail
