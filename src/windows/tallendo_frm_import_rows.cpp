// The rows of the preview: their cells as the virtual list asks for them,
// their ticks, and the booking of the chosen row or of all rows of its note.
#include "text/entry_date.h"
#include "text/text_rules.h"
#include "ui_support/amount_text.h"
#include "ui_support/wx_text.h"
#include "windows/tallendo_frm_import.h"

using namespace csv_import;

namespace {

// The values are the column positions that the window's constructor inserts, starting at 0, so
// both orders have to change together.
enum Column {
    col_tick,
    col_line,
    col_date,
    col_kind,
    col_amount,
    col_note,
    col_booking,
    col_state
};

wxString state_text(const PreviewRow& r) {
    switch (r.state) {
        case RowState::to_import:
            return u8("新しい行");
        case RowState::duplicate:
            return u8("重複の疑い: ") + to_wx(r.reason);
        case RowState::not_counted:
            return u8("集計しない行: ") + to_wx(r.reason);
        case RowState::unreadable:
            return u8("読めない行: ") + to_wx(r.reason);
        case RowState::written:
            // A written row leaves the switch for the text at the end. There is no default label,
            // which lets a compiler warn when a new state has no case.
            break;
    }
    return u8("取り込み済み");
}

wxString tick_text(const PreviewRow& r) {
    // An unreadable row gets no tick box at all and a written one gets a fixed mark, whatever
    // r.ticked says.
    if (r.state == RowState::unreadable) return wxEmptyString;
    if (r.state == RowState::written) return u8("済");
    return u8(r.ticked ? "☑" : "☐");
}

// Decides whether the booking widgets can be used for a row. Rows suspected as duplicates and rows
// not counted pass, so the user can still book them.
bool may_change(const PreviewRow& r) {
    return r.state != RowState::unreadable && r.state != RowState::written;
}

}  // namespace

wxString TallendofrmImport::row_cell_text(long row, long column) const {
    // An index outside the session's rows gives an empty cell, so the list may ask while there is
    // no session or fewer rows than before.
    if (!session_ || row < 0 || static_cast<size_t>(row) >= session_->rows().size()) return {};
    const PreviewRow& r = session_->rows()[row];
    if (column == col_tick) return tick_text(r);
    if (column == col_line) return wxString::Format("%zu", r.line);
    if (column == col_state) return state_text(r);
    // The tick, line and state columns were answered above. The remaining cells stay empty for an
    // unreadable row, because its date, amount and other values are not to be shown.
    if (r.state == RowState::unreadable) return {};
    switch (column) {
        case col_date:
            return to_wx(hizuke_text(r.nen, r.tuki, r.hi));
        case col_kind:
            return u8(r.kind == kind_syuunyuu ? "収入" : "支出");
        case col_amount:
            return format_amount(r.kingaku);
        case col_note:
            return to_wx(r.bikou);
        case col_booking:
            return booking_text(r);
        default:
            return {};
    }
}

// The pointer refers to a member array, so the window keeps ownership and the attribute outlives
// the call. For example, row 3 in the written state gets row_attrs_[2][1]. A null pointer means no
// special look.
wxItemAttr* TallendofrmImport::row_attr(long row) {
    if (!session_ || row < 0 || static_cast<size_t>(row) >= session_->rows().size()) return nullptr;
    const RowState state = session_->rows()[row].state;
    const int style = state == RowState::unreadable ? 1 : state == RowState::written ? 2 : 0;
    return &row_attrs_[style][row % 2];
}

// The booking's id belongs to an asset for a transfer and to a subcategory otherwise, so the kind
// of booking must be tested before the lookup. A card payment is worded first, ahead of the
// direction. An id missing from the map gives an empty name.
wxString TallendofrmImport::booking_text(const PreviewRow& row) const {
    if (row.booking.is_transfer()) {
        const auto it = sisan_names_.find(row.booking.id);
        const wxString name = it == sisan_names_.end() ? wxString() : to_wx(it->second);
        if (row.source == BookingSource::card_payment)
            return u8("カードの支払い（") + name + u8("）");
        return row.kind == kind_sisyutu ? u8("移動出金（") + name + u8("へ）")
                                        : u8("移動入金（") + name + u8("から）");
    }
    const auto it = koumoku_names_.find(row.booking.id);
    return it == koumoku_names_.end() ? wxString() : to_wx(it->second);
}

void TallendofrmImport::toggle_tick(long row) {
    if (!session_ || row < 0 || static_cast<size_t>(row) >= session_->rows().size()) return;
    // When the session refuses the change, nothing is redrawn. After an accepted one, show_session
    // brings the count and the import button up to date as well.
    if (!session_->set_ticked(row, !session_->rows()[row].ticked)) return;
    tbl_import_rows->RefreshItem(row);
    show_session();
}

