#pragma once
// A reusable meeting point for the threads of one stage: two manual-reset
// events that take turns, so a thread leaving one cycle can never be caught
// by the reset of the next.
#include <atomic>

#include "platform/types.h"

namespace nOs {
class Event;
}

namespace nPhysics {

class Barrier {
public:
    bool init();
    void close();
    // A fresh cycle on generation 0.
    void reset();
    void setCount(u32 target) { mTarget.store(s16(target), std::memory_order_relaxed); }
    u32 count() const { return u32(mTarget.load(std::memory_order_relaxed)); }
    // Returns once `target` threads have called it in this cycle.
    void wait();

private:
    std::atomic<s16> mGeneration{0};
    std::atomic<s16> mTarget{1};
    std::atomic<s32> mArrivals{0};
    nOs::Event* mpEvents[2] = {};
};

}  // namespace nPhysics
