// How the file is read: the session's format shown in the combo boxes, and
// read back from them.
#include <algorithm>
#include <iterator>

#include "ui_support/wx_text.h"
#include "windows/tallendo_frm_import.h"

using namespace csv_import;

namespace {

// The choices of each box, in the order the box lists them.
const Encoding kEncodings[] = {Encoding::utf8, Encoding::cp932};
// A position in the box is an index into the array, both when showing and when reading back. The
// names added in enable_format come from this same array, so the order can be changed here alone.
const Separator kSeparators[] = {Separator::comma, Separator::tab, Separator::semicolon};
const AmountLayout kLayouts[] = {AmountLayout::signed_amount, AmountLayout::withdrawal_deposit,
                                 AmountLayout::card};
// Runs parallel to kLayouts by position. An entry added or moved in one must be added or moved in
// the other, or the box would name one layout and select another. kSigns and kCenturies are tied
// to their names in the same way.
const char* const kLayoutNames[] = {"符号つきの金額の列", "出金の列と入金の列",
                                    "カードの金額の列（すべて支出）"};
const SignRule kSigns[] = {SignRule::minus_is_expense, SignRule::plus_is_expense};
const char* const kSignNames[] = {"マイナスが支出", "プラスが支出"};
// The format holds an empty optional where the box holds 0. read_format_form turns 0 into empty,
// and show_format turns empty back into 0.
const int kCenturies[] = {0, 1900, 2000};  // 0: not chosen
const char* const kCenturyNames[] = {"選ばない", "1900年代", "2000年代"};

// Header lines offered beyond the first few, and how much of each is shown.
constexpr size_t kHeaderChoices = 20;
constexpr size_t kHeaderTextLength = 50;

// Gives wxNOT_FOUND for a value that is not among the choices, which show_choice then shows as an
// empty box.
template <class T, size_t N>
int index_of(const T (&choices)[N], const T& value) {
    const auto it = std::find(std::begin(choices), std::end(choices), value);
    return it == std::end(choices) ? wxNOT_FOUND : static_cast<int>(it - std::begin(choices));
}

// A box without a selection counts as its first choice, so the result is always an element of the
// array: position -1 gives choices[0].
template <class T, size_t N>
T chosen(const wxComboBox* combo, const T (&choices)[N]) {
    const int i = combo->GetSelection();
    return choices[i >= 0 && static_cast<size_t>(i) < N ? i : 0];
}

// A read-only box on GTK keeps its old text without a selection.
void show_choice(wxComboBox* combo, int index) {
    combo->SetSelection(index);
    if (index == wxNOT_FOUND) combo->SetValue(wxEmptyString);
}

void set_texts(wxComboBox* combo, const std::vector<wxString>& texts) {
    wxArrayString items;
    for (const wxString& t : texts) items.Add(t);
    combo->Set(items);
}

// The first item of the column and header boxes: no column, no header.
int column_of(const wxComboBox* combo) {
    // Both no selection (-1) and the first item (0) mean none. The others are shifted by one, so
    // position 3 is column 2.
    const int i = combo->GetSelection();
    return i <= 0 ? kNoColumn : i - 1;
}

}  // namespace

ImportFormat TallendofrmImport::read_format_form(const wxObject* changed) const {
    // Starts from the session's format so that anything in it without a box of its own keeps its
    // value. The session must exist, which the calling handler has tested.
    ImportFormat f = session_->format();
    f.encoding = chosen(cmb_encoding, kEncodings);
    f.separator = chosen(cmb_separator, kSeparators);
    f.header_record = column_of(cmb_header);
    f.columns.date = column_of(cmb_date_column);
    f.columns.note = column_of(cmb_note_column);
    f.columns.amount = column_of(cmb_amount_column);
    f.columns.withdrawal = column_of(cmb_withdrawal_column);
    f.columns.deposit = column_of(cmb_deposit_column);
    f.columns.note_fallback = column_of(cmb_note_fallback_column);
    f.columns.counted = column_of(cmb_counted_column);
    f.layout = chosen(cmb_layout, kLayouts);
    f.sign_rule = chosen(cmb_sign, kSigns);
    const int century = chosen(cmb_century, kCenturies);
    f.century = century == 0 ? std::nullopt : std::optional<int>(century);
    // Split or decoded otherwise, the file has other columns: the header
    // and the roles are guessed again from them.
    if (changed == cmb_encoding || changed == cmb_separator) {
        f = guess_layout(session_->file_bytes(), f);
        // guess_layout returned a whole new format, so the century the user chose is put back over
        // whatever the guess holds.
        f.century = century == 0 ? std::nullopt : std::optional<int>(century);
    }
    return f;
}

