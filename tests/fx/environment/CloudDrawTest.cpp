// What a cloud records: one quad of 32-byte vertices a visible puff, its
// state word and sort key, and the 80-byte block of sun and ambient light.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/math/KxMatrix44.h"
#include "fx/environment/rCloud.h"
#include "fx/environment/uCloud.h"
#include "fx/environment/uCloudControl.h"
#include "fx/support/EffectFileFixture.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"
#include "texture/CloudWriter.h"

namespace {

struct FacingVertex {
    f32 centre[3];
    s16 cornerX, alpha;
    u16 texel[2];
    f32 cornerY;
    s16 offset[3];
    u16 scale;
};
struct OrientedVertex {
    f32 centre[3], corner[3], alpha;
    u16 texel[2];
};

class CloudDrawTest : public EffectFileTest {
protected:
    void SetUp() override {
        EffectFileTest::SetUp();
        render().applyDisplayChanges();
        render().beginFrame();
        mItems.resize(1024);
        mDraw.beginFrame(mItems.data(), u32(mItems.size()));
        mpPrim = mPrimitives.getContext(0);
        ASSERT_NE(mpPrim, nullptr);
        mPrimitives.beginFrame();
        ASSERT_EQ(mPrimitives.beginContexts(mDraw, nullptr, 0, 1), 0u);
        // The camera at the origin looking down -z.
        KxMatrix44 view = KxMatrix44::identity(), projection;
        projection.setPerspectiveFovRH(0.1f, 1000.0f, 1.5707963f, 1.0f);
        f32 v[16], p[16];
        std::memcpy(v, view.m, sizeof v);
        std::memcpy(p, projection.m, sizeof p);
        mDraw.setCamera(v, p, cDraw::Rect{0, 0, 256, 256}, 1.0f);
        mLayer.mScale = 2;
        mLayer.mSunColor = {1.0f, 0.5f, 0.25f, 0.0f};
        mLayer.mSunDirection = {0.0f, 0.6f, 0.8f, 0.0f};
        mLayer.mAmbientColor = {128, 255, 0, 255};
    }
    void TearDown() override {
        for (uCloud* cloud : mClouds) kxDelete(cloud);
        for (rCloud* r : mResources) mpManager->release(r);
        if (render().isFrameBegun()) render().endFrame();
        EffectFileTest::TearDown();
    }
    // A shown cloud at `at` of the layer, built from `data`, moved once.
    uCloud& shownCloud(nTextureFixture::Cloud data, KxVector3 at) {
        data.is30Fps = 1;
        data.growthRate = 0;
        const std::string path = "cloud\\d" + std::to_string(mResources.size());
        writeData(path + ".cld", nTextureFixture::writeCloud(data));
        auto* resource = static_cast<rCloud*>(mpManager->getResource(&rCloud::DTI, path.c_str(), 1));
        EXPECT_NE(resource, nullptr);
        mResources.push_back(resource);
        uCloud* cloud = kxNew<uCloud>();
        mClouds.push_back(cloud);
        cloud->setController(&mLayer);
        cloud->setResource(resource);
        cloud->createPuffs();
        cloud->mStandBy = false;
        cloud->mPos = at;
        cloud->move();
        return *cloud;
    }
    u32 drawn(uCloud& cloud) {
        const u32 before = mpPrim->currentCount();
        cloud.draw(mDraw);
        return mpPrim->currentCount() - before;
    }
    const nPrim::TagEntry& last() const { return *mpPrim->currentItems()[mpPrim->currentCount() - 1].mpEntry; }
    template <class V>
    static V vertex(const nPrim::TagEntry& entry, u32 i) {
        V v;
        std::memcpy(&v, static_cast<const u8*>(entry.mpVertices) + 32 * i, 32);
        return v;
    }

