#pragma once
// Least form of the GPU line-segment context of the line generators: per
// draw context the 64-byte segment records written since its reservation
// and the last draw asked of it. It keeps what it is given so that callers
// can be checked; putting the segments on the device is the GPU particle
// drawing's.
#include "fx/gpuparticle/cGpuParticleContext.h"

class cGpuLineContext : public cGpuParticleContext {
public:
    static constexpr u32 SEGMENT_BYTES = 64;
    // reserve answers.
    static constexpr u32 RESERVE_OK = 0;
    static constexpr u32 RESERVE_AGAIN = 1;
    static constexpr u32 RESERVE_NO_MEMORY = 4;

    struct SegmentDraw {
        u32 mPrimitiveKind = 0;
        u32 mCount = 0;  // the count asked for
        u32 mDrawn = 0;  // the segments drawn: at most the records written
        u64 mStateWord = 0;
        s32 mSortKey = 0;
        u32 mDrawNum = 0;  // draws since the frame began
    };
    struct SegmentArea {
        u8* mpRecords = nullptr;
        u32 mCount = 0;
        u32 mState = 0;  // 0 not reserved, 1 reserved, 2 failed this frame
        u32 mReserveNum = 0;
        SegmentDraw mLastDraw;
    };

    ~cGpuLineContext() override;

    // Takes room for the capacity's records for this draw context and
    // empties its area: RESERVE_OK; RESERVE_AGAIN when it was reserved (or
    // failed) already this frame; RESERVE_NO_MEMORY when no memory can be had.
    u32 reserve(cDraw& draw);
    // The next record of this draw context's area, or null when the area
    // is full or not reserved; the caller writes its 64 bytes.
    u8* nextRecord(cDraw& draw);
    // Draws min(count, records written) segments of this draw context.
    void drawSegments(cDraw& draw, u32 primitiveKind, u32 count, const u64* stateWord, s32 sortKey);
    void beginFrame() override;

    const SegmentArea& getArea(u32 slot) const { return mAreas[slot < THREAD_SLOT_NUM ? slot : 0]; }

    cGpuLineContext() = default;

private:
    SegmentArea mAreas[THREAD_SLOT_NUM];
};
