// The window "CSVの取り込み": a statement file read once and previewed for
// one asset, every guess of how to read it shown and open to change, the
// rows ticked and booked by the user, and the ticked rows imported in one
// action. The book's rules are the import session's; this window reads its
// widgets, hands them to the session and shows what the session holds.
#pragma once

#include <wx/listctrl.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "book/import/import_session.h"
#include "forms/import_form.h"
#include "windows/secondary_window.h"

class TallendofrmImport : public SecondaryWindow<frmImport> {
  public:
    TallendofrmImport(wxWindow* parent, BookWindowHost& host);
    ~TallendofrmImport() override;

  protected:
    // The path the user picks, none when the user cancels.
    virtual std::optional<wxString> choose_file();

    void btn_import_fileOnButtonClick(wxCommandEvent& event) override;
    void cmb_import_sisanOnCombobox(wxCommandEvent& event) override;
    void cmb_formatOnCombobox(wxCommandEvent& event) override;
    void cmb_defaultOnCombobox(wxCommandEvent& event) override;
    void tbl_import_rowsOnListItemSelected(wxListEvent& event) override;
    void tbl_import_rowsOnListKeyDown(wxListEvent& event) override;
    void tbl_import_rowsOnLeftDown(wxMouseEvent& event) override;
    void btn_book_rowOnButtonClick(wxCommandEvent& event) override;
    void btn_book_noteOnButtonClick(wxCommandEvent& event) override;
    void btn_importOnButtonClick(wxCommandEvent& event) override;
    void btn_import_closeOnButtonClick(wxCommandEvent& event) override;

    TallendoSQL& import_tallendosql;
    std::unique_ptr<csv_import::ImportSession> session_;

  private:
    // --- the file and the asset (tallendo_frm_import.cpp) ---
    void fill_assets();
    void fill_defaults();
    std::optional<int64_t> chosen_sisan() const;
    void open_file(const wxString& path);
    void start_session();
    void show_new_notices();

    // --- how the file is read (tallendo_frm_import_format.cpp) ---
    // The format as the combo boxes say; which box changed decides what is
    // guessed again (the roles after a new encoding or separator).
    csv_import::ImportFormat read_format_form(const wxObject* changed) const;
    void show_format();
    void fill_columns(wxComboBox* combo, int column);
    void fill_headers();
    void enable_format(bool enable);

    // --- the rows (tallendo_frm_import_rows.cpp) ---
    wxString row_cell_text(long row, long column) const;
    wxItemAttr* row_attr(long row);
    wxString booking_text(const csv_import::PreviewRow& row) const;
    void toggle_tick(long row);
    long chosen_row() const;
    void fill_row_bookings();
    std::optional<csv_import::Booking> chosen_booking() const;

    // Everything drawn from the session, after any change; its notices are
    // shown apart (show_new_notices), after any box of the change itself.
    void show_session();
    std::string session_state_text() const;
    void show_defaults();

    size_t notices_shown_ = 0;
    std::optional<csv_import::StatementFile> waiting_file_;  // read before an asset was chosen
    std::vector<int64_t> sisan_ids_;                         // by position in cmb_import_sisan
    std::vector<int64_t> sisyutu_ids_, syuunyuu_ids_;        // by position in the default boxes
    std::vector<csv_import::Booking> row_bookings_;          // by position in cmb_row_booking
    std::unordered_map<int64_t, std::string> koumoku_names_;
    std::unordered_map<int64_t, std::string> sisan_names_;
    // By kind of row (usual, cannot be read, written) and by even or odd row.
    wxItemAttr row_attrs_[3][2];
};
