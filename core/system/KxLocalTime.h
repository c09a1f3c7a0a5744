#pragma once
// Calendar time: seconds since 1970-01-01 UTC, and its local date fields read
// through one shared cache so that reading year, month, day, hour, minute and
// second of one time converts it once.
#include "core/system/KxTime.h"
#include "platform/types.h"

// The local date of the time last converted. One record for the whole
// program, without a lock: date fields are read from one thread at a time.
struct KxLocalTimeCache {
    bool mValid = false;
    KxTime mTime;
    s32 mSecond = 0;
    s32 mMinute = 0;
    s32 mHour = 0;
    s32 mDay = 0;      // 1-31
    s32 mMonth = 0;    // 0-11
    s32 mYear = 0;     // years since 1900
    s32 mWeekday = 0;
    s32 mYearDay = 0;
    s32 mDaylightSaving = 0;
};

extern KxLocalTimeCache kxLocalTimeCache;

// The local date as people write it: month 1-12, day 1-31, the full year.
struct KxLocalDate {
    s32 mYear;
    s32 mMonth;
    s32 mDay;
    s32 mHour;
    s32 mMinute;
    s32 mSecond;
};

// The current time from the system clock, or -1 when it is unavailable;
// also stored into out when out is not null.
KxTime kxTimeNow(KxTime* out);
// Converts time to local date fields into kxLocalTimeCache; on failure the
// cache keeps what it had.
void kxTimeToLocal(KxTime time);
// The local date of time, converting only when the cache holds another time.
KxLocalDate kxLocalDateOf(KxTime time);
