/*
 * Draws the category and subcategory pages of the settings window and runs the category operations
 * chosen there. Each list and combo is filled from a vector in the same order, so a row or choice
 * number is an index into that vector, and the two must be refilled together. Choosing a row or an
 * operation sets the status text and enables the fields needed; the run button then checks, asks,
 * and calls the book through run_action. After a write the category page is read again at once,
 * while the subcategory page is marked stale and read again when it is shown.
 */
#include "windows/tallendo_frm_himoku.h"

#include "book/names.h"
#include "ui_support/boxes.h"
#include "ui_support/kind_choice.h"
#include "ui_support/wx_text.h"

namespace {

const CategoryPage::NoSelection kNoHimokuSelected{
    "「新規」以外での処理には、まず対象の費目をテーブルで選択しておく必要があります。",
    "費目の選択がありません"};
const CategoryPage::NoSelection kNoKoumokuSelected{
    "「新規」以外での処理には、まず対象の項目をテーブルで選択しておく必要があります。",
    "項目の選択がありません"};
const char* const kSpaces4 = "\u3000\u3000\u3000\u3000";
const char* const kSpaces3 = "\u3000\u3000\u3000";

wxString number(int64_t n) {
    return wxString::Format("%lld", static_cast<long long>(n));
}

}  // namespace

// The two page objects are given this window's list, row number and selection fields. Those fields
// are declared before the pages in the class, so they already exist when the pages are built; keep
// that order.
TallendofrmHimoku::TallendofrmHimoku(wxWindow* parent, BookWindowHost& host)
    : SecondaryWindow(parent, host, Closing::redraws_main),
      himoku_tallendosql(host.book()),
      himoku_page_(ltbl_himoku, rbb_set_himoku,
                   {himoku_items, selected_himoku_row_no, selected_himoku}, kNoHimokuSelected),
      koumoku_page_(ltbl_koumoku, rbb_set_koumoku,
                    {koumoku_in_himoku, selected_koumoku_row_no, selected_koumoku},
                    kNoKoumokuSelected) {
    ntbSetHimoku->SetPageText(0, u8("費目の設定"));
    ntbSetHimoku->SetPageText(1, u8("項目の設定"));
    // Columns of width 0 hold their values without being seen. All columns must be in place before
    // clear_set_himoku fills the rows.
    ltbl_himoku->InsertColumn(0, "no", wxLIST_FORMAT_CENTRE, 0);
    ltbl_himoku->InsertColumn(1, "Id", wxLIST_FORMAT_CENTRE, 0);
    ltbl_himoku->InsertColumn(2, u8("種別"), wxLIST_FORMAT_CENTRE, 40);
    ltbl_himoku->InsertColumn(3, u8("\u3000\u3000名称"), wxLIST_FORMAT_LEFT, 240);
    ltbl_himoku->InsertColumn(4, u8("表示順"), wxLIST_FORMAT_CENTRE, 0);
    lbl_status->SetForegroundColour(*wxBLUE);
    clear_set_himoku();

    ltbl_himoku_of_koumoku->InsertColumn(0, u8("\u3000\u3000費目"), wxLIST_FORMAT_LEFT, 200);
    ltbl_koumoku->InsertColumn(0, "no", wxLIST_FORMAT_LEFT, 0);
    ltbl_koumoku->InsertColumn(1, "Id", wxLIST_FORMAT_LEFT, 0);
    ltbl_koumoku->InsertColumn(2, u8("\u3000\u3000項目の名前"), wxLIST_FORMAT_LEFT, 240);
    ltbl_koumoku->InsertColumn(3, u8("表示順"), wxLIST_FORMAT_LEFT, 0);
    lbl_set_koumoku_status->SetForegroundColour(*wxBLUE);
    // The category page has just read the tree, so this page takes that same reading. The two
    // calls must stay in this order.
    clear_set_koumoku(Categories::as_last_read);
}

// ---------------------------------------------------------------- category page

void TallendofrmHimoku::clear_set_himoku() {
    // The selection goes first, because it refers to a row of the list about to be replaced.
    himoku_page_.forget_selection();
    himoku_items = CategoryTree::read(himoku_tallendosql).categories();
    draw_ltbl_himoku();
    set_2cmbs_in_sethimoku();
    // The run button's argument is left to its default of true, so the page starts ready to create
    // a category: kind, name and order open, merge target hidden.
    plt_set_enable(true, true, true, false);
    himoku_page_stale_ = false;
}

