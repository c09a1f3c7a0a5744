#include "core/system/KxLocalTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Pins the time zone for one test and puts the old one back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            mOld = old;
            mHadOld = true;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (mHadOld) {
            setenv("TZ", mOld.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::string mOld;
    bool mHadOld = false;
};

} // namespace

TEST(KxTime, NowComesFromTheSystemClock) {
    KxTime stored{0};
    const KxTime now = kxTimeNow(&stored);
    EXPECT_EQ(stored, now);
    EXPECT_GT(now.seconds, 1600000000);
    EXPECT_GE(kxTimeNow(nullptr), now);
}

TEST(KxTime, LocalDateFollowsTheTimeZone) {
    ScopedTimeZone zone("UTC");
    kxLocalTimeCache = KxLocalTimeCache{};
    const KxLocalDate date = kxLocalDateOf(KxTime{951782400 + 3723});  // 2000-02-29 01:02:03 UTC
    EXPECT_EQ(date.mYear, 2000);
    EXPECT_EQ(date.mMonth, 2);
    EXPECT_EQ(date.mDay, 29);
    EXPECT_EQ(date.mHour, 1);
    EXPECT_EQ(date.mMinute, 2);
    EXPECT_EQ(date.mSecond, 3);
    EXPECT_EQ(kxLocalTimeCache.mWeekday, 2);
    EXPECT_EQ(kxLocalTimeCache.mYearDay, 59);

    ScopedTimeZone tokyo("JST-9");
    kxTimeToLocal(KxTime{951782400});
    EXPECT_EQ(kxLocalTimeCache.mHour, 9);
}

TEST(KxTime, ReadsOfOneTimeConvertOnce) {
    ScopedTimeZone zone("UTC");
    kxTimeToLocal(KxTime{1000});
    // A changed field survives a second read of the same time: no new conversion.
    kxLocalTimeCache.mMinute = 42;
    EXPECT_EQ(kxLocalDateOf(KxTime{1000}).mMinute, 42);
    // Another time converts.
    EXPECT_EQ(kxLocalDateOf(KxTime{60}).mMinute, 1);
    EXPECT_EQ(kxLocalTimeCache.mTime.seconds, 60);
    // The first read of an empty cache converts even for the stored time.
    kxLocalTimeCache = KxLocalTimeCache{};
    EXPECT_EQ(kxLocalDateOf(KxTime{0}).mYear, 1970);
}
