// The cells and column widths of one appended worksheet, and its XML.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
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

// Cells are kept packed (a few bytes for a number, the escaped bytes of a
// text) rather than as XML, and the sheet's XML is produced piece by piece
// while the package is written: a ledger of a hundred thousand rows never
// exists whole in memory.
class SheetWriter {
    struct Cell;  // a decoded cell, declared with the packed ones below

  public:
    void set_width(int column, double width) { widths_[column] = stored_column_width(width); }
    void put_text(int column, int row, const std::string& text);
    void put_integer(int column, int row, int64_t value);
    void put_date(int column, int row, int64_t serial);
    void put_number(int column, int row, double value);
    bool has_dates() const { return has_dates_; }
    // The relationship that leads from the sheet to its drawing; none when empty.
    void set_drawing(std::string relationship_id) { drawing_ = std::move(relationship_id); }

    // The worksheet's XML, read in pieces: rows and cells in order whatever
    // the order of writing; a cell written twice keeps its last value.
    class Xml {
      public:
        Xml(const SheetWriter& sheet, std::string main_ns, std::string rel_ns, int date_style);
        uint64_t size() const { return size_; }
        void rewind();
        // Fills `buffer` with up to `capacity` bytes; 0 at the end.
        size_t read(char* buffer, size_t capacity);

      private:
        enum class Stage : uint8_t { head, rows, tail, done };

        void order_cells();
        size_t cell_count() const;
        template <typename Out>
        bool produce(Out& out, size_t budget);
        template <typename Out>
        void add_head(Out& out) const;
        template <typename Out>
        void add_extent(Out& out) const;
        template <typename Out>
        bool add_rows(Out& out, size_t budget);
        template <typename Out>
        void add_cell(Out& out, const Cell& cell) const;

        const SheetWriter& sheet_;
        std::string main_ns_, rel_ns_;
        int date_style_;
        std::vector<uint64_t> order_;  // cell places in sheet order, when written out of it
        uint64_t size_ = 0;
        Stage stage_ = Stage::head;
        uint64_t next_ = 0;  // the next cell: a place, or an index into order_
        int32_t open_row_ = 0;
        std::string pending_;
        size_t pending_at_ = 0;
    };

  private:
    enum class Kind : uint8_t { text, integer, date, real };
    struct Cell {
        int32_t row;
        int32_t column;
        Kind kind;
        int64_t number;
        const char* text;
        size_t text_size;
    };
    void put(int column, int row, Kind kind, int64_t number, const std::string& text);
    // A place is a block's index (high half) and an offset in it. Decodes
    // the cell there and moves `place` to the next one.
    Cell cell_at(uint64_t& place) const;
    bool at_end(uint64_t place) const { return (place >> 32) >= blocks_.size(); }

    // Blocks of a fixed size rather than one growing text: no copy of
    // everything at each growth, and little unused room at the end.
    std::vector<std::string> blocks_;
    size_t cells_ = 0;
    bool in_order_ = true;
    int32_t last_row_ = 0, last_column_ = 0;
    int32_t first_column_ = 0, final_column_ = 0;
    bool has_dates_ = false;
    std::map<int, double> widths_;
    std::string drawing_;
};

}  // namespace workbook_detail