// Row i shows himoku_items[i], with i + 1 in the hidden first column. Painting is held back
// between Freeze and Thaw while the rows are rebuilt.
void TallendofrmHimoku::draw_ltbl_himoku() {
    ltbl_himoku->Freeze();
    ltbl_himoku->DeleteAllItems();
    for (size_t i = 0; i < himoku_items.size(); ++i) {
        const rcdHimoku& h = himoku_items[i];
        const long row = ltbl_himoku->InsertItem(static_cast<long>(i), number(i + 1));
        ltbl_himoku->SetItem(row, 1, number(h.Id));
        ltbl_himoku->SetItem(row, 2, number(h.SyubetuNo));
        ltbl_himoku->SetItem(row, 3, to_wx(h.Namae));
        ltbl_himoku->SetItem(row, 4, number(h.HVorder));
        // Coloured by kind: expense white, income wheat.
        ltbl_himoku->SetItemBackgroundColour(
            row, wxColour(h.SyubetuNo == kind_sisyutu ? "white" : "wheat"));
    }
    ltbl_himoku->Thaw();
}

// Both combos list the categories in the order of himoku_items, which lets read_himoku_page turn a
// choice back into an Id. With categories present the first is preselected; with none, both combos
// are left without a selection.
void TallendofrmHimoku::set_2cmbs_in_sethimoku() {
    wxArrayString names;
    for (const rcdHimoku& h : himoku_items) names.Add(to_wx(h.Namae));
    for (wxComboBox* combo : {cmb_hvorder, cmb_to_himoku_namae}) {
        combo->Set(names);
        if (!names.IsEmpty()) combo->SetSelection(0);
    }
}

// The merge panel is shown or hidden, not just enabled, so the page has to be laid out again at
// the end.
void TallendofrmHimoku::plt_set_enable(bool p_syubetu, bool p_namae, bool p_hvorder, bool p_to,
                                       bool btn_ok) {
    plt_syubetu->Enable(p_syubetu);
    plt_namae->Enable(p_namae);
    plt_hvorder->Enable(p_hvorder);
    plt_to->Show(p_to);
    btn_set_himoku_ok->Enable(btn_ok);
    tab_set_himoku->Layout();
}

// Enabling and the run button's label for an operation chosen on the category page.
void TallendofrmHimoku::set_himoku_operation_controls(int choice) {
    // The arguments are kind, name, order, merge target and run button. Kind is open for a new
    // category alone, the name for new and rename, the order for new and reorder. The default
    // branch, which choice_none reaches, closes everything and blanks the button.
    switch (choice) {
        case choice_new:
            plt_set_enable(true, true, true, false, true);
            relabel(btn_set_himoku_ok, u8("「新規」を実行"));
            break;
        case choice_delete:
            plt_set_enable(false, false, false, false, true);
            relabel(btn_set_himoku_ok, u8("「削除」を実行"));
            break;
        case choice_rename:
            plt_set_enable(false, true, false, false, true);
            relabel(btn_set_himoku_ok, u8("「名称変更」を実行"));
            break;
        case choice_reorder:
            plt_set_enable(false, false, true, false, true);
            relabel(btn_set_himoku_ok, u8("「表示順序変更」を実行"));
            break;
        case choice_merge:
            plt_set_enable(false, false, false, true, true);
            relabel(btn_set_himoku_ok, u8("「別費目への統合」を実行"));
            break;
        default:
            plt_set_enable(false, false, false, false, false);
            relabel(btn_set_himoku_ok, "  ");
            break;
    }
}

