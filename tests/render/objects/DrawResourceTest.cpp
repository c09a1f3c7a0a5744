#include "render/objects/DrawResource.h"

#include <gtest/gtest.h>

#include "render/objects/DrawGeometryBuffer.h"
#include "render/objects/DrawTexture.h"
#include "render/support/HeadlessRender.h"

namespace {

TEST(DrawResource, CrcOfDescriptorsFeedsWordsFromTheTop) {
    nDraw::Resource resource;
    resource.computeCRC("", 0);
    EXPECT_EQ(resource.mCRC, 0xFFFFFFFFu);
    resource.computeCRC("abc", 3);
    EXPECT_EQ(resource.mCRC, 3403398717u);
    resource.computeCRC("abcd", 4);
    EXPECT_EQ(resource.mCRC, 0x4D106D25u);
    EXPECT_EQ(nDraw::Resource::crcOf("dcba", 3), nDraw::Resource::crcOf("dcb", 3));
}

TEST(DrawResource, CountsRefusesNegativeAndClearsOnlyTheExpectedValue) {
    nDraw::Resource resource;
    EXPECT_EQ(resource.RefCount, 1);
    EXPECT_EQ(resource.mRefFrame, -1);
    EXPECT_TRUE(resource.addRef());
    EXPECT_EQ(resource.decRef(), 1);
    EXPECT_FALSE(resource.clearRefIf(2));
    EXPECT_TRUE(resource.clearLastRef());
    EXPECT_EQ(resource.RefCount, 0);
    resource.RefCount = -3;
    EXPECT_FALSE(resource.addRef());
    EXPECT_EQ(resource.RefCount, -3);
}

TEST(DrawBuffer, MapTypesFollowTheUsageType) {
    struct Case {
        u32 mUsage;
        s32 mMode;
        u32 mMapType;
    };
    const Case cases[] = {
        {nDraw::kUsageDynamic, 3, nGpu::kMapWriteDiscard}, {nDraw::kUsageDynamic, 4, nGpu::kMapWriteNoOverwrite},
        {nDraw::kUsageDynamic, 0, 0},                      {nDraw::kUsageStaging, 3, nGpu::kMapReadWrite},
        {nDraw::kUsageMappable, 1, nGpu::kMapReadWrite},   {nDraw::kUsageStatic, 3, 0},
        {nDraw::kUsageRenderTarget, 4, 0},                 {nDraw::kUsageDepthStencil, 0, 0},
    };
    for (const Case& c : cases) {
        nDraw::Buffer buffer(c.mUsage);
        EXPECT_EQ(buffer.getMapType(c.mMode), c.mMapType) << c.mUsage << " mode " << c.mMode;
    }
}

TEST(DrawBuffer, WithoutADeviceObjectsStayEmptyAndLocksAnswerNull) {
    ASSERT_EQ(sRender::getInstance(), nullptr);
    nDraw::VertexBuffer* buffer = nDraw::allocate<nDraw::VertexBuffer>(64u, 0u, nullptr);
    EXPECT_EQ(buffer->getHandle(), nullptr);
    for (s32 mode : {0, 1, nDraw::kLockWriteNoOverwrite}) {
        EXPECT_EQ(buffer->lock(mode), nullptr) << mode;
        buffer->unlock();
    }
    buffer->release();
    nDraw::IndexBuffer* dynamic = nDraw::allocate<nDraw::IndexBuffer>(64u, 1u, nullptr);
    EXPECT_EQ(dynamic->lock(nDraw::kLockWriteDiscard), nullptr);
    dynamic->unlock();
    dynamic->release();
}

class DrawResourceLife : public HeadlessRender {};

TEST_F(DrawResourceLife, OnlyTargetAndDynamicUsagesAreRegisteredWhileTheyLive) {
    const u32 before = render().getRegisteredCount();
    for (u32 usage = 0; usage <= 5; ++usage) {
        nDraw::Buffer* buffer = nDraw::allocate<nDraw::Buffer>(usage);
        EXPECT_EQ(render().isRegistered(buffer), usage == 1 || usage == 2 || usage == 5) << usage;
        buffer->release();
        EXPECT_EQ(render().getRegisteredCount(), before) << usage;
    }
}

TEST_F(DrawResourceLife, StampedObjectsWaitUntilTheirFramesAreOver) {
    nDraw::Resource* never = nDraw::allocate<nDraw::Buffer>(0u);
    never->release();
    EXPECT_EQ(render().getDeferredCount(), 0u) << "an object never stamped goes at once";

    const s32 frame = 10;
    sRender::publishFrame(frame, 2);
    nDraw::Resource* stamped = nDraw::allocate<nDraw::Buffer>(0u);
    stamped->stamp();
    EXPECT_EQ(stamped->mRefFrame, frame + 2);
    stamped->addRef();
    stamped->release();
    EXPECT_EQ(render().getDeferredCount(), 0u) << "a reference is still held";
    stamped->release();
    ASSERT_EQ(render().getDeferredCount(), 1u);
    for (s32 n = frame; n <= frame + 2; ++n) {
        sRender::publishFrame(n, 2);
        render().sweepDeferred();
        EXPECT_EQ(render().getDeferredCount(), 1u) << "frame " << n;
    }
    sRender::publishFrame(frame + 3, 2);
    render().sweepDeferred();
    EXPECT_EQ(render().getDeferredCount(), 0u);
}

TEST_F(DrawResourceLife, VertexBufferLocksTakeTheirThreePaths) {
    const u8 initial[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    nDraw::VertexBuffer* buffer = nDraw::allocate<nDraw::VertexBuffer>(16u, 0u, initial);
    ASSERT_NE(buffer->getHandle(), nullptr);
    EXPECT_NE(buffer->getHandle()->getDesc().mBindFlags & nGpu::kBindStreamOutput, 0u);

    // Read-write: the current contents through a staging copy, written home at unlock.
    u8* data = static_cast<u8*>(buffer->lock(1));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data[15], 16);
    EXPECT_NE(buffer->mpStagingBuffer, nullptr);
    data[0] = 99;
    buffer->unlock();
    EXPECT_EQ(buffer->mpStagingBuffer, nullptr);
    EXPECT_EQ(readBack(buffer->getHandle(), 0, 16, 1)[0], 99);

    // Write-only: a CPU block, uploaded and freed at unlock.
    data = static_cast<u8*>(buffer->lock(nDraw::kLockWriteDiscard));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data, buffer->mpCpuCopy);
    std::fill_n(data, 16, u8(7));
    buffer->unlock();
    EXPECT_EQ(buffer->mpCpuCopy, nullptr);
    EXPECT_EQ(readBack(buffer->getHandle(), 0, 16, 1), std::vector<u8>(16, 7));

