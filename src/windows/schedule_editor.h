// The dialog that makes a schedule or changes one: it reads its fields into
// a ScheduleInput and hands it to the book, which checks it; a refusal names
// the field and the dialog stays open for the user to correct it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "book/schedule_ops.h"
#include "forms/schedule_forms.h"

class TallendoSQL;

class ScheduleEditor : public dlgScheduleEditor {
  public:
    // `editing` is the schedule to change, or null for a new one.
    ScheduleEditor(wxWindow* parent, TallendoSQL& book, const rcdSchedule* editing);

    // The schedule saved, once the book took it.
    std::optional<int64_t> saved_id() const { return saved_id_; }

  protected:
    void cho_kindOnChoice(wxCommandEvent& event) override;
    void cho_sisanOnChoice(wxCommandEvent& event) override;
    void cho_repeatOnChoice(wxCommandEvent& event) override;
    void cho_endOnChoice(wxCommandEvent& event) override;
    void btn_saveOnButtonClick(wxCommandEvent& event) override;

    ScheduleInput read_input() const;

  private:
    void show_schedule(const rcdSchedule& s);
    void show_new(int64_t today);
    // The subcategories of the kind chosen, or the assets but the chosen one.
    void fill_targets(std::optional<int64_t> keep);
    void show_repeat_fields();
    void show_end_fields();
    std::optional<int64_t> chosen_sisan() const;
    std::optional<int64_t> chosen_target() const;

    TallendoSQL& book_;
    std::optional<int64_t> editing_id_;
    std::optional<int64_t> saved_id_;
    std::vector<int64_t> sisan_ids_;
    std::vector<int64_t> target_ids_;
};