void TallendofrmHimoku::ltbl_himokuOnListItemSelected(wxListEvent& /*event*/) {
    // When no row is taken the page goes back to the status for creating; past this test
    // selected_himoku is set.
    if (!himoku_page_.take_selection()) {
        lbl_status->SetLabel(u8(kSpaces4) + u8("新設処理"));
        return;
    }
    txt_himoku_namae->ChangeValue(to_wx(selected_himoku->Namae));
    rbb_set_syubetu->SetSelection(choice_of_kind(selected_himoku->SyubetuNo));
    // Setting the radio box from code sends no event, so the status and controls are set here by
    // hand. The user must pick an operation before the run button opens again.
    rbb_set_himoku->SetSelection(choice_none);
    lbl_status->SetLabel(u8(kSpaces4) + u8("費目の処理が指定されていません。"));
    set_himoku_operation_controls(choice_none);
}

void TallendofrmHimoku::rbb_set_himokuOnRadioBox(wxCommandEvent& /*event*/) {
    // An empty result means the choice cannot run, as when an operation other than new has no
    // category selected. The branches below rely on this when they read selected_himoku.
    const std::optional<int> chosen = himoku_page_.runnable_choice();
    if (!chosen) return;
    const int n = *chosen;
    switch (n) {
        case choice_new:
            himoku_page_.forget_selection();
            lbl_status->SetLabel(u8(kSpaces4) + u8("新設処理"));
            txt_himoku_namae->ChangeValue(wxEmptyString);
            break;
        case choice_delete:
        case choice_rename:
        case choice_reorder:
        case choice_merge: {
            // Indexed by the choice itself, so the texts must keep the order of the choice
            // constants: deletion at 1, rename at 2, reorder at 3, merge at 4.
            static const char* const suffixes[] = {"", " \u3000の削除処理", " \u3000の名称変更処理",
                                                   " \u3000の表示順変更処理",
                                                   " \u3000の別費目への変更処理"};
            lbl_status->SetLabel(u8(kSpaces4) + to_wx(selected_himoku->Namae) + u8(suffixes[n]));
            break;
        }
        default:
            lbl_status->SetLabel(u8(kSpaces4) + u8("処理が未指定の状態です。"));
            break;
    }
    set_himoku_operation_controls(n);
}

void TallendofrmHimoku::btn_set_himoku_okOnButtonClick(wxCommandEvent& /*event*/) {
    const std::optional<int> n = himoku_page_.runnable_choice();
    if (!n) return;
    switch (*n) {
        case choice_new:
            set_himoku_sinki_sakusei();
            break;
        case choice_delete:
            // Checked before the question, so the user is not asked to confirm a deletion that
            // would be turned down. The check goes by Hno, the deletion itself by the row's Id.
            if (!check_passes([&] { check_deletable_category(selected_himoku->Hno); })) return;
            set_himoku_sakujyo();
            break;
        case choice_rename:
            set_himoku_meisyou_henkou();
            break;
        case choice_reorder:
            set_himoku_hvorder_henkou();
            break;
        case choice_merge:
            set_himoku_tougou();
            break;
        default:
            break;
    }
}

// Turns combo positions into row Ids: choice 2 in the order combo gives himoku_items[2].Id, the
// third category. With no selection GetSelection is -1, and place or target_id stays empty for the
// caller to test.
TallendofrmHimoku::PageInput TallendofrmHimoku::read_himoku_page() const {
    PageInput in;
    in.kind = kind_of_choice(rbb_set_syubetu->GetSelection());
    in.namae = txt_himoku_namae->GetValue().utf8_string();
    const int p = cmb_hvorder->GetSelection();
    if (p >= 0 && static_cast<size_t>(p) < himoku_items.size()) {
        in.place = RowPlace{himoku_items[p].Id, rbb_hvorder->GetSelection() == 1};
    }
    const int t = cmb_to_himoku_namae->GetSelection();
    if (t >= 0 && static_cast<size_t>(t) < himoku_items.size()) in.target_id = himoku_items[t].Id;
    return in;
}

// Callers go on to himoku_page_written only when this returns true. A plain refusal leaves the
// fields as typed so they can be corrected; other exceptions pass through to the caller.
bool TallendofrmHimoku::run_action(const std::function<void()>& operation) {
    try {
        wxBusyCursor busy;
        operation();
        return true;
    } catch (const HimokuChanged& changed) {
        show_refusal(changed);
        // Someone else changed the rows, so both pages are out of date. The category page reads
        // the tree afresh and the subcategory page then uses that reading.
        clear_set_himoku();
        clear_set_koumoku(Categories::as_last_read);
        return false;
    } catch (const ActionRefused& refused) {
        show_refusal(refused);
        return false;
    }
}

