#pragma once
// cCollisionHitBuffer: a growable array of hit records (the base part of
// sCollision::SbcInfo, 72 bytes each) whose memory is a block run of the
// collision manager's pool. Owned by one user at a time, emptied at the
// start of every hit collection; its owner calls release when destroyed.
#include "platform/types.h"
#include "physics/collision/sCollision.h"

class cCollisionHitBuffer {
public:
    cCollisionHitBuffer() = default;
    cCollisionHitBuffer(const cCollisionHitBuffer&) = delete;
    // Gives its blocks back, so a holder that forgets release() leaks nothing.
    ~cCollisionHitBuffer() { release(); }
    cCollisionHitBuffer& operator=(const cCollisionHitBuffer&) = delete;

    // Gives the run back to the pool; count 0. Nothing without a manager.
    void release();
    // Null past the count.
    const sCollision::SbcInfoBase* get(u32 index) const;
    u32 getCount() const { return mCount; }

    void* mpData = nullptr;
    u32 mCount = 0;
    bool mOverflow = false;
};
