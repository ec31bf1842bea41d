/*
 * Searches the book's entries in a worker and shows the hits in a list that asks for its text cell
 * by cell. start_search checks the form and starts the worker, whose outcome comes back through
 * the event loop to show_outcome; the ticket tells the current search from earlier ones. results_
 * then feeds the list until the next search. Activating a hit remembers its ids and closes the
 * window, and the entry is shown only after the hand-back.
 */
#include "windows/tallendo_frm_search.h"

#include <variant>

#include "book/asset_balances.h"
#include "book/book_folder.h"
#include "text/text_rules.h"
#include "ui_support/amount_text.h"
#include "ui_support/boxes.h"
#include "ui_support/wx_text.h"

namespace {

const char* const kColumns[] = {"日付", "資産", "種別", "費目/項目・移動先", "金額", "備考"};
const int kWidths[] = {100, 140, 80, 220, 110, 300};

// An invalid date gives no bound. wxDateTime counts months from 0, hence the + 1.
std::optional<SearchDate> day_of(const DayPicker* picker) {
    const wxDateTime d = picker->GetDay();
    if (!d.IsValid()) return std::nullopt;
    return SearchDate{d.GetYear(), d.GetMonth() + 1, d.GetDay()};
}

}  // namespace

TallendofrmSearch::TallendofrmSearch(wxWindow* parent, BookWindowHost& host)
    : SecondaryWindow(parent, host, Closing::redraws_main) {
    for (int c = 0; c < 6; ++c) {
        ltbl_found->InsertColumn(c, u8(kColumns[c]),
                                 c == 4 ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT, kWidths[c]);
    }
    // The list holds no text of its own: it calls back with a row and column, and results_
    // answers.
    ltbl_found->SetTextSource(
        [this](long row, long column) { return found_cell_text(row, column); });
    cmb_sisan->Append(u8("すべての資産"));
    for (const rcdSisan& s : asset_balances(pobj->book()).assets) {
        cmb_sisan->Append(to_wx(s.Namae));
        // One place behind the list, whose first item is すべての資産: list index 1 is sisan_ids_[0].
        sisan_ids_.push_back(s.Id);
    }
    cmb_sisan->SetSelection(0);
    dp_date_from->Disable();
    dp_date_to->Disable();
    // The worker is given the book's path, not this window's book object. CallAfter hands a copy
    // of the outcome to the event loop, so the controls are touched from there and not from within
    // the worker's callback.
    worker_ = std::make_unique<SearchWorker>(opened_book_path(), [this](SearchOutcome outcome) {
        CallAfter([this, outcome] { show_outcome(outcome); });
    });
    txt_words->SetFocus();
}

TallendofrmSearch::~TallendofrmSearch() {
    // Waits for a running search, so nothing is handed to a window that is gone.
    worker_.reset();
}

SearchFormInput TallendofrmSearch::read_search_form() const {
    SearchFormInput in;
    in.words = txt_words->GetValue().utf8_string();
    // With the box unticked the dates stay empty, whatever the pickers hold.
    if (chk_date->GetValue()) {
        in.date_from = day_of(dp_date_from);
        in.date_to = day_of(dp_date_to);
    }
    in.kingaku_from = txt_kingaku_from->GetValue().utf8_string();
    in.kingaku_to = txt_kingaku_to->GetValue().utf8_string();
    const int asset = cmb_sisan->GetSelection();
    // Index 0, all assets, and -1, no selection, both leave the asset empty.
    if (asset > 0) in.sisan_id = sisan_ids_[asset - 1];
    in.kinds = KindSet::none();
    for (int k = 0; k < 4; ++k) {
        // The boxes must stand in the order of the kind numbers: the first is kind_sisyutu itself,
        // the fourth kind_sisyutu + 3.
        if (chk_kinds[k]->GetValue()) in.kinds.add(kind_sisyutu + k);
    }
    return in;
}

