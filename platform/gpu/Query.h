#pragma once
// Queries: occlusion (samples passed), timestamps in nanoseconds and the
// emulated timestamp-disjoint record. Results are published in the object
// by the device thread once GL has them; getData reads what is published.
#include <atomic>

#include "platform/gpu/Resource.h"

namespace nGpu {

enum QueryType : u32 { kQueryEvent = 0, kQueryOcclusion = 1, kQueryTimestamp = 2, kQueryTimestampDisjoint = 3 };
inline constexpr u32 kAsyncGetDataDoNotFlush = 0x1;

struct QueryDesc {
    u32 mQuery = kQueryOcclusion;
    u32 mMiscFlags = 0;
};

struct QueryDataTimestampDisjoint {
    u64 mFrequency = 0;
    u32 mDisjoint = 0;
    u32 mPadding = 0;
};
static_assert(sizeof(QueryDataTimestampDisjoint) == 16);

class Query final : public Object {
public:
    const QueryDesc& getDesc() const { return mDesc; }
    u32 getDataSize() const { return mDesc.mQuery == kQueryTimestampDisjoint ? 16 : mDesc.mQuery == kQueryEvent ? 4 : 8; }

private:
    friend class Device;
    friend class Context;
    friend class Pipeline;
    Query(Device& device, u32 id, const QueryDesc& desc) : Object(device, id), mDesc(desc) {}
    void destroyOnDevice() override;

    QueryDesc mDesc;
    u32 mGlName = 0;                    // device thread only
    bool mActive = false;               // calling side: begun and not ended
    std::atomic<u64> mIssued{0};        // ends queued so far
    std::atomic<u64> mPublished{0};     // the end whose result is published
    std::atomic<u64> mResult{0};
};

}  // namespace nGpu
