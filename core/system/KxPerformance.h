#pragma once
// Time measurement: KxPerformanceTimer in milliseconds of the wrapping 32-bit
// clock, KxPerformance in seconds of the performance counter, which keeps its
// raw counts in a KxPerformanceCounter. Each timer belongs to one thread; its
// fields are set by its first reset.
#include "core/object/KxObject.h"
#include "platform/types.h"

// The current performance counter.
s64 kxQueryPerformanceCounter();
// Counts per second of the performance counter, asked of the system once.
s64 kxPerformanceFrequency();

class KxPerformanceTimer : public KxObject {
    KX_DECLARE_CLASS(KxPerformanceTimer)

public:
    void reset();
    // One millisecond step: delta = the milliseconds since the previous update.
    void update();
    // The same with a clock reading taken by the caller.
    void resetAt(u32 now);
    void updateAt(u32 now);

    u32 getDelta() const { return mDelta; }
    u64 getCurrent() const { return mCurrent; }
    u64 getStart() const { return mStart; }

private:
    // Clock readings, held zero-extended.
    u64 mPrevious = 0;
    u64 mCurrent = 0;
    u32 mDelta = 0;
    u64 mStart = 0;
    u64 mLast = 0;
};

class KxPerformanceCounter : public KxObject {
    KX_DECLARE_CLASS(KxPerformanceCounter)

public:
    void reset(s64 count);
    void update(s64 count);

    s64 getStartCount() const { return mStartCount; }
    s64 getCurrentCount() const { return mCurrentCount; }
    // The low 32 bits of current - start: it wraps after 2^31 counts.
    s32 getDelta() const { return mDelta; }

private:
    s64 mStartCount = 0;
    s64 mCurrentCount = 0;
    s32 mDelta = 0;
    // Marks set to the start count by a reset; updates leave them.
    s64 mMarkCount[2] = {};
};

class KxPerformance : public KxObject {
    KX_DECLARE_CLASS(KxPerformance)

public:
    // Restarts the measurement at the current counter.
    void reset();
    // Takes the current counter: elapsed = seconds since the reset.
    void update();
    // The same with a counter reading taken by the caller.
    void resetAt(s64 count);
    void updateAt(s64 count);

    f64 getStartSeconds() const { return mStartSeconds; }
    f64 getCurrentSeconds() const { return mCurrentSeconds; }
    f32 getElapsed() const { return mElapsed; }
    const KxPerformanceCounter& getCounter() const { return mCounter; }
    s64 getFrequency() const { return mFrequency; }

private:
    f64 mStartSeconds = 0.0;
    f64 mCurrentSeconds = 0.0;
    f32 mElapsed = 0.0f;
    KxPerformanceCounter mCounter;
    f64 mSecondsPerCount = 0.0;
    s64 mFrequency = 0;
};
