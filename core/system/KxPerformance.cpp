#include "core/system/KxPerformance.h"

#include <atomic>

#include "core/object/KxDefineClass.h"
#include "platform/os/Time.h"

KX_DEFINE_CLASS(KxPerformanceTimer, KxObject, 0);
KX_DEFINE_CLASS(KxPerformanceCounter, KxObject, 0);
KX_DEFINE_CLASS(KxPerformance, KxObject, 0);

namespace {

// 0 until the first question; the frequency never changes afterwards.
std::atomic<s64> gPerformanceFrequency{0};

}  // namespace

s64 kxQueryPerformanceCounter() {
    return nOs::performanceCounter();
}

s64 kxPerformanceFrequency() {
    s64 frequency = gPerformanceFrequency.load(std::memory_order_relaxed);
    if (frequency == 0) {
        frequency = nOs::performanceFrequency();
        gPerformanceFrequency.store(frequency, std::memory_order_relaxed);
    }
    return frequency;
}

void KxPerformanceTimer::reset() {
    resetAt(nOs::millisecondClock());
}

void KxPerformanceTimer::update() {
    updateAt(nOs::millisecondClock());
}

void KxPerformanceTimer::resetAt(u32 now) {
    mPrevious = mCurrent = mStart = mLast = now;
    mDelta = 0;
}

void KxPerformanceTimer::updateAt(u32 now) {
    mCurrent = now;
    // Unsigned 32-bit arithmetic also spans the clock's wrap after 2^32 ms.
    mDelta = now - static_cast<u32>(mPrevious);
    mPrevious = now;
    mLast = now;
}

void KxPerformanceCounter::reset(s64 count) {
    mStartCount = mCurrentCount = count;
    mDelta = 0;
    mMarkCount[0] = mMarkCount[1] = count;
}

void KxPerformanceCounter::update(s64 count) {
    mCurrentCount = count;
    mDelta = static_cast<s32>(static_cast<u32>(static_cast<u64>(count) - static_cast<u64>(mStartCount)));
}

void KxPerformance::reset() {
    resetAt(kxQueryPerformanceCounter());
}

void KxPerformance::update() {
    updateAt(kxQueryPerformanceCounter());
}

void KxPerformance::resetAt(s64 count) {
    mFrequency = kxPerformanceFrequency();
    mSecondsPerCount = 1.0 / static_cast<f64>(mFrequency);
    mCounter.reset(count);
    mStartSeconds = mCurrentSeconds = static_cast<f64>(count) * mSecondsPerCount;
    mElapsed = 0.0f;
}

void KxPerformance::updateAt(s64 count) {
    mCounter.update(count);
    mCurrentSeconds = static_cast<f64>(count) * mSecondsPerCount;
    mElapsed = static_cast<f32>(mCurrentSeconds - mStartSeconds);
}