long TallendofrmImport::chosen_row() const {
    // Starting from -1 makes the search begin at the first row. The result is -1 when nothing is
    // selected, and callers test for that.
    return tbl_import_rows->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

void TallendofrmImport::tbl_import_rowsOnListItemSelected(wxListEvent& /*event*/) {
    fill_row_bookings();
}

// Space ticks the chosen row, or takes the tick off, as in a list of tick boxes.
void TallendofrmImport::tbl_import_rowsOnListKeyDown(wxListEvent& event) {
    if (event.GetKeyCode() != WXK_SPACE) {
        // Passes the other keys on, so that moving through the list with the arrow keys still
        // works.
        event.Skip();
        return;
    }
    // Falls back on the selected row when the event carries no row of its own.
    toggle_tick(event.GetIndex() >= 0 ? event.GetIndex() : chosen_row());
}

void TallendofrmImport::tbl_import_rowsOnLeftDown(wxMouseEvent& event) {
    event.Skip();  // the row is selected as usual
    int flags = 0;
    const long row = tbl_import_rows->HitTest(event.GetPosition(), flags);
    // Column widths count from the left edge of the content, not of the visible part, so the
    // scroll offset has to be added. With the list scrolled 100 pixels to the right, a click at 20
    // is really at 120, beyond a tick column 44 wide, and must not change the tick.
    const int x = tbl_import_rows->CalcUnscrolledPosition(event.GetPosition()).x;
    if (row != wxNOT_FOUND && x < tbl_import_rows->GetColumnWidth(col_tick)) toggle_tick(row);
}

// The chosen row's choices: the subcategories of its kind, then a transfer
// with each other asset.
void TallendofrmImport::fill_row_bookings() {
    // The choices are cleared before the row is tested, so an unusable row leaves no old booking
    // behind for chosen_booking to return.
    row_bookings_.clear();
    cmb_row_booking->Clear();
    cmb_row_booking->SetValue(wxEmptyString);
    const long row = chosen_row();
    const bool usable = session_ && row >= 0 &&
                        static_cast<size_t>(row) < session_->rows().size() &&
                        may_change(session_->rows()[row]);
    for (wxWindow* w :
         std::initializer_list<wxWindow*>{cmb_row_booking, btn_book_row, btn_book_note})
        w->Enable(usable);
    if (!usable) return;
    const PreviewRow& r = session_->rows()[row];
    for (int64_t id : r.kind == kind_syuunyuu ? syuunyuu_ids_ : sisyutu_ids_)
        row_bookings_.push_back(Booking::subcategory(id));
    for (int64_t id : sisan_ids_) {
        // Leaves out the session's own asset, since a transfer needs another one. The order of
        // these pushes is the order of the items in the box.
        if (id != session_->sisan_id()) row_bookings_.push_back(Booking::transfer(id));
    }
    wxArrayString texts;
    int current = wxNOT_FOUND;
    for (size_t i = 0; i < row_bookings_.size(); ++i) {
        // A copy of the row with another booking lets booking_text word every choice just as the
        // list would. The kind is kept, so transfers read as outgoing or incoming to suit this
        // row.
        PreviewRow shown = r;
        shown.booking = row_bookings_[i];
        texts.Add(booking_text(shown));
        if (row_bookings_[i] == r.booking) current = static_cast<int>(i);
    }
    cmb_row_booking->Set(texts);
    // If the row's present booking is not among the choices, current is still wxNOT_FOUND and
    // nothing is selected. The booking buttons then do nothing until the user picks one.
    cmb_row_booking->SetSelection(current);
}

std::optional<Booking> TallendofrmImport::chosen_booking() const {
    const int i = cmb_row_booking->GetSelection();
    if (i < 0 || static_cast<size_t>(i) >= row_bookings_.size()) return std::nullopt;
    return row_bookings_[i];
}

// The booking is held as a copy, because show_session refills row_bookings_ through
// fill_row_bookings.
void TallendofrmImport::btn_book_rowOnButtonClick(wxCommandEvent& /*event*/) {
    const std::optional<Booking> booking = chosen_booking();
    if (!session_ || !booking || chosen_row() < 0) return;
    session_->set_booking(chosen_row(), *booking);
    show_session();
}

void TallendofrmImport::btn_book_noteOnButtonClick(wxCommandEvent& /*event*/) {
    const std::optional<Booking> booking = chosen_booking();
    if (!session_ || !booking || chosen_row() < 0) return;
    // Differs from the single-row button only in this call: the chosen row tells the session which
    // note is meant, and the session applies the booking to the rows of that note.
    session_->set_booking_for_note(chosen_row(), *booking);
    show_session();
}
