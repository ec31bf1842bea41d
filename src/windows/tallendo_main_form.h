// The main window: assets and their balances, the entry list of the selected
// asset, and the entry form that records, edits and deletes entries.
#pragma once

#include <wx/aboutdlg.h>
#include <wx/listbase.h>

#include <optional>
#include <utility>
#include <vector>

#include "TallendoFormWithWXFB.h"
#include "TallendoSQL.h"
#include "wx_store_ui.h"

class TallendoForm : public frmMain {
public:
    explicit TallendoForm(wxWindow* parent);
    ~TallendoForm() override = default;

    // Back to the starting state after another window changed the book.
    void init_table();
    void draw_sisan_table();
    void set_cmbhimoku();
    void draw_items_table(int64_t sisan_id, const std::string& sisan_namae, int64_t syokikingaku);

    // The amount field's number, or none.
    static std::optional<int64_t> isint(const wxString& s);

    wxAboutDialogInfo about_info() const;

private:
    WxStoreUi store_ui_;  // before tallendosql: the store speaks through it

public:
    TallendoSQL tallendosql;

protected:
    void form_init();

    void tblSisanOnListItemSelected(wxListEvent& event) override;
    void tblItemsOnListItemSelected(wxListEvent& event) override;
    void rbtnDtypeOnRadioBox(wxCommandEvent& event) override;
    void rbtnBtypeOnRadioBox(wxCommandEvent& event) override;
    void cmbHimokuOnCombobox(wxCommandEvent& event) override;
    void btnDataOkOnButtonClick(wxCommandEvent& event) override;
    void btnDataCancelOnButtonClick(wxCommandEvent& event) override;
    void mnu_aboutOnMenuSelection(wxCommandEvent& event) override;

    wxString png_file;
    int selectedSisanRowNoInTbl = -1;
    std::optional<rcdSisan> selectedSisan;
    int selectedItemRowNoInTbl = -1;
    std::vector<std::pair<int64_t, wxString>> cmbHimokuItems;

private:
    wxString items_cell_text(long row, long column) const;
    wxItemAttr* row_colour(long row);
    std::optional<int64_t> chosen_combo_id() const;
    void forget_selected_entry();
    void set_ok_label_new_if_edit_or_delete();

    // The list shows the store's entry cache as it was at its last drawing;
    // once another window replaces the cache, no row stands for an entry.
    const rcdItems* drawn_item(long row) const;
    std::optional<uint64_t> drawn_generation_;
    std::vector<int64_t> drawn_balances_;  // the balance after each row
    wxItemAttr even_row_;
    wxItemAttr odd_row_;
};
