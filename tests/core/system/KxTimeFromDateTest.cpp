#include "core/system/KxTimeFromDate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Sets the time zone for one test and puts the previous one back.
class cScopedTimeZone {
public:
    explicit cScopedTimeZone(const char* zone) {
        const char* previous = std::getenv("TZ");
        mHadZone = previous != nullptr;
        if (mHadZone) {
            mPrevious = previous;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~cScopedTimeZone() {
        if (mHadZone) {
            setenv("TZ", mPrevious.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    cScopedTimeZone(const cScopedTimeZone&) = delete;
    cScopedTimeZone& operator=(const cScopedTimeZone&) = delete;

private:
    bool mHadZone = false;
    std::string mPrevious;
};

}  // namespace

TEST(KxTimeFromDate, UniversalTime) {
    const cScopedTimeZone zone("UTC0");
    EXPECT_EQ(kxTimeFromDate(2000, 1, 1, 0, 0, 0).seconds, 946684800);
    EXPECT_EQ(kxTimeFromDate(1970, 1, 1, 0, 0, 1).seconds, 1);
    EXPECT_EQ(kxTimeFromDate(2000, 2, 29, 23, 59, 59).seconds, 951868799);
    EXPECT_EQ(kxTimeFromDate(2000, 13, 1, 0, 0, 0).seconds, 978307200);  // rolls into 2001
}

TEST(KxTimeFromDate, LocalDatesAreStandardTime) {
    const cScopedTimeZone zone("JST-9");
    EXPECT_EQ(kxTimeFromDate(2000, 1, 1, 9, 0, 0).seconds, 946684800);

    // Summer in a zone with daylight saving still counts as standard time.
    const cScopedTimeZone eastern("EST5EDT,M4.1.0,M10.5.0");
    EXPECT_EQ(kxTimeFromDate(2000, 7, 1, 0, 0, 0).seconds, 962409600 + 5 * 3600);
}

TEST(KxTimeFromDate, FieldsAtTheEndsOfTheirRangeGiveNoDate) {
    const cScopedTimeZone zone("UTC0");
    EXPECT_EQ(kxTimeFromDate(INT32_MIN, INT32_MIN, 1, 0, 0, 0).seconds, -1);
    EXPECT_EQ(kxTimeFromDate(INT32_MAX, 12, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX).seconds, -1);
}
