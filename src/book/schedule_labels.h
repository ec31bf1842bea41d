// The names the schedules' windows show for a schedule's asset and for what
// it books to (a subcategory as the entry form names it, or the other asset).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "store/schedule_tables.h"

class TallendoSQL;

class ScheduleLabels {
  public:
    // Reads the categories afresh; the assets as the store last read them.
    static ScheduleLabels read(TallendoSQL& store);

    // "" once the row is gone: the schedule's state says why.
    std::string asset(const rcdSchedule& s) const;
    std::string target(const rcdSchedule& s) const;

  private:
    std::map<int64_t, std::string> assets_;
    std::map<int64_t, std::string> subcategories_;
};
