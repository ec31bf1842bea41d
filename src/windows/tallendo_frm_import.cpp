/*
 * Loads a CSV statement file, previews it for one asset through an import session, and imports the
 * ticked rows into the book. A file read before an asset is chosen waits in waiting_file_; once
 * both are there, start_session builds the session from them and empties waiting_file_. Later
 * changes of asset, format or defaults go to that session, and show_session then redraws the
 * widgets from it. Notices come after the redraw, and notices_shown_ keeps one from being shown
 * twice. The lists of ids run parallel to the combo boxes, so a box position can be turned into an
 * id.
 */
#include "windows/tallendo_frm_import.h"

#include <wx/filedlg.h>

#include <algorithm>
#include <filesystem>

#include "book/asset_balances.h"
#include "book/category_tree.h"
#include "ui_support/amount_text.h"
#include "ui_support/boxes.h"
#include "ui_support/wx_text.h"

namespace {

const char* const kCaption = "CSVの取り込み";

}  // namespace

TallendofrmImport::TallendofrmImport(wxWindow* parent, BookWindowHost& host)
    : SecondaryWindow(parent, host, Closing::redraws_main), import_tallendosql(host.book()) {
    // The order here must match the Column values in the rows' file, since the list passes the
    // column's position to row_cell_text. A new column needs a heading, a width, the loop bound
    // and an enum value. Position 4, the amount, is the one aligned right.
    const char* const headings[] = {"取込", "行", "日付", "種別", "金額", "摘要", "計上先", "状態"};
    const int widths[] = {44, 44, 96, 52, 96, 220, 200, 640};
    for (int c = 0; c < 8; ++c) {
        tbl_import_rows->InsertColumn(c, u8(headings[c]),
                                      c == 4 ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT, widths[c]);
    }
    tbl_import_rows->SetTextSource(
        [this](long row, long column) { return row_cell_text(row, column); });
    tbl_import_rows->SetAttrSource([this](long row) { return row_attr(row); });
    // The first index is the style picked in row_attr, the second is the row number modulo 2.
    // Style 0 gets a background only and keeps the list's own text colour.
    for (int parity = 0; parity < 2; ++parity) {
        const wxColour background(list_row_colour_name(parity));
        for (int style = 0; style < 3; ++style)
            row_attrs_[style][parity].SetBackgroundColour(background);
    }
    for (int parity = 0; parity < 2; ++parity) {
        row_attrs_[1][parity].SetTextColour(wxColour(170, 0, 0));      // cannot be read
        row_attrs_[2][parity].SetTextColour(wxColour(120, 120, 120));  // written already
    }

    wxBusyCursor busy;
    fill_assets();
    fill_defaults();
    // No session exists yet, so this takes the empty branch: the format boxes and the import
    // button are disabled and the label asks for a file and an asset.
    show_session();
}

TallendofrmImport::~TallendofrmImport() = default;

// Ids are added in the same order as the names in the box, which lets chosen_sisan use the
// selected position as an index. The map serves booking_text, which has only the id of the other
// asset.
void TallendofrmImport::fill_assets() {
    wxArrayString names;
    for (const rcdSisan& s : read_asset_balances(import_tallendosql).assets) {
        sisan_ids_.push_back(s.Id);
        sisan_names_[s.Id] = s.Namae;
        names.Add(to_wx(s.Namae));
    }
    cmb_import_sisan->Set(names);
}

void TallendofrmImport::fill_defaults() {
    // Fills one box and its id list in step. Names of both kinds go into the one map
    // koumoku_names_, so booking_text can look up a subcategory without knowing its kind.
    auto fill = [this](wxComboBox* combo, const std::vector<rcdHimoku>& koumoku,
                       std::vector<int64_t>& ids) {
        wxArrayString names;
        for (const rcdHimoku& k : koumoku) {
            ids.push_back(k.Id);
            koumoku_names_[k.Id] = k.Namae;
            names.Add(to_wx(k.Namae));
        }
        combo->Set(names);
    };
    const CategoryTree tree = CategoryTree::read(import_tallendosql);
    fill(cmb_default_sisyutu, tree.subcategories_of_kind(kind_sisyutu), sisyutu_ids_);
    fill(cmb_default_syuunyuu, tree.subcategories_of_kind(kind_syuunyuu), syuunyuu_ids_);
}

