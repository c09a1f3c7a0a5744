#include "physics/rigid/nPhysicsBarrier.h"

#include "platform/os/Sync.h"
#include "platform/os/Thread.h"

namespace nPhysics {

namespace {

constexpr u32 kBarrierSpins = 64;
constexpr u32 kBarrierYields = 256;

}  // namespace

bool Barrier::init() {
    for (nOs::Event*& event : mpEvents) {
        if (event == nullptr) event = nOs::Event::create(true, false);
    }
    reset();
    return mpEvents[0] != nullptr && mpEvents[1] != nullptr;
}

void Barrier::close() {
    for (nOs::Event*& event : mpEvents) {
        if (event != nullptr) event->close();
        event = nullptr;
    }
}

void Barrier::reset() {
    mGeneration.store(0, std::memory_order_relaxed);
    mArrivals.store(0, std::memory_order_relaxed);
    for (nOs::Event* event : mpEvents) {
        if (event != nullptr) event->reset();
    }
}

void Barrier::wait() {
    const s16 generation = mGeneration.load(std::memory_order_acquire);
    nOs::Event* event = mpEvents[generation];
    const s32 arrived = mArrivals.fetch_add(1, std::memory_order_acq_rel) + 1;
    if (arrived >= mTarget.load(std::memory_order_relaxed)) {
        mArrivals.exchange(0, std::memory_order_acq_rel);
        // The next cycle's event still carries the set of two cycles ago. It
        // is cleared before the generation moves on: a thread that saw the
        // new generation could otherwise sleep on it, find it set and leave
        // that cycle before the others arrive. Every thread has arrived in
        // this cycle, so none still waits on it.
        const s16 following = s16(generation ^ 1);
        mpEvents[following]->reset();
        mGeneration.store(following, std::memory_order_release);
        event->set();
        return;
    }
    // The cycle usually completes within microseconds: watch the generation
    // for a while before sleeping on the event, which stays set until the
    // next cycle completes.
    for (u32 round = 0; round < kBarrierSpins + kBarrierYields; ++round) {
        if (mGeneration.load(std::memory_order_acquire) != generation) return;
        if (round >= kBarrierSpins) nOs::sleep(0);
    }
    event->wait(nOs::kInfinite);
}

}  // namespace nPhysics
