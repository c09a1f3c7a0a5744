// Occlusion queries: a ring of four device queries, three measurements in
// flight at most, results handed back oldest first without waiting.
#include "platform/gpu/Query.h"
#include "render/objects/DrawQuery.h"
#include "render/support/HeadlessRender.h"

namespace {

using nDraw::OcclusionQuery;
using nDraw::Query;

class DrawQueryTest : public HeadlessRender {
protected:
    // The oldest result, polled until the device published it.
    static u32 poll(Query& query, s32* frame) {
        for (u32 i = 0; i < 10000; ++i) {
            const u32 result = query.getResult(frame);
            if (result != Query::NO_RESULT) return result;
        }
        return Query::NO_RESULT;
    }
};

TEST_F(DrawQueryTest, ANewQueryHasNoResultAndLeavesTheFrameUntouched) {
    OcclusionQuery query;
    for (nGpu::Query* ring : query.mpQuery) ASSERT_NE(ring, nullptr);
    s32 frame = 1234;
    EXPECT_EQ(query.getResult(&frame), Query::NO_RESULT);
    EXPECT_EQ(frame, 1234);
    query.end();  // no begin: nothing ends
    EXPECT_EQ(query.mWriteIndex, 0u);
}

TEST_F(DrawQueryTest, ThreeMeasurementsFillTheRingAndAFourthIsDropped) {
    OcclusionQuery query;
    for (s32 frame = 1; frame <= 4; ++frame) {
        sRender::publishFrame(frame * 10, 1);
        query.begin();
        query.end();
        query.end();  // a second end without a begin ends nothing more
    }
    EXPECT_TRUE(query.isFull());
    EXPECT_EQ(query.mWriteIndex, 3u);
    EXPECT_EQ(query.mActive, 0u);
    // Oldest first, each with the frame number of its end; nothing drew, so
    // no samples passed.
    for (s32 expected : {10, 20, 30}) {
        s32 frame = -1;
        EXPECT_EQ(poll(query, &frame), 0u);
        EXPECT_EQ(frame, expected);
    }
    EXPECT_EQ(query.getResult(nullptr), Query::NO_RESULT);
    // Read, the ring takes measurements again.
    query.begin();
    EXPECT_EQ(query.mActive, 1u);
}

TEST_F(DrawQueryTest, ASlotWhoseDeviceQueryIsMissingDoesNothing) {
    OcclusionQuery query;
    query.mpQuery[0]->release();
    query.mpQuery[0] = nullptr;
    query.begin();
    EXPECT_EQ(query.mActive, 0u);
    query.end();
    EXPECT_EQ(query.mWriteIndex, 0u);
    EXPECT_EQ(query.getResult(nullptr), Query::NO_RESULT);
}

}  // namespace
