// What the schedules' windows say about a schedule: its kind, its repeat
// ("毎月 25日（休業日は前の営業日）"), its amount and its state.
#pragma once

#include <cstdint>
#include <string>

#include "store/schedule_tables.h"

// "支出", "収入", "振替".
const char* schedule_kind_text(int64_t kind);
// "毎月 25日（休業日は前の営業日）", "2週間ごと 金曜日", "毎年 3月1日",
// with the end after it: "　2027年3月31日まで", "　全12回".
std::string repeat_text(const ScheduleRule& rule);
// "80,000", or "80,000 目安" for an estimate.
std::string schedule_amount_text(const rcdSchedule& schedule);
// "" for a running schedule, "停止中", or why it was paused.
const char* schedule_state_text(int64_t state);
// "2026年12月25日".
std::string long_date_text(int64_t date);
