// The native calendar asks for too little width with some fonts, and its day
// numbers then run together.
#pragma once

#include <wx/calctrl.h>

#include <algorithm>

// Room for each of the seven columns to hold two digits with space on both
// sides, and for the eight rows of a month.
inline wxSize calendar_room(const wxCalendarCtrl& calendar) {
    const wxSize two_digits = calendar.GetTextExtent("88");
    const wxSize best = calendar.GetBestSize();
    return wxSize(std::max(best.x, 7 * (two_digits.x + 14) + 12),
                  std::max(best.y, 8 * (two_digits.y + 4)));
}
