/*
 * Creates, changes, deletes and pauses schedules, and keeps the setting for how many days ahead
 * the due list looks. Each change to a schedule opens an Action, does its reads and checks inside
 * it and commits last, so a refusal thrown on the way never reaches the commit. New and changed
 * schedules pass through the same checks in checked_schedule; work on an existing one first looks
 * it up with stored_schedule, which refuses an Id that is gone.
 */
#include "book/schedule_ops.h"

#include "store/TallendoSQL.h"
#include "text/kinds.h"
#include "text/text_rules.h"

namespace {

const char* const kGone =
    "この定期的な記帳は、ほかのプログラムで削除されていました。一覧を読み直しました。";

const char* rule_fault_text(RuleFault fault) {
    switch (fault) {
        case RuleFault::every:
            return "間隔は1から99までの数で指定してください。";
        case RuleFault::month:
            return "月は1月から12月までの中から選んでください。";
        case RuleFault::day:
            return "日は1日から31日までの中から選んでください。";
        case RuleFault::weekday:
            return "曜日を選んでください。";
        case RuleFault::shift:
            return "休業日の扱いを選んでください。";
        case RuleFault::start:
            return "開始日が正しい日付ではありません。";
        case RuleFault::end_date:
            return "終了日は、開始日以降の正しい日付にしてください。";
        case RuleFault::count:
            return "回数は1回以上にしてください。";
    }
    return "";
}

const char* rule_fault_field(RuleFault fault) {
    switch (fault) {
        case RuleFault::start:
            return "開始日";
        case RuleFault::end_date:
            return "終了日";
        case RuleFault::count:
            return "回数";
        default:
            return "くり返し";
    }
}

// Zero is accepted; text the amount reader refuses and negative numbers both throw under the field
// name passed in.
int64_t schedule_amount(const std::string& text, const char* field) {
    const AmountField amount = read_amount_field(text, "数字以外の文字が入っています。");
    if (amount.refusal != nullptr) throw ActionRefused(amount.refusal, field);
    if (amount.value < 0) {
        throw ActionRefused("マイナスの金額は設定できません。0以上の金額を入力してください。",
                            field);
    }
    return amount.value;
}

// The schedule the input describes, checked field by field in the order
// the window shows them; the first that fails is the one the user is told.
rcdSchedule checked_schedule(TallendoSQL& store, const ScheduleInput& in) {
    // The range test relies on the three kinds being consecutive numbers, 1 to 3.
    if (in.kind < kind_sisyutu || in.kind > kind_idou_sisyutu) {
        throw ActionRefused("支出、収入、振替のどれかを選んでください。", "種別");
    }
    if (!in.sisan_id || !store.sisan_exists(*in.sisan_id)) {
        throw ActionRefused("資産を選んでください。", "資産");
    }
    const bool transfer = in.kind == kind_idou_sisyutu;
    if (transfer && (!in.target_id || !store.sisan_exists(*in.target_id))) {
        throw ActionRefused("振替先の資産を選んでください。", "計上先");
    }
    // Both Ids can be dereferenced here, because the checks above have already thrown for an empty
    // one.
    if (transfer && *in.target_id == *in.sisan_id) {
        throw ActionRefused("振替先には、ほかの資産を選んでください。", "計上先");
    }
    if (!transfer && (!in.target_id || !store.koumoku_exists(*in.target_id))) {
        throw ActionRefused("計上する項目を選んでください。", "計上先");
    }
    // Built from a fresh record, so after a change of kind the target field the new kind does not
    // use holds its default and not the old target.
    rcdSchedule s;
    s.Bikou = in.bikou;
    s.SyubetuNo = in.kind;
    s.SisanId = in.sisan_id;
    (transfer ? s.IdouSisanId : s.HimokuId) = in.target_id;
    s.Kingaku = schedule_amount(in.kingaku_text, "金額");
    s.Estimate = in.estimate;
    s.Rule = in.rule;
    // Set before the rule is checked and stored, so an interval left from another repeat, such as
    // 3, is not kept with a yearly rule.
    if (s.Rule.repeat == Repeat::yearly) s.Rule.every = 1;
    if (const std::optional<RuleFault> fault = rule_fault(s.Rule)) {
        throw ActionRefused(rule_fault_text(*fault), rule_fault_field(*fault));
    }
    return s;
}

rcdSchedule stored_schedule(TallendoSQL& store, int64_t id) {
    for (rcdSchedule& s : store.read_schedules()) {
        if (s.Id == id) return std::move(s);
    }
    throw ActionRefused(kGone, kScheduleSetLabel);
}

}  // namespace

int64_t create_schedule(TallendoSQL& store, const ScheduleInput& input, int64_t today) {
    TallendoSQL::Action action(store, kScheduleSetLabel);
    rcdSchedule s = checked_schedule(store, input);
    // The due list ticks no occurrence due before this day, so a start date in the past does not
    // bring up old occurrences already ticked.
    s.Created = today;
    const int64_t id = store.write_schedule(s);
    action.commit();
    return id;
}

void change_schedule(TallendoSQL& store, int64_t id, const ScheduleInput& input) {
    TallendoSQL::Action action(store, kScheduleSetLabel);
    // The input carries neither the day of creation nor the state, so both come from the stored
    // schedule; this also refuses an Id that is gone before the input is checked.
    const rcdSchedule before = stored_schedule(store, id);
    rcdSchedule s = checked_schedule(store, input);
    s.Id = id;
    s.Created = before.Created;
    // What the user paused stays paused; a pause for a deleted row lifts
    // once the schedule names rows that are there, as checked above.
    s.State = before.State == rcdSchedule::paused ? rcdSchedule::paused : rcdSchedule::running;
    store.write_schedule(s);
    action.commit();
}

void delete_schedule(TallendoSQL& store, int64_t id) {
    TallendoSQL::Action action(store, kScheduleSetLabel);
    // Called for its refusal alone: the result is dropped, but a schedule already gone throws
    // here.
    stored_schedule(store, id);
    store.delete_schedule(id);
    action.commit();
}

void set_schedule_paused(TallendoSQL& store, int64_t id, bool paused) {
    TallendoSQL::Action action(store, kScheduleSetLabel);
    rcdSchedule s = stored_schedule(store, id);
    // Only running and paused change places. A schedule in asset_gone or target_gone matches
    // neither test and is written back as it was, so resuming cannot start one that has lost its
    // asset or target.
    if (paused && s.State == rcdSchedule::running) s.State = rcdSchedule::paused;
    if (!paused && s.State == rcdSchedule::paused) s.State = rcdSchedule::running;
    store.write_schedule(s);
    action.commit();
}

int64_t due_days_ahead(TallendoSQL& store) {
    const std::optional<int64_t> days = store.read_book_setting(kSettingDueDaysAhead);
    // A value out of range is not moved to the nearest limit: a stored 40 reads as 3, not 31.
    if (!days || *days < 0 || *days > kMostDueDaysAhead) return kDefaultDueDaysAhead;
    return *days;
}

void set_due_days_ahead(TallendoSQL& store, int64_t days) {
    // Tested before the action opens; 0 and 31 themselves are accepted.
    if (days < 0 || days > kMostDueDaysAhead) {
        throw ActionRefused("0日から31日までの中から選んでください。", "何日前から表示するか");
    }
    TallendoSQL::Action action(store, kScheduleSetLabel);
    store.write_book_setting(kSettingDueDaysAhead, days);
    action.commit();
}
