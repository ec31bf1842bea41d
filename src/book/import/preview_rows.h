// The rows of the preview: each record of the statement turned into a date,
// a direction (expense or income), an amount, a note and the booking it will
// get, with its state: to import, looks like a duplicate, or cannot be read
// (with the reason, naming the column and the value).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "book/import/import_format.h"
#include "store/TallendoCommons.h"
#include "text/entry_date.h"

class TallendoSQL;

namespace csv_import {

enum class RowState {
    to_import,    // ticked at first
    duplicate,    // unticked at first; the user may tick it
    not_counted,  // the file leaves it out of its sums (計算対象 0): unticked at first, as a
                  // duplicate
    unreadable,   // never imported; `reason` says why
    written,      // written by this preview's import; not written again
};

// Where a row is booked: a subcategory of its kind, or a transfer with
// another asset (out of this asset for an expense, into it for an income).
struct Booking {
    enum class Target { subcategory, transfer };
    Target target = Target::subcategory;
    int64_t id = 0;  // Himoku.Id of the subcategory, or Sisan.Id of the other asset

    static Booking subcategory(int64_t himoku_id) { return {Target::subcategory, himoku_id}; }
    static Booking transfer(int64_t sisan_id) { return {Target::transfer, sisan_id}; }
    bool is_transfer() const { return target == Target::transfer; }
    bool operator==(const Booking& o) const { return target == o.target && id == o.id; }
    bool operator!=(const Booking& o) const { return !(*this == o); }
};

// Where a row's booking came from.
enum class BookingSource {
    default_of_kind,  // the file's default for expenses or income
    remembered,       // an earlier import booked the same note so
    chosen,           // the user chose it in this preview
    card_payment,     // the withdrawal is a card bill's payment, to the card
};

struct PreviewRow {
    size_t record = 0;  // the record in the file (from 0)
    size_t line = 0;    // the file's line it starts on (from 1)
    RowState state = RowState::to_import;
    std::string reason;  // unreadable, duplicate or not counted: why, in the program's words
    bool ticked = false;
    int nen = 0, tuki = 0, hi = 0;
    int64_t kind = kind_sisyutu;  // the direction: kind_sisyutu or kind_syuunyuu
    int64_t kingaku = 0;
    std::string bikou;  // the note exactly as in the file, decoded to UTF-8
    Booking booking;
    BookingSource source = BookingSource::default_of_kind;

    // The kind of the entry written for this row on the imported asset: 1 or
    // 2 for a subcategory, 3 (out) or 4 (in) for a transfer.
    int64_t entry_kind() const {
        if (!booking.is_transfer()) return kind;
        return kind == kind_sisyutu ? kind_idou_sisyutu : kind_idou_syuunyuu;
    }
    int64_t date_number() const { return ::date_number(nen, tuki, hi); }
    // What the balance of the asset gains from the row (negative: it loses).
    int64_t effect() const { return kind == kind_syuunyuu ? kingaku : -kingaku; }
};

struct ConvertedRows {
    std::vector<PreviewRow> rows;  // every record after the header that is not blank
    bool needs_century = false;    // a date had a two-digit year and no century was chosen
};

// The rows of the table as `format` reads them, each to import or unreadable;
// duplicates and bookings are marked afterwards. `format` must have no
// format_problem.
ConvertedRows convert_rows(const StatementTable& table, const ImportFormat& format);

// Counts the book's entries against the file's rows, then marks duplicates:
// of the rows with the same date, balance effect and note, the first as
// many as the book holds are already in the book, the next is to import,
// and any more repeat an earlier line of the file.
class DuplicateCount {
  public:
    // Keeps views of the rows' notes: `rows` must stay as they are (not
    // moved or changed) until mark().
    explicit DuplicateCount(const std::vector<PreviewRow>& rows);
    // One entry of the asset as the book holds it; `syubetu_no` any of 1 to 4.
    void add_book_entry(int64_t date_number, int64_t syubetu_no, int64_t kingaku,
                        std::string_view bikou);
    // Marks the rows given to the constructor (unreadable ones stay so).
    void mark(std::vector<PreviewRow>& rows) const;
    // The first and last date of the readable rows; none when there are none.
    bool date_range(int64_t& first, int64_t& last) const;

  private:
    struct Key {
        int64_t date;
        int64_t effect;
        std::string_view note;
        bool operator==(const Key& o) const {
            return date == o.date && effect == o.effect && note == o.note;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    static constexpr uint32_t kNoSlot = UINT32_MAX;
    std::unordered_map<Key, uint32_t, KeyHash> slot_of_;  // each distinct key's slot
    std::vector<size_t> in_book_;                         // by slot
    std::vector<uint32_t> row_slot_;                      // by row; kNoSlot: not compared
    int64_t first_ = 0, last_ = 0;
};

// The duplicates against the asset's entries in the book: one statement over
// the entries between the file's first and last date.
void mark_duplicates(TallendoSQL& store, int64_t sisan_id, std::vector<PreviewRow>& rows);

// The notes an earlier import booked, per direction, for one asset.
struct NoteBookings {
    std::unordered_map<std::string, Booking> expense;
    std::unordered_map<std::string, Booking> income;
    const std::unordered_map<std::string, Booking>& of(int64_t kind) const {
        return kind == kind_syuunyuu ? income : expense;
    }
    std::unordered_map<std::string, Booking>& of(int64_t kind) {
        return kind == kind_syuunyuu ? income : expense;
    }
};

// The file's defaults: at first the fixed その他 of each kind.
struct DefaultBookings {
    int64_t expense = sonota_sisyutu_koumoku;
    int64_t income = sonota_syuunyuu_koumoku;
    int64_t of(int64_t kind) const { return kind == kind_syuunyuu ? income : expense; }
};

// Gives each readable row whose booking was not chosen by the user the
// remembered booking of its note, else the default of its kind.
void assign_bookings(std::vector<PreviewRow>& rows, const NoteBookings& remembered,
                     const DefaultBookings& defaults);

}  // namespace csv_import
