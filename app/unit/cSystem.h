#pragma once
// cSystem: the base of every singleton system. Its lock costs nothing unless
// the system can be reached from several threads: a system that other threads
// call at any time sets mThreaded in its constructor and always locks; the
// others lock only while parallel jobs run (mParallel), when units on the job
// threads may call into any system.
#include <atomic>

#include "core/object/KxObject.h"
#include "platform/os/CriticalSection.h"

class KxPropertyList;

class cSystem : public KxObject {
    KX_DECLARE_CLASS(cSystem)

public:
    cSystem();
    ~cSystem() override;
    cSystem(const cSystem&) = delete;
    cSystem& operator=(const cSystem&) = delete;

    // Drops everything the system holds.
    virtual void clear();
    // The system's per-frame step.
    virtual void update();
    // Appends the system's debug actions and switches to the list.
    virtual void buildDebugMenu(KxPropertyList& list);
    // Adds the offset to every world position the system keeps.
    virtual void addPosition(const KxVector3& offset, const KxVector3& second);

    // Enter and leave the system's recursive lock when the rule asks for it.
    // The rule is tested again at the leave; mParallel changes only while no
    // job runs, so both tests agree.
    void lock() {
        if (needsLock()) mCriticalSection.enter();
    }
    void unlock() {
        if (needsLock()) mCriticalSection.leave();
    }
    // As lock, without waiting: false when another thread holds the lock the
    // rule asks for; true when the lock was entered or none is needed. A true
    // answer is ended with unlock.
    bool tryLock() { return !needsLock() || mCriticalSection.tryEnter(); }

    bool isThreaded() const { return mThreaded; }

    // Set around the main system's parallel jobs: true before the workers are
    // released, false after all have finished. Writes mParallel first, then
    // the allocators' program-wide parallel flag.
    static void setParallel(bool parallel);
    static bool isParallel() { return mParallel.load(std::memory_order_relaxed); }

protected:
    bool mThreaded = false;

private:
    bool needsLock() const { return mThreaded || mParallel.load(std::memory_order_relaxed); }

    nOs::CriticalSection mCriticalSection;
    static std::atomic<bool> mParallel;
};
