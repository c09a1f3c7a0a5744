#include "core/KxTimeFromDate.h"

#include <ctime>

KxTime kxTimeFromDate(s32 year, s32 month, s32 day, s32 hour, s32 minute, s32 second) {
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_hour = hour;
    date.tm_min = minute;
    date.tm_sec = second;
    date.tm_isdst = 0;
    return KxTime{static_cast<s64>(std::mktime(&date))};
}
