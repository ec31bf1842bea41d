/*
 * Gives the clock's date unless a valid day has been fixed, which then holds for the whole
 * process.
 */
#include "ui_support/today.h"

namespace {
wxDateTime& fixed_day() {
    static wxDateTime day;  // invalid: use the clock
    return day;
}
}  // namespace

wxDateTime today_date() {
    return fixed_day().IsValid() ? fixed_day() : wxDateTime::Today();
}

void fix_today_for_testing(const wxDateTime& day) {
    fixed_day() = day;
}