// A refused form is told and the field at fault gets the focus; the results already shown stay,
// since they are cleared only after the check has passed.
void TallendofrmSearch::start_search() {
    const auto checked = check_search_form(read_search_form());
    if (const auto* refusal = std::get_if<SearchRefusal>(&checked)) {
        notice(refusal->message, refusal->caption);
        switch (refusal->field) {
            case SearchField::words:
                txt_words->SetFocus();
                break;
            case SearchField::date:
                dp_date_from->SetFocus();
                break;
            case SearchField::kingaku_from:
                txt_kingaku_from->SetFocus();
                break;
            case SearchField::kingaku_to:
                txt_kingaku_to->SetFocus();
                break;
            case SearchField::kinds:
                chk_kinds[0]->SetFocus();
                break;
        }
        return;
    }
    // The list lets go of the last results before the next are made.
    results_.reset();
    ltbl_found->SetItemCount(0);
    ltbl_found->Refresh();
    lbl_summary->SetLabel(u8("検索しています…"));
    searching_ = true;
    // The outcome is handled from the event loop, so not before this handler returns; ticket_ is
    // therefore set by the time show_outcome compares it.
    ticket_ = worker_->start(std::get<SearchCriteria>(checked));
}

void TallendofrmSearch::show_outcome(const SearchOutcome& outcome) {
    if (outcome.ticket != ticket_) return;  // a search since superseded
    searching_ = false;
    // No results means the search failed; a search that found nothing has results of size 0 and
    // goes on to show_results.
    if (!outcome.results) {
        // Takes away the 検索しています… text.
        lbl_summary->SetLabel(wxEmptyString);
        notice(outcome.failure, "検索できません");
        return;
    }
    results_ = outcome.results;
    show_results();
}

void TallendofrmSearch::show_results() {
    const long count = static_cast<long>(results_->size());
    // The count alone makes the rows appear; their text is fetched through found_cell_text when
    // drawn.
    ltbl_found->SetItemCount(count);
    ltbl_found->Refresh();
    if (count == 0) {
        lbl_summary->SetLabel(u8("見つかりませんでした。"));
        return;
    }
    lbl_summary->SetLabel(wxString::Format(u8("%ld 件　　収入の合計 %s 円　　支出の合計 %s 円"),
                                           count, format_amount(results_->syuunyuu_total()),
                                           format_amount(results_->sisyutu_total())));
}

wxString TallendofrmSearch::found_cell_text(long row, long column) const {
    // The list may ask while there are no results or for a row beyond them; it gets empty text.
    if (!results_ || row < 0 || static_cast<size_t>(row) >= results_->size()) return wxString();
    // The amount is formatted here from its number; the other columns come from the results as
    // text.
    if (column == 4) return format_amount(results_->hit(static_cast<size_t>(row)).kingaku);
    return to_wx(results_->cell_text(static_cast<size_t>(row), static_cast<SearchColumn>(column)));
}

void TallendofrmSearch::btn_searchOnButtonClick(wxCommandEvent& /*event*/) {
    start_search();
}

void TallendofrmSearch::txtOnTextEnter(wxCommandEvent& /*event*/) {
    start_search();
}

void TallendofrmSearch::chk_dateOnCheckBox(wxCommandEvent& /*event*/) {
    dp_date_from->Enable(chk_date->GetValue());
    dp_date_to->Enable(chk_date->GetValue());
}

void TallendofrmSearch::ltbl_foundOnListItemActivated(wxListEvent& event) {
    const long row = event.GetIndex();
    if (!results_ || row < 0 || static_cast<size_t>(row) >= results_->size()) return;
    // Stored as ids, so the choice does not depend on results_ later. Closing leads to the
    // hand-back, where after_hand_back uses it.
    chosen_ = std::make_pair(results_->sisan_id(static_cast<size_t>(row)),
                             results_->entry_id(static_cast<size_t>(row)));
    Close();
}

// The worker ends before the hand-back; the destructor's reset then finds nothing left to wait
// for.
void TallendofrmSearch::before_hand_back() {
    worker_.reset();  // cancels a running search first
}

void TallendofrmSearch::after_hand_back() {
    // Closing without activating a hit leaves chosen_ empty, and no entry is shown.
    if (chosen_) pobj->show_entry(chosen_->first, chosen_->second);
}
