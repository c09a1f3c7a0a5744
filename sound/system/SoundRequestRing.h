#pragma once
// The request records and their rings. Any thread files; the update pass runs
// the pending records in filing order. A filer claims its slot, writes it and
// publishes it under the ring's write lock, so the pass never sees a record
// whose filer is still writing, and two filers never share a slot.
#include <atomic>

#include "platform/os/CriticalSection.h"
#include "sound/system/sSound.h"

class cUnit;

// Four values read as integers or floats as the command needs, the followed
// object and its joint.
struct sSound::RequestParams {
    u32 mX = 0, mY = 0, mZ = 0, mW = 0;
    cUnit* mpObject = nullptr;
    s32 mJoint = -1;
};

struct sSound::Request {
    cResource* mpResource = nullptr; // held while pending
    s32 mNumber = -1;
    u64 mOwner = ~0ull;
    s32 mCommand = 0;
    s32 mMode = 0;
    RequestParams mParams;
    VoiceCallback mVoiceCallback = nullptr;
    u64 mVoiceCallbackValue = 0;
    u8 mFollowChain = 0;
    u64 mUserTag = 0;
    ResultCallback mResultCallback = nullptr;
    u64 mResultCallbackValue = 0;
};

class sSound::RequestRing {
public:
    RequestRing() = default;
    ~RequestRing();
    RequestRing(const RequestRing&) = delete;
    RequestRing& operator=(const RequestRing&) = delete;

    // Drops what is pending and makes room for `count` records (at least 1);
    // a failed allocation ends the program with the message `failure`.
    void resize(u32 count, const char* failure);
    // Frees the records; filing drops everything until the next resize.
    void free();
    // False when the ring is full (the request is dropped).
    bool file(const Request& request);
    // Drops every pending record.
    void clear();
    // Runs `run` on each record pending at the start, in filing order, then
    // drops them; records filed meanwhile wait for the next drain.
    template <class Function>
    void drain(Function&& run);
    // Calls `visit` on each pending record without the write lock: from a
    // drain's `run`, or by the one drainer. Filers never touch published slots.
    template <class Function>
    void forEachInPass(Function&& visit);
    // Calls `visit` on each pending record under the write lock.
    template <class Function>
    void forEachPending(Function&& visit);

    u32 size() const { return mSize; }
    u32 pending() const { return mPending.load(std::memory_order_acquire); }
    nOs::CriticalSection& writeLock() { return mWriteLock; }

private:
    static void drop(Request& request);

    Request* mpEntries = nullptr;
    u32 mSize = 0;
    u32 mRead = 0;
    u32 mWrite = 0;
    std::atomic<u32> mPending{0};
    nOs::CriticalSection mWriteLock;
    nOs::CriticalSection mReadLock; // one drainer at a time
};

template <class Function>
void sSound::RequestRing::drain(Function&& run) {
    mReadLock.enter();
    const u32 n = mpEntries != nullptr ? pending() : 0;
    for (u32 i = 0; i < n; ++i) run(mpEntries[(mRead + i) % mSize]);
    for (u32 i = 0; i < n; ++i) {
        drop(mpEntries[mRead]);
        mRead = (mRead + 1) % mSize;
    }
    mPending.fetch_sub(n, std::memory_order_acq_rel);
    mReadLock.leave();
}

template <class Function>
void sSound::RequestRing::forEachInPass(Function&& visit) {
    mReadLock.enter();
    const u32 n = mpEntries != nullptr ? pending() : 0;
    for (u32 i = 0; i < n; ++i) visit(static_cast<const Request&>(mpEntries[(mRead + i) % mSize]));
    mReadLock.leave();
}

template <class Function>
void sSound::RequestRing::forEachPending(Function&& visit) {
    mWriteLock.enter();
    mReadLock.enter();
    for (u32 i = 0, n = pending(); i < n; ++i) visit(mpEntries[(mRead + i) % mSize]);
    mReadLock.leave();
    mWriteLock.leave();
}
