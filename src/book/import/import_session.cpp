/*
 * Turns one statement file into preview rows for an asset, lets the user change the guesses, and
 * imports the ticked rows. A change of asset or format runs rebuild(), which makes the rows from
 * the file's bytes again, marks them against the book and gives them bookings; ticks and bookings
 * edit the rows in place. Those two larger changes run inside keep_on_refusal(), which holds the
 * former preview until they succeed. After an import that wrote something, the format and the
 * users' bookings of notes go to ImportMemory for the next statement.
 */
#include "book/import/import_session.h"

#include "book/card_bills.h"
#include "store/TallendoSQL.h"
#include "store/store_caches.h"
#include "store/store_errors.h"

namespace csv_import {

// The order counts: choose_format() starts from guessed_, and rebuild() reads with the format_ it
// sets. The bytes in file_ must stay unchanged from here on, as table_ holds views of them.
ImportSession::ImportSession(TallendoSQL& store, StatementFile file, int64_t sisan_id,
                             const std::filesystem::path& book_folder)
    : store_(store), file_(std::move(file)), sisan_id_(sisan_id), memory_(book_folder) {
    if (memory_.notice()) notices_.push_back(*memory_.notice());
    guessed_ = guess_format(file_.bytes);
    choose_format();
    rebuild();
}

void ImportSession::choose_format() {
    format_ = guessed_;
    format_remembered_ = false;
    const AssetChoices& c = memory_.of(sisan_id_);
    if (c.format) {
        if (const std::optional<ImportFormat> f = fit_remembered(file_.bytes, *c.format)) {
            format_ = *f;
            format_remembered_ = true;
        }
    }
    // Only what still fits the book: a subcategory of the row's kind, an
    // asset other than this one.
    remembered_ = NoteBookings{};
    for (const int64_t kind : {kind_sisyutu, kind_syuunyuu}) {
        for (const auto& [note, booking] : c.notes.of(kind)) {
            if (booking_fits(kind, booking)) remembered_.of(kind)[note] = booking;
        }
    }
}

// Later steps override earlier ones: a card payment is marked after the duplicates, and a row
// already written keeps that state whatever the two found. With a problem the method stops early
// and the preview has no rows.
void ImportSession::rebuild() {
    table_ = read_table(file_.bytes, format_);
    problem_ = format_problem(format_, table_);
    rows_.clear();
    needs_century_ = false;
    if (problem_) return;
    ConvertedRows converted = convert_rows(table_, format_);
    rows_ = std::move(converted.rows);
    needs_century_ = converted.needs_century;
    mark_duplicates(store_, sisan_id_, rows_);
    mark_card_payments();
    // Rows are made anew, so their written state has to be restored from the record numbers;
    // otherwise a change of format after an import could offer the same rows again.
    for (PreviewRow& row : rows_) {
        if (row.state != RowState::unreadable && written_records_.count(row.record) != 0) {
            row.state = RowState::written;
            row.ticked = false;
        }
    }
    assign();
}

// A withdrawal that pays a card's bill is booked as the transfer to the
// card, or, when the book holds that payment, is already in the book; it is
// never an expense unless the user books it so.
void ImportSession::mark_card_payments() {
    std::vector<StatementWithdrawal> withdrawals;
    // Maps a position in withdrawals back to one in rows_, since other rows are skipped. If row 0
    // is income and rows 1 and 2 are expenses, row_of is 1, 2, and a match for withdrawal 1 means
    // row 2.
    std::vector<size_t> row_of;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const PreviewRow& r = rows_[i];
        if (r.state == RowState::unreadable || r.kind != kind_sisyutu) continue;
        withdrawals.push_back({r.date_number(), r.kingaku});
        row_of.push_back(i);
    }
    for (const CardPaymentMatch& m : match_card_payments(store_, sisan_id_, withdrawals)) {
        PreviewRow& row = rows_[row_of[m.withdrawal]];
        if (m.already_paid) {
            row.state = RowState::duplicate;
            row.ticked = false;
            row.reason = "カードの支払いとして記帳済みです。";
        }
        // Set for a payment already in the book too, so that a user who ticks the row after all
        // still gets a transfer.
        row.booking = Booking::transfer(m.card_id);
        row.source = BookingSource::card_payment;
    }
}

// Runs after mark_card_payments(), so a booking the user chose for a note replaces the transfer to
// the card. The choices are set before assign_bookings(), which gets the remembered and default
// bookings.
void ImportSession::assign() {
    for (PreviewRow& row : rows_) {
        if (row.state == RowState::unreadable) continue;
        const auto& chosen = chosen_.of(row.kind);
        const auto it = chosen.find(row.bikou);
        if (it != chosen.end()) {
            row.booking = it->second;
            row.source = BookingSource::chosen;
        }
    }
    assign_bookings(rows_, remembered_, defaults_);
}

std::vector<std::string> ImportSession::record_text(size_t record) const {
    std::vector<std::string> out;
    for (size_t f = 0; f < table_.csv.field_count(record); ++f) {
        out.push_back(decode_for_display(table_.csv.field(record, f), format_.encoding));
    }
    return out;
}

size_t ImportSession::ticked_count() const {
    size_t n = 0;
    for (const PreviewRow& row : rows_) n += row.ticked ? 1 : 0;
    return n;
}

