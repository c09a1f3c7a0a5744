#pragma once
// sSyncPoint: deferred callbacks in six rings, one for each fixed point of the
// frame: ring 0 in the main system's frame step, rings 1-3 at the start of the
// three unit passes, ring 4 at each unit draw pass, ring 5 when the render
// device begins a frame. A callback bound to an object is skipped once the
// object is no longer alive, so a unit may leave work for later in the frame
// without being called after it asked to be deleted.
#include "app/unit/cSystem.h"

class sSyncPoint : public cSystem {
    KX_DECLARE_CLASS(sSyncPoint)

public:
    static constexpr u32 RING_COUNT = 6;
    static constexpr u32 DEFAULT_POOL_BYTES = 24576;

    // Called with the entry's object (which is alive) and argument.
    using ObjectCallback = void (*)(KxObject* object, u64 argument);
    // Called with the argument alone, for an entry without object.
    using PlainCallback = void (*)(u64 argument);

    // 24 bytes; an entry whose three words are 0 is empty.
    struct Entry {
        KxObject* mpObject;
        void (*mFunction)();
        u64 mArgument;
    };

    // One ring: its share of the pool and its positions.
    class syncPointElement : public KxObject {
        KX_DECLARE_CLASS(syncPointElement)

    public:
        void buildPropertyList(KxPropertyList& list) override;

        Entry* mpBuffer = nullptr;
        u32 mCallbackWPtr = 0;
        u32 mCallbackRPtr = 0;
    };

    // Becomes the instance; always locks.
    sSyncPoint();
    // Frees the pool.
    ~sSyncPoint() override;

    static sSyncPoint* getInstance() { return mpInstance; }
    // Entries of the pool, all rings together ("Pool size").
    static u32 getPoolSize() { return sPoolSize; }

    void buildPropertyList(KxPropertyList& list) override;

    // Takes `bytes` from the class's allocator: 2^floor(log2(bytes / 24))
    // entries, shared out evenly among the rings, all empty. False (nothing
    // changed) for a size that gives rings without entries, or when the
    // allocator refuses.
    bool allocatePool(u32 bytes);

    // Runs ring `ring`'s pending entries in order and empties them; an
    // unknown ring, or rings without a pool, run nothing.
    void runRing(u32 ring);

    // Files a callback to run at the ring's next run; false when the ring is
    // full, has no pool, or the function is null.
    bool add(u32 ring, KxObject* object, ObjectCallback function, u64 argument);
    bool add(u32 ring, PlainCallback function, u64 argument);

    s32 getRunningRing() const { return mRunningRing; }
    u32 getRingSize() const { return mRingSize; }
    const syncPointElement& getRing(u32 ring) const { return mCallbackInfo[ring]; }

private:
    bool file(u32 ring, KxObject* object, void (*function)(), u64 argument);
    void freePool();

    static sSyncPoint* mpInstance;
    static u32 sPoolSize;

    s32 mRunningRing = -1;
    syncPointElement mCallbackInfo[RING_COUNT];
    Entry* mpPool = nullptr;
    u32 mRingSize = 0;
};
