// Layout of the window "CSVの取り込み": the file and the asset, how the file
// is read (each guess open to change), the default subcategories, the rows
// of the preview, the booking of the chosen row, and the import button.
#pragma once

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "forms/virtual_report_list.h"

class frmImport : public wxFrame {
  public:
    explicit frmImport(wxWindow* parent, wxWindowID id = wxID_ANY,
                       const wxString& title = wxString::FromUTF8("CSVの取り込み"),
                       const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxSize(1180, 760),
                       long style = wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL);
    ~frmImport() override = default;

  protected:
    wxPanel* pnl_import;
    wxTextCtrl* txt_import_file;
    wxButton* btn_import_file;
    wxComboBox* cmb_import_sisan;

    // How the file is read.
    wxComboBox* cmb_encoding;
    wxComboBox* cmb_separator;
    wxComboBox* cmb_header;
    wxComboBox* cmb_date_column;
    wxComboBox* cmb_note_column;
    wxComboBox* cmb_layout;
    wxComboBox* cmb_amount_column;
    wxComboBox* cmb_withdrawal_column;
    wxComboBox* cmb_deposit_column;
    wxComboBox* cmb_sign;
    wxComboBox* cmb_century;
    wxComboBox* cmb_note_fallback_column;
    wxComboBox* cmb_counted_column;

    wxComboBox* cmb_default_sisyutu;
    wxComboBox* cmb_default_syuunyuu;

    wxStaticText* lbl_import_state;
    VirtualReportList* tbl_import_rows;

    wxComboBox* cmb_row_booking;
    wxButton* btn_book_row;
    wxButton* btn_book_note;

    wxStaticText* lbl_import_count;
    wxButton* btn_import;
    wxButton* btn_import_close;

    virtual void frmImportOnClose(wxCloseEvent& event) { event.Skip(); }
    virtual void btn_import_fileOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    virtual void cmb_import_sisanOnCombobox(wxCommandEvent& event) { event.Skip(); }
    // Any of the combo boxes of how the file is read.
    virtual void cmb_formatOnCombobox(wxCommandEvent& event) { event.Skip(); }
    virtual void cmb_defaultOnCombobox(wxCommandEvent& event) { event.Skip(); }
    virtual void tbl_import_rowsOnListItemSelected(wxListEvent& event) { event.Skip(); }
    virtual void tbl_import_rowsOnListKeyDown(wxListEvent& event) { event.Skip(); }
    // A press of the mouse on the rows (the tick column ticks).
    virtual void tbl_import_rowsOnLeftDown(wxMouseEvent& event) { event.Skip(); }
    virtual void btn_book_rowOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    virtual void btn_book_noteOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    virtual void btn_importOnButtonClick(wxCommandEvent& event) { event.Skip(); }
    virtual void btn_import_closeOnButtonClick(wxCommandEvent& event) { event.Skip(); }

  private:
    wxComboBox* add_choice(wxWindow* parent, wxSizer* grid, const char* label, int width);
};
