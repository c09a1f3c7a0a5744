#pragma once
// nDraw::Query: counts the samples that pass the depth test between a begin
// and an end recorded in a frame, and hands the count back to the game
// thread a few frames later without stalling. A ring of four device queries
// keeps up to three measurements in flight; when the ring is full a begin
// and its end are dropped, so a user that stops reading loses measurements
// rather than blocking. nDraw::OcclusionQuery is the class users create.
#include "render/objects/DrawResource.h"

namespace nGpu {
class Query;
}

namespace nDraw {

class Query : public Buffer {
    KX_DECLARE_CLASS(nDraw::Query)

public:
    static constexpr u32 RING = 4;
    static constexpr u32 NO_RESULT = 0xFFFFFFFFu;

    Query();
    ~Query() override;
    // On the thread that executes the frame, under the device-context locks.
    virtual void begin();
    virtual void end();
    // The sample count of the oldest pending measurement, or NO_RESULT when
    // none is ready; `frame` (when given) takes the frame number at its end.
    u32 getResult(s32* frame);

    bool isFull() const { return (mWriteIndex + 1) % RING == mReadIndex; }
    bool isEmpty() const { return mReadIndex == mWriteIndex; }

    u32 mWriteIndex = 0;
    u32 mReadIndex = 0;
    u8 mActive = 0;
    s32 mEndFrame[RING] = {};
    nGpu::Query* mpQuery[RING] = {};
    u32 mDataSize = 0;
};

class OcclusionQuery : public Query {
    KX_DECLARE_CLASS(nDraw::OcclusionQuery)

public:
    OcclusionQuery() = default;
};

}  // namespace nDraw
