// The main window's 編集 menu: undo and redo of the actions of this run.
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
