#include "net/KxNetClock.h"

#include "platform/os/Time.h"

KxNetClock kxNetClock{nOs::millisecondClock()};

KxNetClock::KxNetClock(u32 firstReading) : mLastReading(firstReading) {}

void KxNetClock::advance() { advanceTo(nOs::millisecondClock()); }

void KxNetClock::advanceTo(u32 reading) {
    mLock.enter();
    // Unsigned 32-bit difference: a reading past the clock's wrap still counts forward.
    mTotal += static_cast<u32>(reading - mLastReading);
    mLastReading = reading;
    mLock.leave();
}

u64 KxNetClock::now() const {
    mLock.enter();
    const u64 total = mTotal;
    mLock.leave();
    return total;
}
