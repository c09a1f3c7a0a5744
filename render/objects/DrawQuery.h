#pragma once
// nDraw::Query (least form): one occlusion query that the command executor
// begins and ends where a frame recorded it. The ring of in-flight queries
// and the result hand-back to the game thread are still to come.
#include "render/objects/DrawResource.h"

namespace nGpu {
class Query;
}

namespace nDraw {

class Query : public Buffer {
    KX_DECLARE_CLASS(nDraw::Query)

public:
    Query();
    ~Query() override;
    // On the immediate context, under its lock.
    virtual void begin();
    virtual void end();
    // The samples counted by the last ended query (waits for them); 0 without a device.
    u64 readSamples();

    nGpu::Query* mpQuery = nullptr;
};

}  // namespace nDraw