// A transfer fits either direction as long as the asset exists and is not this one; a subcategory
// must also be of the row's kind.
bool ImportSession::booking_fits(int64_t kind, const Booking& booking) const {
    if (booking.is_transfer()) {
        return booking.id != sisan_id_ && StoreCaches(store_).SisanTblDict.count(booking.id) != 0;
    }
    const auto& himoku = StoreCaches(store_).HimokuTblDict;
    const auto it = himoku.find(booking.id);
    return it != himoku.end() && is_subcategory(it->second) && it->second.SyubetuNo == kind;
}

// The big parts are moved, not copied: the change makes them anew.
ImportSession::Preview ImportSession::take_preview() {
    // table_ and rows_ are left empty until rebuild() fills them. The choices and written records
    // are copied because the change still reads them. The moved table stays valid, as its views
    // point into file_, which is not moved.
    return Preview{sisan_id_, format_,         format_remembered_, std::move(table_),
                   problem_,  needs_century_,  std::move(rows_),   remembered_,
                   chosen_,   written_records_};
}

void ImportSession::put_back(Preview&& p) {
    sisan_id_ = p.sisan_id;
    format_ = p.format;
    format_remembered_ = p.format_remembered;
    table_ = std::move(p.table);
    problem_ = std::move(p.problem);
    needs_century_ = p.needs_century;
    rows_ = std::move(p.rows);
    remembered_ = std::move(p.remembered);
    chosen_ = std::move(p.chosen);
    written_records_ = std::move(p.written_records);
}

// The change may alter only what Preview holds, because nothing else is put back. If a change from
// asset 3 to asset 5 is refused while duplicates are looked up, the session shows asset 3 again
// with its rows and ticks.
template <class Change>
void ImportSession::keep_on_refusal(Change&& change) {
    Preview before = take_preview();
    try {
        change();
    } catch (const ActionRefused&) {
        put_back(std::move(before));
        throw;
    }
}

void ImportSession::set_asset(int64_t sisan_id) {
    if (sisan_id == sisan_id_) return;
    keep_on_refusal([&] {
        sisan_id_ = sisan_id;
        // Written records and chosen bookings belong to the former asset. They are cleared before
        // rebuild(), which would otherwise mark rows as written for an asset that never received
        // them.
        written_records_.clear();
        chosen_ = NoteBookings{};
        choose_format();
        rebuild();
    });
}

void ImportSession::set_format(const ImportFormat& format) {
    keep_on_refusal([&] {
        format_ = format;
        rebuild();
    });
}

bool ImportSession::set_ticked(size_t row, bool ticked) {
    PreviewRow& r = rows_.at(row);
    if (r.state == RowState::unreadable || r.state == RowState::written) return false;
    r.ticked = ticked;
    return true;
}

bool ImportSession::set_booking(size_t row, const Booking& booking) {
    PreviewRow& r = rows_.at(row);
    if (r.state == RowState::unreadable || r.state == RowState::written ||
        !booking_fits(r.kind, booking)) {
        return false;
    }
    r.booking = booking;
    r.source = BookingSource::chosen;
    return true;
}

size_t ImportSession::set_booking_for_note(size_t row, const Booking& booking) {
    const PreviewRow& r = rows_.at(row);
    if (r.state == RowState::unreadable || !booking_fits(r.kind, booking)) return 0;
    const int64_t kind = r.kind;
    const std::string note = r.bikou;
    // Kept apart from the rows, so that assign() can apply it again after a change of format.
    // set_booking() stores nothing here, which is why a single row's choice is lost then.
    chosen_.of(kind)[note] = booking;
    size_t changed = 0;
    for (PreviewRow& other : rows_) {
        if (other.state == RowState::unreadable || other.state == RowState::written ||
            other.kind != kind || other.bikou != note) {
            continue;
        }
        other.booking = booking;
        other.source = BookingSource::chosen;
        ++changed;
    }
    return changed;
}

bool ImportSession::set_default(int64_t kind, int64_t himoku_id) {
    if (!booking_fits(kind, Booking::subcategory(himoku_id))) return false;
    (kind == kind_syuunyuu ? defaults_.income : defaults_.expense) = himoku_id;
    // Only the bookings are assigned again; without a rebuild() the user's ticks stay.
    assign_bookings(rows_, remembered_, defaults_);
    return true;
}

ImportResult ImportSession::import_ticked() {
    // Collected before the write, so that the loop below sees just this import's rows; their state
    // afterwards tells which were written.
    std::vector<size_t> ticked;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].ticked) ticked.push_back(i);
    }
    ImportResult result = write_import(store_, sisan_id_, rows_);
    if (result.written == 0) return result;

    // Starts from a copy of the stored choices, so notes absent from this statement keep their
    // bookings. If two written rows share a note and kind, the later row's booking is the one
    // kept.
    AssetChoices choices = memory_.of(sisan_id_);
    choices.format = remembered_format(format_, table_);
    for (size_t i : ticked) {
        const PreviewRow& row = rows_[i];
        if (row.state != RowState::written) continue;
        written_records_.insert(row.record);
        // A note's booking is remembered when it was not merely the default.
        if (row.source == BookingSource::remembered || row.source == BookingSource::chosen) {
            // A booking from a card payment is not stored either; mark_card_payments() looks for
            // the match anew in each preview.
            choices.notes.of(row.kind)[row.bikou] = row.booking;
        }
    }
    memory_.set(sisan_id_, std::move(choices));
    // The rows are in the book by now, so a failed save gives a notice and does not undo the
    // import. The list gets its copy before the text is moved into the result.
    if (std::optional<std::string> notice = memory_.save()) {
        notices_.push_back(*notice);
        result.notice = std::move(notice);
    }
    return result;
}

}  // namespace csv_import