    sPrimitive mPrimitives;
    cDraw mDraw;
    std::vector<cDraw::SortItem> mItems;
    cPrim* mpPrim = nullptr;
    uCloudControl mLayer;
    std::vector<uCloud*> mClouds;
    std::vector<rCloud*> mResources;
};

TEST_F(CloudDrawTest, ACameraFacingPuffIsOneQuadOfPackedOffsetsWithTheLightBlock) {
    nTextureFixture::Cloud data;
    data.puffs.resize(2);
    data.puffs[0].size = 4;
    data.puffs[0].position[0] = 10;
    data.puffs[0].texRect[0] = 8, data.puffs[0].texRect[1] = 16;
    data.puffs[0].texRect[2] = 32, data.puffs[0].texRect[3] = 64;
    data.puffs[1] = data.puffs[0];
    data.puffs[1].position[0] = 0, data.puffs[1].position[2] = -40000;  // past 16 bits once scaled
    data.puffs[1].startTime = 50;  // still waiting: not drawn
    uCloud& cloud = shownCloud(data, {0, 0, -50, 0});
    ASSERT_EQ(cloud.getPuffs()[0].mState, u32(uCloud::SHOWN));
    ASSERT_EQ(drawn(cloud), 1u);
    const nPrim::TagEntry& tag = last();
    EXPECT_EQ(tag.mVertexCount, 4u);
    EXPECT_EQ(tag.mIndexCount, 6u);
    EXPECT_EQ(tag.mStateWord & 0x1F, 17u);
    EXPECT_NE(tag.mStateWord >> 32 & 0x10000000, 0u);
    EXPECT_EQ(tag.mSortKey >> 12, (17u << 15) | 50u) << "kind 17 and the depth of the centre";
    const FacingVertex v0 = vertex<FacingVertex>(tag, 0), v3 = vertex<FacingVertex>(tag, 3);
    EXPECT_EQ(v0.centre[2], -50.0f);
    EXPECT_EQ(v0.cornerX, -128) << "width 32 over height 64, 8.8";
    EXPECT_EQ(vertex<FacingVertex>(tag, 1).cornerX, 128);
    EXPECT_EQ(v3.cornerX, -128);
    EXPECT_EQ(v0.alpha, 32767);
    EXPECT_EQ(v0.cornerY, 8.0f) << "size times the layer's scale";
    EXPECT_EQ(v3.cornerY, -8.0f);
    EXPECT_EQ(v0.texel[0], 8u);
    EXPECT_EQ(v0.texel[1], 16u);
    EXPECT_EQ(v3.texel[0], 40u);
    EXPECT_EQ(v3.texel[1], 80u);
    EXPECT_EQ(v0.offset[0], 20);
    EXPECT_EQ(v0.scale, 256u);

    ASSERT_NE(tag.mpParams, nullptr);
    const auto* block = static_cast<const f32*>(tag.mpParams[5]);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[1], 0.6f);
    EXPECT_EQ(block[3], 10000.0f);
    EXPECT_EQ(block[4], -10000.0f);
    u32 colours[2];
    std::memcpy(colours, &block[5], 8);
    EXPECT_EQ(colours[0], 0xFF00FF80u) << "white times the ambient colour";
    EXPECT_EQ(colours[1], 0xFF008040u);
    const f32 expected[12] = {0.0625f, 0.03125f, 0.015625f, 0.0625f, 0.125f, 0.0625f,
                              0.03125f, 0.125f, 0.25f, 0.125f, 0.0625f, 0.25f};
    for (u32 i = 0; i < 12; ++i) EXPECT_EQ(block[8 + i], expected[i]) << i;

    // The far puff, shown: its offset divided down to 16 bits with a scale word.
    for (int i = 0; i < 60; ++i) cloud.move();
    ASSERT_EQ(drawn(cloud), 2u);
    const FacingVertex far = vertex<FacingVertex>(last(), 0);
    EXPECT_NEAR(far.offset[2], -32767, 1);
    EXPECT_EQ(far.scale, u16(s32(80000.0f / 32767.0f * 256.0f)));
}

TEST_F(CloudDrawTest, TheLayersDistanceHidesACloudAndAnOrientedPuffHasWorldCorners) {
    mLayer.mFar = 0;
    mLayer.mScale = 1;
    nTextureFixture::Cloud data;
    data.puffs.resize(1);
    data.puffs[0].size = 40;  // radius 56.6: the camera is 50 away
    EXPECT_EQ(drawn(shownCloud(data, {0, 0, -50, 0})), 1u);
    data.puffs[0].size = 30;  // radius 42.4
    EXPECT_EQ(drawn(shownCloud(data, {0, 0, -50, 0})), 0u);
    data.fadeRate = 0;
    data.puffs[0].size = 40;
    EXPECT_EQ(drawn(shownCloud(data, {0, 0, -50, 0})), 0u) << "alpha 0 is never drawn";

    mLayer.mFar = 1000;
    data.fadeRate = 1;
    data.oriented = 1;
    data.puffs[0].size = 2;
    data.puffs[0].position[1] = 3;
    data.puffs[0].angle[2] = 90;
    uCloud& turned = shownCloud(data, {0, 0, -50, 0});
    ASSERT_EQ(drawn(turned), 1u);
    const nPrim::TagEntry& tag = last();
    EXPECT_EQ(tag.mStateWord & 0x1F, 18u);
    // Turned a quarter about z: X is (0, 1, 0) and Y is (-1, 0, 0).
    const OrientedVertex a = vertex<OrientedVertex>(tag, 0), d = vertex<OrientedVertex>(tag, 3);
    EXPECT_NEAR(a.corner[0], -2.0f, 1e-5f);
    EXPECT_NEAR(a.corner[1], 1.0f, 1e-5f);
    EXPECT_EQ(a.corner[2], -50.0f);
    EXPECT_NEAR(d.corner[0], 2.0f, 1e-5f);
    EXPECT_NEAR(d.corner[1], 5.0f, 1e-5f);
    EXPECT_EQ(a.alpha, 32768.0f);
    EXPECT_EQ(a.centre[2], -50.0f);
}

}  // namespace