// Called after a successful write. The selection is dropped here, so selected_himoku must not be
// used afterwards.
void TallendofrmHimoku::himoku_page_written() {
    clear_set_himoku();
    koumoku_page_stale_ = true;
}

void TallendofrmHimoku::set_himoku_sinki_sakusei() {
    if (!check_passes([&] { check_name_given(read_himoku_page().namae); })) return;
    if (!confirmed("費目処理の確認", "指定の費目の新設を実行しますか？", Confirm::unless_no))
        return;
    // Read once the user has agreed. An empty list passes the test below with no place, which lets
    // the first category be created.
    const PageInput in = read_himoku_page();
    // A list with categories always has an order choice.
    if (!himoku_items.empty() && !in.place) return;
    if (!run_action([&] { create_category(himoku_tallendosql, in.kind, in.namae, in.place); })) {
        return;
    }
    himoku_page_written();
}

// Needs a selected category. The test for whether it may be deleted is made by the button handler,
// not here, so another caller has to make it first.
void TallendofrmHimoku::set_himoku_sakujyo() {
    if (!confirmed("この費目のレコードも全て削除されます。いいですか？", "レコード削除の確認",
                   Confirm::unless_no))
        return;
    if (!run_action([&] { delete_category(himoku_tallendosql, selected_himoku->Id); })) return;
    himoku_page_written();
}

void TallendofrmHimoku::set_himoku_meisyou_henkou() {
    // One reading serves both the name check and the rename, so the name checked is the name
    // written.
    const PageInput in = read_himoku_page();
    if (!check_passes([&] { check_name_given(in.namae); })) return;
    if (!confirmed("費目処理の確認", "指定の名称変更を実行しますか？", Confirm::unless_no)) return;
    if (!run_action([&] { rename_category(himoku_tallendosql, selected_himoku->Id, in.namae); })) {
        return;
    }
    himoku_page_written();
}

void TallendofrmHimoku::set_himoku_hvorder_henkou() {
    if (!confirmed("費目処理の確認", "指定の表示順変更を実行しますか？", Confirm::unless_no))
        return;
    const PageInput in = read_himoku_page();
    // Guards the dereference of in.place below; without a row chosen in the order combo nothing is
    // written.
    if (!in.place) return;
    if (!run_action(
            [&] { reorder_category(himoku_tallendosql, selected_himoku->Id, *in.place); })) {
        return;
    }
    himoku_page_written();
}

void TallendofrmHimoku::set_himoku_tougou() {
    if (!confirmed("費目処理の確認",
                   "指定費目内の全ての項目が統合先の項目になります。これで実行しますか？",
                   Confirm::unless_no)) {
        return;
    }
    const PageInput in = read_himoku_page();
    // Guards the dereference of the target Id; with no target chosen the merge ends here without a
    // message.
    if (!in.target_id) return;
    if (!run_action(
            [&] { merge_category(himoku_tallendosql, selected_himoku->Id, *in.target_id); })) {
        return;
    }
    himoku_page_written();
}

// ---------------------------------------------------------------- subcategory page

void TallendofrmHimoku::show_current_category_new_status() {
    // Indexes the category list without a check, so callers must first make sure it is not empty.
    const rcdHimoku& c = himoku_in_ltbl_himoku_of_koumoku[selected_ltbl_himoku_of_koumoku];
    lbl_set_koumoku_status->SetLabel(u8(kSpaces3) + to_wx(c.Namae) + u8("のなかの項目の新規作成"));
}

void TallendofrmHimoku::clear_set_koumoku(Categories from) {
    koumoku_page_.forget_selection();
    himoku_in_ltbl_himoku_of_koumoku =
        from == Categories::read_afresh ? CategoryTree::read(himoku_tallendosql).categories()
                                        : CategoryTree::last_read(himoku_tallendosql).categories();
    // Also resets the current category to row 0, which the status text and the subcategory list
    // below rely on.
    draw_ltbl_himoku_of_koumoku();
    rbb_set_koumoku->SetSelection(choice_new);
    txt_koumoku_namae->ChangeValue(wxEmptyString);
    if (himoku_in_ltbl_himoku_of_koumoku.empty()) {
        // No category, so nothing for the page to act on.
        lbl_set_koumoku_status->SetLabel(u8(kSpaces3));
        koumoku_in_himoku.clear();
        draw_ltbl_koumoku();
    } else {
        show_current_category_new_status();
        get_koumoku_in_himoku(himoku_in_ltbl_himoku_of_koumoku[0].Hno);
    }
    // Must follow the radio box and the category list, since it reads both to decide what to
    // enable.
    set_koumoku_enable();
    fill_cmb_koumoku_tougou();
    koumoku_page_stale_ = false;
}

