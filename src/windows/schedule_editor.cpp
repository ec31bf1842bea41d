/*
 * Fills the schedule dialog from a stored schedule or from today's date, shows the fields its
 * repeat and end choices need, and saves what it reads back. The asset and target lists show
 * names, so sisan_ids_ and target_ids_ hold the ids in the same order and the position links the
 * two. The targets depend on the kind and, for a transfer, on the asset, so they are refilled when
 * these change. Saving hands the input to the book and records the schedule's id once the book has
 * taken it.
 */
#include "windows/schedule_editor.h"

#include <algorithm>

#include "book/asset_balances.h"
#include "book/category_tree.h"
#include "text/entry_date.h"
#include "text/kinds.h"
#include "ui_support/amount_text.h"
#include "ui_support/boxes.h"
#include "ui_support/today.h"
#include "ui_support/wx_text.h"

namespace {

// wxDateTime counts months from 0, so January is passed on as 1.
int64_t number_of(const wxDateTime& d) {
    return date_number(d.GetYear(), d.GetMonth() + 1, d.GetDay());
}

// A number that gives no calendar date is shown as today, so the picker still gets a valid day.
wxDateTime day_of(int64_t number) {
    const DateParts d = date_of_number(number);
    if (!is_calendar_date(d.nen, d.tuki, d.hi)) return today_date();
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(d.hi),
                      static_cast<wxDateTime::Month>(d.tuki - 1), static_cast<int>(d.nen));
}

// The choice of 種別: 支出, 収入, 振替 are the kinds 1 to 3.
int64_t kind_of(const wxChoice* kind) {
    return kind->GetSelection() + 1;
}

std::optional<int64_t> id_at(const wxChoice* choice, const std::vector<int64_t>& ids) {
    const int at = choice->GetSelection();
    // Nothing selected is -1, which has to be caught before the cast to size_t.
    if (at < 0 || static_cast<size_t>(at) >= ids.size()) return std::nullopt;
    return ids[static_cast<size_t>(at)];
}

void choose_id(wxChoice* choice, const std::vector<int64_t>& ids, std::optional<int64_t> id) {
    const auto it = id ? std::find(ids.begin(), ids.end(), *id) : ids.end();
    choice->SetSelection(it == ids.end() ? wxNOT_FOUND : static_cast<int>(it - ids.begin()));
}

}  // namespace

ScheduleEditor::ScheduleEditor(wxWindow* parent, TallendoSQL& book, const rcdSchedule* editing)
    : dlgScheduleEditor(parent), book_(book) {
    for (const rcdSisan& s : asset_balances(book_).assets) {
        cho_sisan->Append(to_wx(s.Namae));
        sisan_ids_.push_back(s.Id);
    }
    if (editing != nullptr) {
        editing_id_ = editing->Id;
        show_schedule(*editing);
    } else {
        show_new(number_of(today_date()));
    }
    // These read the repeat and end choices, so they come after the fields are filled.
    show_repeat_fields();
    show_end_fields();
    txt_bikou->SetFocus();
}

void ScheduleEditor::show_new(int64_t today) {
    const DateParts d = date_of_number(today);
    cho_sisan->SetSelection(sisan_ids_.empty() ? wxNOT_FOUND : 0);
    fill_targets(std::nullopt);
    cho_month->SetSelection(static_cast<int>(d.tuki - 1));
    spn_day->SetValue(static_cast<int>(d.hi));
    cho_weekday->SetSelection(weekday_of(today));
    dp_start->SetDay(day_of(today));
    dp_end->SetDay(day_of(today));
}

void ScheduleEditor::show_schedule(const rcdSchedule& s) {
    txt_bikou->ChangeValue(to_wx(s.Bikou));
    // A kind outside 1 to 3 is brought to the nearest: 0 selects index 0, 5 selects index 2.
    cho_kind->SetSelection(static_cast<int>(std::clamp<int64_t>(s.SyubetuNo, 1, 3) - 1));
    // Chosen before the targets are filled, since a transfer's list leaves this asset out.
    choose_id(cho_sisan, sisan_ids_, s.SisanId);
    const std::optional<int64_t> target =
        s.SyubetuNo == kind_idou_sisyutu ? s.IdouSisanId : s.HimokuId;
    fill_targets(target);
    // A target that was deleted is not quietly replaced by the first one.
    if (!target) cho_target->SetSelection(wxNOT_FOUND);
    txt_kingaku->ChangeValue(amount_field_text(s.Kingaku));
    rbt_estimate->SetValue(s.Estimate);
    rbt_fixed->SetValue(!s.Estimate);
    const ScheduleRule& r = s.Rule;
    cho_repeat->SetSelection(static_cast<int>(r.repeat));
    spn_every->SetValue(static_cast<int>(r.every));
    cho_month->SetSelection(static_cast<int>(std::clamp<int64_t>(r.month, 1, 12) - 1));
    spn_day->SetValue(static_cast<int>(r.day));
    cho_weekday->SetSelection(static_cast<int>(std::clamp<int64_t>(r.weekday, 0, 6)));
    cho_shift->SetSelection(static_cast<int>(r.shift));
    dp_start->SetDay(day_of(r.start));
    cho_end->SetSelection(static_cast<int>(r.end));
    // Unless the schedule ends on a date, the picker takes the start day, so it has a fitting date
    // if the user turns to that ending.
    dp_end->SetDay(day_of(r.end == ScheduleEnd::on_date ? r.end_date : r.start));
    if (r.end == ScheduleEnd::after_count) spn_count->SetValue(static_cast<int>(r.count));
}

