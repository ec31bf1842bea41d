// The schedules' tables of our own: what a schedule writes and when, and one
// row per occurrence written or skipped, keyed by the schedule and the
// occurrence's period so that no occurrence is ever written twice.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "text/schedule_rule.h"

// Schedule: one row per schedule.
struct rcdSchedule {
    // Why a schedule does not fall due.
    enum State : int64_t { running = 0, paused = 1, asset_gone = 2, target_gone = 3 };
    int64_t Id = 0;
    std::string Bikou;
    int64_t SyubetuNo = 1;               // 1 expense, 2 income, 3 a transfer out of SisanId
    std::optional<int64_t> SisanId;      // none once the asset was deleted
    std::optional<int64_t> HimokuId;     // kinds 1 and 2; none once deleted
    std::optional<int64_t> IdouSisanId;  // kind 3; none once deleted
    int64_t Kingaku = 0;
    bool Estimate = false;  // 目安: confirmed when it falls due
    ScheduleRule Rule;
    int64_t State = running;
    int64_t Created = 0;  // the day it was made, as a date number
};

// ScheduleDone: an occurrence written (Skipped false) or skipped.
struct rcdScheduleDone {
    int64_t ScheduleId = 0;
    int64_t Period = 0;
    int64_t Anchor = 0;
    bool Skipped = false;
};

// BookSetting's name for "N 日前から表示".
inline constexpr const char* kSettingDueDaysAhead = "due_days_ahead";
