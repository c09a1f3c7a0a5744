#include "core/system/KxTimeFromDate.h"

#include <climits>
#include <ctime>

namespace {

// The field less its base, kept in the range of the calendar's int fields:
// dates from outside input reach the far ends of it.
int fieldFrom(s32 value, s32 base) {
    const s64 shifted = s64(value) - base;
    return shifted < INT_MIN ? INT_MIN : static_cast<int>(shifted);
}

}  // namespace

KxTime kxTimeFromDate(s32 year, s32 month, s32 day, s32 hour, s32 minute, s32 second) {
    std::tm date{};
    date.tm_year = fieldFrom(year, 1900);
    date.tm_mon = fieldFrom(month, 1);
    date.tm_mday = day;
    date.tm_hour = hour;
    date.tm_min = minute;
    date.tm_sec = second;
    date.tm_isdst = 0;
    return KxTime{static_cast<s64>(std::mktime(&date))};
}