std::optional<int64_t> TallendofrmImport::chosen_sisan() const {
    const int i = cmb_import_sisan->GetSelection();
    if (i < 0 || static_cast<size_t>(i) >= sisan_ids_.size()) return std::nullopt;
    return sisan_ids_[i];
}

std::optional<wxString> TallendofrmImport::choose_file() {
    wxFileDialog dialog(this, u8("取り込むCSVファイル"), wxEmptyString, wxEmptyString,
                        u8("CSVファイル (*.csv)|*.csv;*.CSV|すべてのファイル (*)|*"),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK || dialog.GetPath().empty()) return std::nullopt;
    return dialog.GetPath();
}

void TallendofrmImport::btn_import_fileOnButtonClick(wxCommandEvent& /*event*/) {
    if (const std::optional<wxString> path = choose_file()) open_file(*path);
}

void TallendofrmImport::open_file(const wxString& path) {
    try {
        wxBusyCursor busy;
        // When reading throws, the assignment does not happen: waiting_file_ and session_ keep
        // what they held, and the handler leaves before the path box is changed.
        waiting_file_ = csv_import::read_statement_file(
            std::filesystem::path(static_cast<const char*>(path.fn_str())));
    } catch (const csv_import::ImportRefused& refused) {
        // The preview of the file before, if any, stays.
        notice(refused.message, refused.caption);
        return;
    }
    // ChangeValue sets the text without sending a text event, unlike SetValue. Moving the
    // insertion point to the end brings the file name into view when the path is longer than the
    // box.
    txt_import_file->ChangeValue(path);
    txt_import_file->SetInsertionPointEnd();
    start_session();
}

// A preview needs the file and the asset; the session replaces the one
// before only once the book was read for it.
void TallendofrmImport::start_session() {
    // The new session is built in a local pointer and moved into session_ only on success. If the
    // operation fails, the old preview stays and waiting_file_ is kept, so choosing an asset again
    // makes another attempt. The notice count restarts at 0 because the new session has its own
    // list.
    const std::optional<int64_t> sisan = chosen_sisan();
    if (waiting_file_ && sisan) {
        std::unique_ptr<csv_import::ImportSession> made;
        const bool read = run_book_operation([&] {
            made = std::make_unique<csv_import::ImportSession>(import_tallendosql, *waiting_file_,
                                                               *sisan, ".");
        });
        if (read) {
            session_ = std::move(made);
            waiting_file_.reset();
            notices_shown_ = 0;
        }
    }
    show_session();
    show_new_notices();
}

void TallendofrmImport::cmb_import_sisanOnCombobox(wxCommandEvent& /*event*/) {
    const std::optional<int64_t> sisan = chosen_sisan();
    // A session without a waiting file only changes its asset, which spares reading the file
    // again. A waiting file is newer than the session, so it needs a new session from
    // start_session instead.
    if (session_ && sisan && !waiting_file_) {
        run_book_operation([&] { session_->set_asset(*sisan); });
        show_session();
        show_new_notices();
        return;
    }
    start_session();
}

void TallendofrmImport::cmb_formatOnCombobox(wxCommandEvent& event) {
    if (!session_) return;
    // The box that sent the event is passed along because a change of encoding or separator has
    // the layout guessed again, while the other boxes are taken as they stand.
    const csv_import::ImportFormat format = read_format_form(event.GetEventObject());
    run_book_operation([&] { session_->set_format(format); });
    show_session();
}

void TallendofrmImport::cmb_defaultOnCombobox(wxCommandEvent& event) {
    if (!session_) return;
    // Both default boxes share this handler. The sender decides the kind, and with it which id
    // list the position refers to.
    const bool income = event.GetEventObject() == cmb_default_syuunyuu;
    const std::vector<int64_t>& ids = income ? syuunyuu_ids_ : sisyutu_ids_;
    const int i = (income ? cmb_default_syuunyuu : cmb_default_sisyutu)->GetSelection();
    if (i >= 0 && static_cast<size_t>(i) < ids.size()) {
        session_->set_default(income ? kind_syuunyuu : kind_sisyutu, ids[i]);
    }
    // Also runs when no valid position was selected, which puts the box back to the default the
    // session holds.
    show_session();
}

