#include "core/system/KxLocalTime.h"

#include <ctime>

KxLocalTimeCache kxLocalTimeCache;

KxTime kxTimeNow(KxTime* out) {
    const std::time_t now = std::time(nullptr);
    const KxTime result{now == std::time_t(-1) ? -1 : s64(now)};
    if (out != nullptr) {
        *out = result;
    }
    return result;
}

void kxTimeToLocal(KxTime time) {
    const std::time_t value = std::time_t(time.seconds);
    std::tm local{};
    if (localtime_r(&value, &local) == nullptr) {
        return;
    }
    KxLocalTimeCache& cache = kxLocalTimeCache;
    cache.mSecond = local.tm_sec;
    cache.mMinute = local.tm_min;
    cache.mHour = local.tm_hour;
    cache.mDay = local.tm_mday;
    cache.mMonth = local.tm_mon;
    cache.mYear = local.tm_year;
    cache.mWeekday = local.tm_wday;
    cache.mYearDay = local.tm_yday;
    cache.mDaylightSaving = local.tm_isdst;
    cache.mTime = time;
    cache.mValid = true;
}

KxLocalDate kxLocalDateOf(KxTime time) {
    const KxLocalTimeCache& cache = kxLocalTimeCache;
    if (!cache.mValid || cache.mTime != time) {
        kxTimeToLocal(time);
    }
    return {cache.mYear + 1900, cache.mMonth + 1, cache.mDay, cache.mHour, cache.mMinute, cache.mSecond};
}
