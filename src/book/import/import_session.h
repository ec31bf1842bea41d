// The importer as the window "CSVの取り込み" drives it: one statement file,
// read once, previewed for one asset; every guess shown and open to change;
// the ticked rows imported in one action; the choices remembered for the
// next statement of the same asset.
//
//   StatementFile file = read_statement_file(path);            // ImportRefused
//   ImportSession s(store, std::move(file), sisan_id);           // guesses, preview
//   for (const std::string& n : s.notices()) show(n);            // remembered file set aside
//   if (s.problem()) show(*s.problem());                         // e.g. no date column
//   s.set_format(f);  s.set_ticked(i, true);  s.set_booking_for_note(i, b);
//   ImportResult r = s.import_ticked();                          // ActionRefused: busy
//   show(r.summary());
//
// Nothing is written to the book before import_ticked(). The rows are what
// the window lists (a virtual list: rows() by index).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "book/import/import_format.h"
#include "book/import/import_memory.h"
#include "book/import/import_write.h"
#include "book/import/preview_rows.h"
#include "book/import/statement_file.h"

class TallendoSQL;

namespace csv_import {

class ImportSession {
  public:
    // Previews `file` for the asset `sisan_id`, with the choices remembered
    // in the folder of the book. The format is the one remembered for the
    // asset when it fits the file, else the guess from the file. Reads the
    // book for the duplicates: throws ActionRefused when another program
    // holds it too long (as set_asset and set_format may).
    ImportSession(TallendoSQL& store, StatementFile file, int64_t sisan_id,
                  const std::filesystem::path& book_folder = ".");
    // The split records are views of the file's bytes, which the session holds.
    ImportSession(const ImportSession&) = delete;
    ImportSession& operator=(const ImportSession&) = delete;

    // --- what the window shows ---
    const std::filesystem::path& file_path() const { return file_.path; }
    // The file's bytes as read, for guessing the layout again under another
    // encoding or separator (guess_layout).
    std::string_view file_bytes() const { return file_.bytes; }
    int64_t sisan_id() const { return sisan_id_; }
    const ImportFormat& format() const { return format_; }
    // What the file alone suggested, whatever is chosen now.
    const ImportFormat& guessed_format() const { return guessed_; }
    // Whether the format came from the choices remembered for the asset.
    bool format_remembered() const { return format_remembered_; }
    // The columns as the current format names them.
    const std::vector<std::string>& column_names() const { return table_.column_names; }
    // Any record as text (invalid bytes shown as U+FFFD), for choosing the
    // header line among the first ones.
    size_t record_count() const { return table_.csv.record_count(); }
    std::vector<std::string> record_text(size_t record) const;
    // The file's line (from 1) on which a record starts.
    size_t record_line(size_t record) const { return table_.csv.line_of(record); }
    // Why the current format gives no rows, in the program's words; none
    // when it gives rows.
    const std::optional<std::string>& problem() const { return problem_; }
    // A date has a two-digit year: the user must choose its century.
    bool needs_century() const { return needs_century_; }
    const std::vector<PreviewRow>& rows() const { return rows_; }
    size_t ticked_count() const;
    const DefaultBookings& defaults() const { return defaults_; }
    // Notices for the user: the file of remembered choices was set aside, or
    // could not be saved.
    const std::vector<std::string>& notices() const { return notices_; }

    // --- what the user changes; each remakes what follows from it ---
    // Another asset: its remembered choices and its duplicates. Refused
    // (ActionRefused), this and set_format leave the preview as it was.
    void set_asset(int64_t sisan_id);
    // The format: the rows are made again. Choices made for all rows of a
    // note are kept; ticks and single rows' choices start afresh.
    void set_format(const ImportFormat& format);
    // False (nothing changed) for a row that cannot be read or was written.
    bool set_ticked(size_t row, bool ticked);
    // False when the booking does not fit the row: a subcategory of the other
    // kind or no longer listed, a transfer to this asset or to none.
    bool set_booking(size_t row, const Booking& booking);
    // The same for every row with the row's note and direction; how many
    // rows it changed, 0 when the booking does not fit.
    size_t set_booking_for_note(size_t row, const Booking& booking);
    // The default subcategory of a kind for this file (kind_sisyutu or
    // kind_syuunyuu); rows on the default follow it. False when it does not fit.
    bool set_default(int64_t kind, int64_t himoku_id);
    // Whether `booking` may be given to a row of direction `kind`.
    bool booking_fits(int64_t kind, const Booking& booking) const;

    // --- the import ---
    // Writes the ticked rows (write_import), then remembers the format and
    // the notes' bookings for the asset. Throws ActionRefused, with the
    // preview kept as it was, when the book is held by another program or a
    // booked target is gone.
    ImportResult import_ticked();

  private:
    void choose_format();
    void rebuild();
    void assign();
    void mark_card_payments();

    // What a change remakes. A change refused while it reads the book puts
    // it back, so the preview stays as it was (duplicates still marked).
    struct Preview {
        int64_t sisan_id;
        ImportFormat format;
        bool format_remembered;
        StatementTable table;
        std::optional<std::string> problem;
        bool needs_century;
        std::vector<PreviewRow> rows;
        NoteBookings remembered, chosen;
        std::set<size_t> written_records;
    };
    Preview take_preview();
    void put_back(Preview&& p);
    template <class Change>
    void keep_on_refusal(Change&& change);

    TallendoSQL& store_;
    StatementFile file_;
    int64_t sisan_id_;
    ImportMemory memory_;
    ImportFormat guessed_;
    ImportFormat format_;
    bool format_remembered_ = false;
    StatementTable table_;
    std::optional<std::string> problem_;
    bool needs_century_ = false;
    std::vector<PreviewRow> rows_;
    NoteBookings remembered_;  // the asset's, those that still fit the book
    NoteBookings chosen_;      // chosen in this preview for all rows of a note
    DefaultBookings defaults_;
    std::set<size_t> written_records_;
    std::vector<std::string> notices_;
};

}  // namespace csv_import
