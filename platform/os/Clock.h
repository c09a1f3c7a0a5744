#pragma once
// The clock the main system paces its frames by: a counter, its frequency and
// a sleep. The system clock is the default; tests install a FakeClock, which
// moves only when it is read or slept on, so frame timing runs without delay.
#include "platform/types.h"

namespace nOs {

class Clock {
public:
    virtual ~Clock() = default;
    virtual s64 counter() = 0;
    virtual s64 frequency() = 0;
    virtual void sleepMs(u32 milliseconds) = 0;
};

// The performance counter and the thread sleep of Time.h and Thread.h.
Clock& systemClock();

// The clock in use: the one installed last, else the system clock.
Clock& currentClock();
// Installs `clock` (null: the system clock again). The caller keeps it alive
// while installed.
void setCurrentClock(Clock* clock);

// A clock that advances `stepPerRead` counts on every counter read (so a busy
// wait on it ends) and exactly n milliseconds on a sleep of n.
class FakeClock final : public Clock {
public:
    explicit FakeClock(s64 frequency = 1'000'000, s64 stepPerRead = 10, s64 start = 1'000'000)
        : mFrequency(frequency), mStepPerRead(stepPerRead), mNow(start) {}

    s64 counter() override {
        mNow += mStepPerRead;
        return mNow;
    }
    s64 frequency() override { return mFrequency; }
    void sleepMs(u32 milliseconds) override { mNow += mFrequency * milliseconds / 1000; }

    // Moves the clock by hand, as a stall of the program would.
    void advanceMs(s64 milliseconds) { mNow += mFrequency * milliseconds / 1000; }
    void advanceCounts(s64 counts) { mNow += counts; }
    s64 peek() const { return mNow; }

private:
    s64 mFrequency;
    s64 mStepPerRead;
    s64 mNow;
};

}  // namespace nOs