    // Read-write again: the buffer as the write-only lock left it, not the
    // first lock's copy.
    data = static_cast<u8*>(buffer->lock(1));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::vector<u8>(data, data + 16), std::vector<u8>(16, 7));
    data[1] = 42;
    buffer->unlock();
    EXPECT_EQ(readBack(buffer->getHandle(), 0, 16, 1)[1], 42);
    buffer->release();

    // Dynamic: mapped itself, appending without overwrite.
    nDraw::VertexBuffer* dynamic = nDraw::allocate<nDraw::VertexBuffer>(64u, 1u, nullptr);
    EXPECT_NE(dynamic->lock(nDraw::kLockWriteNoOverwrite), nullptr);
    EXPECT_EQ(dynamic->mpCpuCopy, nullptr);
    EXPECT_EQ(dynamic->mpStagingBuffer, nullptr);
    dynamic->unlock();
    dynamic->release();
}

TEST_F(DrawResourceLife, IndexBuffersHaveNoStreamOutput) {
    nDraw::IndexBuffer* buffer = nDraw::allocate<nDraw::IndexBuffer>(32u, 0u, nullptr);
    ASSERT_NE(buffer->getHandle(), nullptr);
    EXPECT_EQ(buffer->getHandle()->getDesc().mBindFlags, u32(nGpu::kBindIndexBuffer));
    buffer->release();
}

}  // namespace