void TallendofrmImport::show_format() {
    const ImportFormat& f = session_->format();
    // Has to come first. It fills the boxes with fixed choices if they are empty, and a selection
    // can only be set once the items exist. It also enables every box, so the exceptions for the
    // layout must follow further down.
    enable_format(true);
    show_choice(cmb_encoding, index_of(kEncodings, f.encoding));
    show_choice(cmb_separator, index_of(kSeparators, f.separator));
    fill_headers();
    fill_columns(cmb_date_column, f.columns.date);
    fill_columns(cmb_note_column, f.columns.note);
    fill_columns(cmb_amount_column, f.columns.amount);
    fill_columns(cmb_withdrawal_column, f.columns.withdrawal);
    fill_columns(cmb_deposit_column, f.columns.deposit);
    fill_columns(cmb_note_fallback_column, f.columns.note_fallback);
    fill_columns(cmb_counted_column, f.columns.counted);
    show_choice(cmb_layout, index_of(kLayouts, f.layout));
    show_choice(cmb_sign, index_of(kSigns, f.sign_rule));
    show_choice(cmb_century, index_of(kCenturies, f.century.value_or(0)));

    // The layout decides which boxes matter. Separate withdrawal and deposit columns switch off
    // the single amount column; the card layout uses the amount column but leaves the sign box
    // off, because only signed amounts need a sign rule.
    const bool split = f.layout == AmountLayout::withdrawal_deposit;
    cmb_amount_column->Enable(!split);
    cmb_withdrawal_column->Enable(split);
    cmb_deposit_column->Enable(split);
    cmb_sign->Enable(f.layout == AmountLayout::signed_amount);
    // Stays enabled once a century is set, even if the session no longer asks for one, so that the
    // choice can still be changed or taken back.
    cmb_century->Enable(session_->needs_century() || f.century.has_value());
}

// Item 0 is "none" and column n stands at position n + 1. With three columns there are four items:
// column 2 gives position 3, while column 3 fails the test 3 + 1 < 4 and leaves the box without a
// selection instead of pointing past its end.
void TallendofrmImport::fill_columns(wxComboBox* combo, int column) {
    std::vector<wxString> texts{u8("（なし）")};
    for (const std::string& name : session_->column_names()) texts.push_back(to_wx(name));
    set_texts(combo, texts);
    const bool listed = column >= 0 && static_cast<size_t>(column) + 1 < texts.size();
    show_choice(combo, column == kNoColumn ? 0 : listed ? column + 1 : wxNOT_FOUND);
}

void TallendofrmImport::fill_headers() {
    const int header = session_->format().header_record;
    // Normally at most twenty records are offered, but a header further down extends the list so
    // that it can be selected. With 100 records, header 4 gives 20 choices and header 30 gives 31.
    // A shorter file ends the list at its own record count.
    const size_t shown = std::min(session_->record_count(),
                                  std::max(kHeaderChoices, static_cast<size_t>(header + 1)));
    std::vector<wxString> texts{u8("（なし）")};
    for (size_t r = 0; r < shown; ++r) {
        wxString text;
        for (const std::string& field : session_->record_text(r)) {
            text += (text.empty() ? wxString() : wxString(" | ")) + to_wx(field);
        }
        // Only the joined fields are cut, to 50 characters and an ellipsis. The line number is put
        // in front afterwards and so is never cut off.
        if (text.length() > kHeaderTextLength) text = text.Left(kHeaderTextLength) + u8("…");
        texts.push_back(wxString::Format(u8("%zu 行目: "), session_->record_line(r)) + text);
    }
    set_texts(cmb_header, texts);
    show_choice(cmb_header, header == kNoHeader ? 0 : header + 1);
}

void TallendofrmImport::enable_format(bool enable) {
    for (wxComboBox* c : {cmb_encoding, cmb_separator, cmb_header, cmb_date_column, cmb_note_column,
                          cmb_layout, cmb_amount_column, cmb_withdrawal_column, cmb_deposit_column,
                          cmb_sign, cmb_century, cmb_note_fallback_column, cmb_counted_column}) {
        c->Enable(enable);
        // A disabled box is emptied too, text included, so nothing from an earlier format stays
        // visible.
        if (!enable) {
            c->Clear();
            c->SetValue(wxEmptyString);
        }
    }
    // The boxes with fixed choices are filled once, with the encoding box standing for all five.
    // Repeated calls from show_format leave their items alone, while a call that disabled them has
    // cleared them, so the next enabling fills them again. The header and column boxes are not
    // filled here because their items depend on the file.
    if (!enable || cmb_encoding->GetCount() > 0) return;
    std::vector<wxString> encodings, separators, layouts, signs, centuries;
    for (Encoding e : kEncodings) encodings.push_back(encoding_name(e));
    for (Separator s : kSeparators) separators.push_back(u8(separator_name(s)));
    for (const char* n : kLayoutNames) layouts.push_back(u8(n));
    for (const char* n : kSignNames) signs.push_back(u8(n));
    for (const char* n : kCenturyNames) centuries.push_back(u8(n));
    set_texts(cmb_encoding, encodings);
    set_texts(cmb_separator, separators);
    set_texts(cmb_layout, layouts);
    set_texts(cmb_sign, signs);
    set_texts(cmb_century, centuries);
}
