#pragma once
// Drives a movie unit in tests while its player decodes on its own thread:
// moves until a status comes, or advances the unit's clock one fixed step a
// move until the next frame is uploaded. Both are bounded and sleep a
// millisecond between moves that change nothing.
#include <atomic>

#include "core/system/KxThread.h"
#include "fx/movie/uMovie.h"

class MovieUnitDriver {
public:
    MovieUnitDriver(std::atomic<u32>& clock, u32 stepMs) : mClock(clock), mStepMs(stepMs) {}

    bool moveUntil(uMovie& unit, u32 status) const {
        for (int i = 0; i < 5000 && unit.mStatus != status; ++i) {
            unit.move();
            if (unit.mStatus != status) KxThread::sleep(1);
        }
        return unit.mStatus == status;
    }
    bool moveToNextUpload(uMovie& unit) const {
        const u32 before = unit.mDrawFrame;
        for (int i = 0; i < 2000 && unit.mDrawFrame == before && unit.mStatus == uMovie::STATUS_PLAYING; ++i) {
            mClock += mStepMs;
            unit.move();
            if (unit.mDrawFrame == before) KxThread::sleep(1);
        }
        return unit.mDrawFrame != before;
    }

private:
    std::atomic<u32>& mClock;
    u32 mStepMs;
};
