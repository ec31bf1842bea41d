/*
 * Builds the Japanese texts for a schedule from its values alone, without reading the store.
 * repeat_text joins its parts in a fixed order: the interval and day from every_text, then the
 * holiday shift, then the end.
 */
#include "book/schedule_texts.h"

#include "text/entry_date.h"
#include "text/kinds.h"
#include "text/text_rules.h"

namespace {

const char* const kWeekdays[] = {"日曜日", "月曜日", "火曜日", "水曜日",
                                 "木曜日", "金曜日", "土曜日"};

// An interval of 1 has its own wording: monthly on day 25 gives 毎月 25日, while every 3 months gives
// 3か月ごと 25日.
std::string every_text(const ScheduleRule& r) {
    const std::string n = std::to_string(r.every);
    switch (r.repeat) {
        case Repeat::monthly:
            return (r.every == 1 ? std::string("毎月") : n + "か月ごと") + " " +
                   std::to_string(r.day) + "日";
        case Repeat::weekly:
            // The table starts at Sunday as 0, and the remainder keeps larger numbers inside it: 7
            // gives 日曜日 again.
            return (r.every == 1 ? std::string("毎週") : n + "週間ごと") + " " +
                   kWeekdays[r.weekday % 7];
        // Leaves the switch for the yearly text below, which does not show the interval.
        case Repeat::yearly:
            break;
    }
    return "毎年 " + std::to_string(r.month) + "月" + std::to_string(r.day) + "日";
}

}  // namespace

const char* schedule_kind_text(int64_t kind) {
    switch (kind) {
        case kind_sisyutu:
            return "支出";
        case kind_syuunyuu:
            return "収入";
        // Any number other than the two above reads as a transfer.
        default:
            return "振替";
    }
}

std::string repeat_text(const ScheduleRule& rule) {
    std::string text = every_text(rule);
    if (rule.shift == HolidayShift::before) text += "（休業日は前の営業日）";
    if (rule.shift == HolidayShift::after) text += "（休業日は次の営業日）";
    if (rule.end == ScheduleEnd::on_date) text += "\u3000" + long_date_text(rule.end_date) + "まで";
    if (rule.end == ScheduleEnd::after_count)
        text += "\u3000全" + std::to_string(rule.count) + "回";
    return text;
}

std::string schedule_amount_text(const rcdSchedule& schedule) {
    std::string text = grouped_amount(schedule.Kingaku);
    if (schedule.Estimate) text += " 目安";
    return text;
}

const char* schedule_state_text(int64_t state) {
    switch (state) {
        case rcdSchedule::paused:
            return "停止中";
        case rcdSchedule::asset_gone:
            return "資産がありません";
        case rcdSchedule::target_gone:
            return "計上先がありません";
        // Covers running and any number without a text of its own.
        default:
            return "";
    }
}

std::string long_date_text(int64_t date) {
    const DateParts d = date_of_number(date);
    return std::to_string(d.nen) + "年" + std::to_string(d.tuki) + "月" + std::to_string(d.hi) +
           "日";
}