// The caller draws the rest of the page for the first category.
void TallendofrmHimoku::draw_ltbl_himoku_of_koumoku() {
    ltbl_himoku_of_koumoku->Freeze();
    ltbl_himoku_of_koumoku->DeleteAllItems();
    for (size_t i = 0; i < himoku_in_ltbl_himoku_of_koumoku.size(); ++i) {
        ltbl_himoku_of_koumoku->InsertItem(static_cast<long>(i),
                                           to_wx(himoku_in_ltbl_himoku_of_koumoku[i].Namae));
    }
    ltbl_himoku_of_koumoku->Thaw();
    selected_ltbl_himoku_of_koumoku = 0;
    if (!himoku_in_ltbl_himoku_of_koumoku.empty()) {
        // Selecting a row from code can run the selection handler. The flag makes it return at
        // once, so the page is not filled a second time while it is being drawn.
        drawing_koumoku_page_ = true;
        ltbl_himoku_of_koumoku->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        drawing_koumoku_page_ = false;
    }
}

void TallendofrmHimoku::get_koumoku_in_himoku(int64_t hno) {
    // Uses the tree already read, so the subcategories belong to the same reading as the
    // categories shown beside them. A read must have come before.
    koumoku_in_himoku = CategoryTree::last_read(himoku_tallendosql).subcategories_of(hno);
    draw_ltbl_koumoku();
}

// Fills the list and the order combo from the same vector, so position i means
// koumoku_in_himoku[i] in both. When the category has no subcategories both are emptied and the
// combo has no selection.
void TallendofrmHimoku::draw_ltbl_koumoku() {
    ltbl_koumoku->Freeze();
    ltbl_koumoku->DeleteAllItems();
    wxArrayString names;
    for (size_t i = 0; i < koumoku_in_himoku.size(); ++i) {
        const rcdHimoku& k = koumoku_in_himoku[i];
        const long row = ltbl_koumoku->InsertItem(static_cast<long>(i), number(i + 1));
        ltbl_koumoku->SetItem(row, 1, number(k.Id));
        ltbl_koumoku->SetItem(row, 2, to_wx(k.Namae));
        ltbl_koumoku->SetItem(row, 3, number(k.KVorder));
        ltbl_koumoku->SetItemBackgroundColour(row, wxColour(list_row_colour_name(row)));
        names.Add(to_wx(k.Namae));
    }
    ltbl_koumoku->Thaw();
    cmb_kvorder->Set(names);
    if (!names.IsEmpty()) cmb_kvorder->SetSelection(0);
}

void TallendofrmHimoku::fill_cmb_koumoku_tougou() {
    // Taken without a category number, unlike the list above, so the merge target need not be in
    // the current category. The vector is kept to match the combo's positions to rows.
    koumoku_cmb_koumoku_tougou = CategoryTree::last_read(himoku_tallendosql).subcategories();
    wxArrayString names;
    for (const rcdHimoku& r : koumoku_cmb_koumoku_tougou) names.Add(to_wx(r.Namae));
    cmb_koumoku_tougou->Set(names);
    if (!names.IsEmpty()) cmb_koumoku_tougou->SetSelection(0);
}

void TallendofrmHimoku::set_koumoku_enable() {
    // Without a category there is nothing to create in or to choose from.
    const bool any_category = !himoku_in_ltbl_himoku_of_koumoku.empty();
    // The radio box decides the rest: with choice_rename, for example, the name field and the run
    // button are open, while order and merge target are closed. Call this again after each change
    // of the radio box from code.
    const int n = rbb_set_koumoku->GetSelection();
    rbb_set_koumoku->Enable(any_category);
    txt_koumoku_namae->Enable(any_category && (n == choice_new || n == choice_rename));
    cmb_kvorder->Enable(any_category && (n == choice_new || n == choice_reorder));
    rbb_kvorder->Enable(any_category && (n == choice_new || n == choice_reorder));
    cmb_koumoku_tougou->Enable(any_category && n == choice_merge);
    btn_set_koumoku_ok->Enable(any_category && n != choice_none);
}

