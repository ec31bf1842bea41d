#include "text/entry_date.h"

int days_in_month(int64_t nen, int64_t tuki) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (nen % 4 == 0 && nen % 100 != 0) || nen % 400 == 0;
    return tuki == 2 && leap ? 29 : days[tuki - 1];
}

bool is_calendar_date(int64_t nen, int64_t tuki, int64_t hi) {
    return nen >= 1 && tuki >= 1 && tuki <= 12 && hi >= 1 && hi <= days_in_month(nen, tuki);
}

std::string hizuke_text(int64_t nen, int64_t tuki, int64_t hi) {
    return std::to_string(nen) + "/" + std::to_string(tuki) + "/" + std::to_string(hi);
}