void TallendofrmImport::btn_importOnButtonClick(wxCommandEvent& /*event*/) {
    if (!session_ || session_->ticked_count() == 0) {
        notice("取り込む行がありません。取り込む行にチェックを付けてください。", kCaption);
        return;
    }
    // Stays empty when the operation fails before giving a result, and the summary is then left
    // out. The redraw and the new notices follow in either case.
    std::optional<csv_import::ImportResult> result;
    run_book_operation([&] { result = session_->import_ticked(); });
    show_session();
    if (result) notice(result->summary(), kCaption);
    show_new_notices();
}

// Can be called after any change, since it takes its state from the session and not from what
// changed. Without a session it empties and disables the widgets. With one, the format comes first
// and the bookings of the selected row come last, after the row count is set.
void TallendofrmImport::show_session() {
    if (!session_) {
        enable_format(false);
        cmb_default_sisyutu->Disable();
        cmb_default_syuunyuu->Disable();
        tbl_import_rows->SetItemCount(0);
        lbl_import_state->SetLabel(u8(waiting_file_ ? "取り込む資産を選んでください。"
                                                    : "取り込むファイルと資産を選んでください。"));
        lbl_import_count->SetLabel(wxEmptyString);
        btn_import->Disable();
        fill_row_bookings();
        Layout();
        return;
    }
    show_format();
    const int asset = static_cast<int>(
        std::find(sisan_ids_.begin(), sisan_ids_.end(), session_->sisan_id()) - sisan_ids_.begin());
    cmb_import_sisan->SetSelection(asset);
    lbl_import_state->SetLabel(to_wx(session_state_text()));
    const size_t count = session_->rows().size();
    // A selection past the new end is removed while the list still has its old length. For
    // example, with row 30 selected and only 12 rows after a new reading, 30 >= 12 clears it. No
    // selection is -1 and never passes the test.
    if (chosen_row() >= static_cast<long>(count)) {
        tbl_import_rows->SetItemState(chosen_row(), 0, wxLIST_STATE_SELECTED);
    }
    tbl_import_rows->SetItemCount(static_cast<long>(count));
    tbl_import_rows->Refresh();
    lbl_import_count->SetLabel(wxString::Format(
        u8("%s 行のうち %s 行を取り込みます"), format_amount(static_cast<int64_t>(count)),
        format_amount(static_cast<int64_t>(session_->ticked_count()))));
    btn_import->Enable(session_->ticked_count() > 0);
    show_defaults();
    fill_row_bookings();
    pnl_import->Layout();
}

// The order is a ranking: a problem hides everything else, a missing century comes before the
// remark on where the format came from, and the guessed format is what remains.
std::string TallendofrmImport::session_state_text() const {
    if (session_->problem()) return *session_->problem();
    if (session_->needs_century()) {
        return "2桁の年の日付があります。「2桁の年」で何年代かを選んでください。";
    }
    if (session_->format_remembered()) return "この資産で前回使った読み方で読みました。";
    return "ファイルから推測した読み方で読みました。違うところは直してください。";
}

void TallendofrmImport::show_defaults() {
    // An id that is not in the list leaves the box without a selection. Its text is then cleared
    // as well, so that no earlier name stays visible.
    auto show = [](wxComboBox* combo, const std::vector<int64_t>& ids, int64_t id) {
        combo->Enable();
        const auto it = std::find(ids.begin(), ids.end(), id);
        combo->SetSelection(it == ids.end() ? wxNOT_FOUND : static_cast<int>(it - ids.begin()));
        if (it == ids.end()) combo->SetValue(wxEmptyString);
    };
    show(cmb_default_sisyutu, sisyutu_ids_, session_->defaults().expense);
    show(cmb_default_syuunyuu, syuunyuu_ids_, session_->defaults().income);
}

// Goes on from the count already shown: with three notices and one shown, it shows indexes 1 and 2
// and the count ends at 3.
void TallendofrmImport::show_new_notices() {
    if (!session_) return;
    const std::vector<std::string>& notices = session_->notices();
    // Counted before each is shown: a box runs events that may come back here.
    while (notices_shown_ < notices.size()) notice(notices[notices_shown_++], kCaption);
}

void TallendofrmImport::btn_import_closeOnButtonClick(wxCommandEvent& /*event*/) {
    Close();
}