// Rebuilds the list and its ids together, then selects `keep`, or the first entry where `keep` is
// empty or not listed. With assets 3, 5 and 8 and 5 as the source of a transfer, the list holds 3
// and 8: keeping 8 selects index 1, keeping 5 falls back to index 0.
void ScheduleEditor::fill_targets(std::optional<int64_t> keep) {
    cho_target->Clear();
    target_ids_.clear();
    const int64_t kind = kind_of(cho_kind);
    if (kind == kind_idou_sisyutu) {
        const std::optional<int64_t> from = chosen_sisan();
        for (const rcdSisan& s : asset_balances(book_).assets) {
            if (from && s.Id == *from) continue;
            cho_target->Append(to_wx(s.Namae));
            target_ids_.push_back(s.Id);
        }
    } else {
        for (const rcdHimoku& k : CategoryTree::read(book_).subcategories_of_kind(kind)) {
            cho_target->Append(to_wx(k.Namae));
            target_ids_.push_back(k.Id);
        }
    }
    choose_id(cho_target, target_ids_, keep);
    if (cho_target->GetSelection() == wxNOT_FOUND && !target_ids_.empty()) {
        cho_target->SetSelection(0);
    }
}

// Weekly needs the interval and the weekday, yearly the month and the day, the others the interval
// and the day.
void ScheduleEditor::show_repeat_fields() {
    const auto repeat = static_cast<Repeat>(cho_repeat->GetSelection());
    const bool yearly = repeat == Repeat::yearly;
    const bool weekly = repeat == Repeat::weekly;
    spn_every->Show(!yearly);
    lbl_every_unit->Show(!yearly);
    lbl_every_unit->SetLabel(u8(weekly ? "週ごと" : "か月ごと"));
    cho_month->Show(yearly);
    spn_day->Show(!weekly);
    lbl_day_unit->Show(!weekly);
    cho_weekday->Show(weekly);
    Fit();
}

void ScheduleEditor::show_end_fields() {
    const auto end = static_cast<ScheduleEnd>(cho_end->GetSelection());
    dp_end->Show(end == ScheduleEnd::on_date);
    spn_count->Show(end == ScheduleEnd::after_count);
    lbl_count_unit->Show(end == ScheduleEnd::after_count);
    Fit();
}

std::optional<int64_t> ScheduleEditor::chosen_sisan() const {
    return id_at(cho_sisan, sisan_ids_);
}

std::optional<int64_t> ScheduleEditor::chosen_target() const {
    return id_at(cho_target, target_ids_);
}

// Reads hidden fields as well: a weekly rule still carries the day and month their controls hold.
// The end date and the count are the exception and stay at their defaults unless the ending uses
// them.
ScheduleInput ScheduleEditor::read_input() const {
    ScheduleInput in;
    in.bikou = txt_bikou->GetValue().utf8_string();
    in.kind = kind_of(cho_kind);
    in.sisan_id = chosen_sisan();
    in.target_id = chosen_target();
    in.kingaku_text = txt_kingaku->GetValue().utf8_string();
    in.estimate = rbt_estimate->GetValue();
    ScheduleRule& r = in.rule;
    r.repeat = static_cast<Repeat>(cho_repeat->GetSelection());
    r.every = spn_every->GetValue();
    r.month = cho_month->GetSelection() + 1;
    r.day = spn_day->GetValue();
    r.weekday = cho_weekday->GetSelection();
    r.shift = static_cast<HolidayShift>(cho_shift->GetSelection());
    r.start = number_of(dp_start->GetDay());
    r.end = static_cast<ScheduleEnd>(cho_end->GetSelection());
    if (r.end == ScheduleEnd::on_date) r.end_date = number_of(dp_end->GetDay());
    if (r.end == ScheduleEnd::after_count) r.count = spn_count->GetValue();
    return in;
}

void ScheduleEditor::cho_kindOnChoice(wxCommandEvent& /*event*/) {
    // The old target is dropped because its id belongs to another list: subcategory 4 and asset 4
    // are different things.
    fill_targets(std::nullopt);
}

void ScheduleEditor::cho_sisanOnChoice(wxCommandEvent& /*event*/) {
    // The target is read before fill_targets clears the list, so it survives unless it is the
    // asset just chosen.
    if (kind_of(cho_kind) == kind_idou_sisyutu) fill_targets(chosen_target());
}

void ScheduleEditor::cho_repeatOnChoice(wxCommandEvent& /*event*/) {
    show_repeat_fields();
}

void ScheduleEditor::cho_endOnChoice(wxCommandEvent& /*event*/) {
    show_end_fields();
}

void ScheduleEditor::btn_saveOnButtonClick(wxCommandEvent& /*event*/) {
    const ScheduleInput input = read_input();
    std::optional<int64_t> id = editing_id_;
    // `id` starts as the schedule being changed, or takes the new one's id inside the operation. A
    // refusal returns with saved_id_ untouched and the dialog open.
    const bool saved = run_book_operation([&] {
        if (editing_id_) {
            change_schedule(book_, *editing_id_, input);
        } else {
            id = create_schedule(book_, input, number_of(today_date()));
        }
    });
    if (!saved) return;
    saved_id_ = id;
    // Under a test's hook the dialog is not shown modally.
    if (IsModal()) EndModal(wxID_OK);
}
