// The main window: assets and their balances, the entry list of the selected
// asset, and the entry form that records, edits and deletes entries.
#pragma once

#include <wx/aboutdlg.h>
#include <wx/listbase.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "book/asset_ledger.h"
#include "book/entry_write.h"
#include "book/undo_history.h"
#include "forms/TallendoFormWithWXFB.h"
#include "ui_support/wx_store_ui.h"
#include "windows/book_window_host.h"

class TallendoSQL;
class DailyBackup;
class CategoryTree;
struct AssetBalances;
struct BackupPace;

class TallendoForm : public frmMain, public BookWindowHost {
  public:
    explicit TallendoForm(wxWindow* parent);
    ~TallendoForm() override;

    // Where the lists come from when the window starts over.
    enum class Lists { read_afresh, as_last_read };
    // Back to the starting state after another window changed the book.
    void init_table(Lists from = Lists::read_afresh);
    void draw_sisan_table();
    void set_cmbhimoku();
    void draw_items_table(int64_t sisan_id, const std::string& sisan_namae, int64_t syokikingaku);

    wxAboutDialogInfo about_info() const;

    // What the secondary windows ask of the main window.
    TallendoSQL& book() override { return *tallendosql; }
    // A redraw the book refuses is told; the lists stay as they were.
    void book_changed() override;
    void secondary_closed() override { Enable(); }
    void show_entry(int64_t sisan_id, int64_t entry_id) override;

    // Starts today's copy of the book into Tallendo-backups beside it, unless
    // it was made already. The program calls it once the window is shown; a
    // copy that fails is told in a notice and the program goes on.
    void start_daily_backup();
    void start_daily_backup(BackupPace pace);

    // Opens the due list "記帳の予定" when an occurrence is due. The program
    // calls it once the window is shown; nothing while another window is
    // open (the main window then takes no input), and on a book without
    // schedules it costs one look that finds no table.
    void offer_due_occurrences();

    // Keeps the window's size and position between runs in the user's
    // configuration, and puts it back where it was, or centred when that
    // place is on no screen any more.
    void remember_geometry();

  private:
    WxStoreUi store_ui_;  // before tallendosql: the store speaks through it

  public:
    // The one store of the program; only this window's own .cpp sees its class.
    std::unique_ptr<TallendoSQL> tallendosql;

  protected:
    // The actions of this run, to undo and redo; it records from here on.
    UndoHistory history_{*tallendosql};

  protected:
    void form_init();

    void tblSisanOnListItemSelected(wxListEvent& event) override;
    void tblItemsOnListItemSelected(wxListEvent& event) override;
    void rbtnDtypeOnRadioBox(wxCommandEvent& event) override;
    void rbtnBtypeOnRadioBox(wxCommandEvent& event) override;
    void cmbHimokuOnCombobox(wxCommandEvent& event) override;
    void btnDataOkOnButtonClick(wxCommandEvent& event) override;
    void btnDataCancelOnButtonClick(wxCommandEvent& event) override;
    void mnuImportOnMenuSelection(wxCommandEvent& event) override;
    void mnuUndoOnMenuSelection(wxCommandEvent& event) override;
    void mnuRedoOnMenuSelection(wxCommandEvent& event) override;
    void mnuSearchOnMenuSelection(wxCommandEvent& event) override;
    void mnuSisanSetOnMenuSelection(wxCommandEvent& event) override;
    void mnuHimokuSetOnMenuSelection(wxCommandEvent& event) override;
    void mnuSchedulesOnMenuSelection(wxCommandEvent& event) override;
    void mnuDueListOnMenuSelection(wxCommandEvent& event) override;
    void mnuCardBillsOnMenuSelection(wxCommandEvent& event) override;
    void mnuReportSisanOnMenuSelection(wxCommandEvent& event) override;
    void mnuReportBalanceOnMenuSelection(wxCommandEvent& event) override;
    void mnuReportBudgetOnMenuSelection(wxCommandEvent& event) override;
    void mnuReportChartOnMenuSelection(wxCommandEvent& event) override;
    void mnu_aboutOnMenuSelection(wxCommandEvent& event) override;

    wxString png_file;
    int selectedSisanRowNoInTbl = -1;
    std::optional<rcdSisan> selectedSisan;
    int selectedItemRowNoInTbl = -1;
    std::vector<std::pair<int64_t, wxString>> cmbHimokuItems;
    std::unique_ptr<DailyBackup> daily_backup_;

  private:
    // The 編集 menu's undo and redo: labelled with what they would undo or
    // redo, enabled only when there is something to.
    void refresh_edit_menu();
    void draw_sisan_rows(const AssetBalances& listed);
    void fill_cmbhimoku(const CategoryTree& tree);
    void run_history_step(UndoHistory::Outcome (UndoHistory::*step)(),
                          const char* conflict_message);

    wxString items_cell_text(long row, long column) const;
    wxItemAttr* row_colour(long row);
    int64_t chosen_kind() const;  // the kind that rbtnBtype shows
    std::optional<int64_t> chosen_combo_id() const;
    void show_combo_choice(int index);
    void forget_selected_entry();
    void set_ok_label_new_if_edit_or_delete();

    // The button's four steps: read the form, check it, write it as one
    // action (book/entry_write), and show the book as it now stands.
    EntryFormInput read_entry_form() const;
    // False when the book refused the write and the lists still stand.
    bool write_checked_entry(const EntryWrite& w);
    void redraw_after_write();

    // The note of the selected entry as loaded into the note field: while the
    // field still shows it, an edit keeps the stored note byte for byte (the
    // one-line field cannot hold every note a book may have).
    struct LoadedNote {
        wxString shown;
        std::string stored;
    };
    std::optional<LoadedNote> loaded_note_;

    // The list shows the selected asset's ledger as it was at its last
    // drawing; once another window replaces it, no row stands for an entry.
    const rcdItems* drawn_item(long row) const { return ledger_.entry(row); }
    AssetLedger ledger_;
    wxItemAttr even_row_;
    wxItemAttr odd_row_;
};