void TallendofrmHimoku::ltbl_himoku_of_koumokuOnListItemSelected(wxListEvent& /*event*/) {
    if (drawing_koumoku_page_) return;
    const long row =
        ltbl_himoku_of_koumoku->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    // The row is taken from the control and tested against the vector before it is used as an
    // index.
    if (row < 0 || static_cast<size_t>(row) >= himoku_in_ltbl_himoku_of_koumoku.size()) return;
    selected_ltbl_himoku_of_koumoku = static_cast<int>(row);
    // The selected subcategory belonged to the previous category, so it is dropped before that
    // category's list is replaced.
    selected_koumoku_row_no = -1;
    selected_koumoku.reset();
    show_current_category_new_status();
    get_koumoku_in_himoku(himoku_in_ltbl_himoku_of_koumoku[row].Hno);
    // Back to creating, the one operation that needs no selected subcategory. This comes before
    // set_koumoku_enable, which reads the radio box.
    rbb_set_koumoku->SetSelection(choice_new);
    set_koumoku_enable();
    txt_koumoku_namae->ChangeValue(wxEmptyString);
    fill_cmb_koumoku_tougou();
}

void TallendofrmHimoku::ltbl_koumokuOnListItemSelected(wxListEvent& /*event*/) {
    if (!koumoku_page_.take_selection()) {
        // Clicking without a resulting selection returns the status to creating, provided there is
        // a category to name in it.
        if (!himoku_in_ltbl_himoku_of_koumoku.empty()) show_current_category_new_status();
        return;
    }
    txt_koumoku_namae->ChangeValue(to_wx(selected_koumoku->Namae));
    rbb_set_koumoku->SetSelection(choice_none);
    lbl_set_koumoku_status->SetLabel(u8(kSpaces3) + u8("項目の処理を指定してください。"));
    set_koumoku_enable();
}

void TallendofrmHimoku::rbb_set_koumokuOnRadioBox(wxCommandEvent& /*event*/) {
    // Must come before the next line, which would index an empty vector.
    if (himoku_in_ltbl_himoku_of_koumoku.empty()) return;
    const rcdHimoku& c = himoku_in_ltbl_himoku_of_koumoku[selected_ltbl_himoku_of_koumoku];
    const std::optional<int> chosen = koumoku_page_.runnable_choice();
    if (!chosen) return;
    const int n = *chosen;
    if (n == choice_new) {
        show_current_category_new_status();
    } else if (n == choice_none) {
        lbl_set_koumoku_status->SetLabel(u8(kSpaces3) + u8("項目の処理を指定してください。"));
    } else {
        static const char* const suffixes[] = {"", "\u3000の削除", "\u3000の名称変更",
                                               "\u3000の表示順の変更", "\u3000の他の項目への統合"};
        // Shows category and subcategory together: 食費 and 野菜 with the deletion chosen read 食費/野菜
        // followed by the deletion text. As on the other page, the suffixes are indexed by the
        // choice.
        lbl_set_koumoku_status->SetLabel(u8(kSpaces3) + to_wx(c.Namae) + "/" +
                                         to_wx(selected_koumoku->Namae) + u8(suffixes[n]));
    }
    set_koumoku_enable();
}

// ---------------------------------------------------------------- the window

void TallendofrmHimoku::ntbSetHimokuOnNotebookPageChanged(wxBookCtrlEvent& event) {
    const int page = event.GetSelection();
    // Page 0 holds the categories and page 1 the subcategories. The clear functions reset their
    // own flag, so a page is read again once after being marked, not at every switch.
    if (page == 0 && himoku_page_stale_) clear_set_himoku();
    if (page == 1 && koumoku_page_stale_) clear_set_koumoku();
    // Lets the notebook's own handling of the page change go on.
    event.Skip();
}
