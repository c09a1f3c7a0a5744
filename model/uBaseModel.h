#pragma once
// Least form of the drawable model unit: class group 32 (models), a
// draw-command cache whose rebuilds and flushes are counted, and slot 20
// answering the world matrix for any joint until models have joints.
#include <atomic>

#include "app/unit/uCoord.h"

class uBaseModel : public uCoord {
    KX_DECLARE_CLASS(uBaseModel)

public:
    static constexpr u64 CLASS_UNIT_GROUP = 32;

    u64 getClassUnitGroup() override { return CLASS_UNIT_GROUP; }
    const KxMatrix44* getWorldMatrix(s32 joint) override;

    // One call per unit; the rebuild runs as a parallel job.
    virtual void rebuildDrawCommandCache() { mCacheRebuilds.fetch_add(1, std::memory_order_relaxed); }
    virtual void flushDrawCommandCache() { ++mCacheFlushes; }

    u32 getCacheRebuilds() const { return mCacheRebuilds.load(std::memory_order_relaxed); }
    u32 getCacheFlushes() const { return mCacheFlushes; }

private:
    std::atomic<u32> mCacheRebuilds{0};
    u32 mCacheFlushes = 0;
};
