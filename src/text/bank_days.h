// Japan's national holidays and the days the banks are closed, which decide
// when a scheduled entry or a card bill falls due. Computed by rule for the
// years 2000 to 2099; outside them only weekends and the year's end count.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr int64_t kFirstHolidayYear = 2000;
inline constexpr int64_t kLastHolidayYear = 2099;

// The national holidays of a year (祝日, 振替休日 and 国民の休日) as date
// numbers, in order; empty outside 2000 to 2099.
std::vector<int64_t> national_holidays_of(int64_t nen);
bool is_national_holiday(int64_t date);

// Banks close on weekends, on the national holidays, on Dec 31 and Jan 1-3.
bool is_bank_holiday(int64_t date);

// What a due date on a bank holiday becomes: そのまま, 前の営業日, 次の営業日.
enum class HolidayShift : int64_t { none = 0, before = 1, after = 2 };
bool is_holiday_shift(int64_t value);
int64_t shift_for_bank(int64_t date, HolidayShift shift);
