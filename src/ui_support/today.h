// Today's date from the system clock; tests fix the day.
#pragma once

#include <wx/datetime.h>

wxDateTime today_date();
// An invalid date returns to the system clock.
void fix_today_for_testing(const wxDateTime& day);
