// The main window's 編集 menu: undo and redo of the actions of this run, and
// the search, which leads back to an entry of the main window's lists.
#include <algorithm>

#include "book/asset_balances.h"
#include "ui_support/boxes.h"
#include "ui_support/wx_text.h"
#include "windows/tallendo_main_form.h"

void TallendoForm::refresh_edit_menu() {
    mnuUndo->SetItemLabel(to_wx(history_.undo_text()) + "\tCtrl+Z");
    mnuUndo->Enable(history_.can_undo());
    mnuRedo->SetItemLabel(to_wx(history_.redo_text()) + "\tCtrl+Y");
    mnuRedo->Enable(history_.can_redo());
}

void TallendoForm::run_history_step(UndoHistory::Outcome (UndoHistory::*step)(),
                                    const char* conflict_message) {
    UndoHistory::Outcome outcome = UndoHistory::Outcome::done;
    // A refusal (the book held elsewhere) is told and keeps the step.
    if (run_book_operation([&] { outcome = (history_.*step)(); }) &&
        outcome == UndoHistory::Outcome::changed_elsewhere) {
        notice(conflict_message, UndoNotice::caption);
    }
    book_changed();
}

void TallendoForm::mnuUndoOnMenuSelection(wxCommandEvent& /*event*/) {
    if (history_.can_undo()) run_history_step(&UndoHistory::undo, UndoNotice::undo_message);
}

void TallendoForm::mnuRedoOnMenuSelection(wxCommandEvent& /*event*/) {
    if (history_.can_redo()) run_history_step(&UndoHistory::redo, UndoNotice::redo_message);
}

void TallendoForm::show_entry(int64_t sisan_id, int64_t entry_id) {
    const std::vector<rcdSisan> assets = asset_balances(*tallendosql).assets;
    const auto asset = std::find_if(assets.begin(), assets.end(),
                                    [&](const rcdSisan& s) { return s.Id == sisan_id; });
    if (asset == assets.end()) return;
    // Selecting the rows raises the same events as the user's clicks.
    const long asset_row = static_cast<long>(asset - assets.begin());
    tblSisan->SetItemState(asset_row, 0, wxLIST_STATE_SELECTED);
    tblSisan->SetItemState(asset_row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    tblSisan->EnsureVisible(asset_row);
    const std::optional<long> found = ledger_.row_of(entry_id);
    if (selectedSisanRowNoInTbl != asset_row || !found) return;
    const long entry_row = *found;
    tblItems->EnsureVisible(entry_row);
    tblItems->SetItemState(entry_row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    if (selectedItemRowNoInTbl != entry_row) return;
    rbtnDtype->SetSelection(mode_edit);
    wxCommandEvent chosen(wxEVT_RADIOBOX, rbtnDtype->GetId());
    rbtnDtypeOnRadioBox(chosen);
}
