// The projection shadow: its blend states by shadow group, scene target 6
// with its flag, the channel shaders, and the projection it takes from a
// spot or infinite light.
#include <gtest/gtest.h>

#include "fx/light/uGlobalLights.h"
#include "fx/light/uLocalLights.h"
#include "fx/shadow/uProjectionShadow.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawResource.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"
#include "render/texture/rTexture.h"

namespace {

TEST(ProjectionShadow, BlendStatesWriteTheGroupsChannelsOfTargetZeroWithMaxBlending) {
    const u8 masks[4] = {0x0, 0x5, 0xA, 0xF};  // none, red and blue, green and alpha, all
    uProjectionShadow shadow;
    for (u32 group = 0; group < 4; ++group) {
        const nDraw::BlendKey key = uProjectionShadow::blendKeyOf(group);
        EXPECT_EQ(key.mWriteMask[0], masks[group]) << group;
        for (u32 target = 1; target < 8; ++target) EXPECT_EQ(key.mWriteMask[target], 0xF) << target;
        EXPECT_EQ(key.mColour & 0x1FF, 0x2u) << "blending on target 0 only, no alpha to coverage";
        EXPECT_EQ(key.mColour >> 25, 4u) << "max";
        EXPECT_EQ(key.mAlpha >> 16, 4u) << "max";
        ASSERT_NE(shadow.getBlendState(group), nullptr);
        EXPECT_EQ(shadow.getBlendState(group)->mKey.mWriteMask[0], masks[group]);
    }
    EXPECT_EQ(shadow.getBlendState(4), nullptr);
}

TEST(ProjectionShadow, TargetSixWithItsFlagTheGroupsBlendStateAndTheChannelShaders) {
    uProjectionShadow shadow;
    cDraw draw;
    draw.setSceneTarget(3, true);
    draw.setBasePriority(7);
    shadow.applyPass(draw);
    EXPECT_EQ(draw.getSceneTargetIndex(), 6u);
    EXPECT_EQ(draw.getState().mSceneWord, 0x100000u | 6u);
    for (u32 group : {1u, 3u, 0u}) {
        shadow.mShadowGroup = group;
        shadow.applyBlend(draw);
        EXPECT_EQ(draw.getState().mFixed.mpBlend, shadow.getBlendState(group)) << group;
    }
    const u32 shaders[5] = {2542, 2543, 2544, 2545, 0};
    for (u32 channel = 0; channel < 5; ++channel) EXPECT_EQ(uProjectionShadow::channelShaderOf(channel), shaders[channel]);
    EXPECT_EQ(uProjectionShadow::channelShaderOf(0xFFFFFFFFu), 0u);
}

TEST(ProjectionShadow, FollowsASpotOrAnInfiniteLightAndDropsADeadOne) {
    uSpotLight spot;
    spot.setBeFlag(cUnit::BE_ALIVE);
    spot.mPos = {100.0f, 400.0f, -20.0f, 0.0f};
    spot.mDir = {0.0f, -1.0f, 0.0f, 0.0f};
    spot.mStart = 123.0f;
    spot.mEnd = 5000.0f;
    spot.mCone = 30.0f;
    spot.update();
    uProjectionShadow shadow;
    shadow.mpLight.set(&spot);
    shadow.move();
    EXPECT_EQ(shadow.mFar, 5000.0f);
    EXPECT_EQ(shadow.mFov, 30.0f);
    EXPECT_EQ(shadow.mAspectRatio, 1.0f);
    EXPECT_EQ(shadow.mProjectionMode, 1u);
    EXPECT_EQ(shadow.mNear, 10.0f) << "the light's start is not used";
    EXPECT_EQ(shadow.mCameraPos.x, spot.getWorldPosition().x);
    EXPECT_EQ(shadow.mCameraPos.y, spot.getWorldPosition().y);
    EXPECT_EQ(shadow.mCameraDir.y, spot.getWorldDirection().y);
    EXPECT_EQ(shadow.mCameraPos.w, 0.0f);

    uInfiniteLight sun;
    sun.setBeFlag(cUnit::BE_ALIVE);
    sun.mDir = {0.0f, 0.6f, 0.8f, 0.0f};
    shadow.mpLight.set(&sun);
    shadow.move();
    EXPECT_EQ(shadow.mProjectionMode, 0u);
    EXPECT_FLOAT_EQ(shadow.mCameraDir.y, -0.6f);
    EXPECT_FLOAT_EQ(shadow.mCameraDir.z, -0.8f);

    sun.setBeFlag(0);
    shadow.move();
    EXPECT_EQ(shadow.mpLight.get(), nullptr);
    EXPECT_FLOAT_EQ(shadow.mCameraDir.z, -0.8f) << "the last projection stays";
}

// Counts the draws that reached their target step.
class uCountingProjectionShadow : public uProjectionShadow {
public:
    void applyPass(cDraw& draw) override {
        ++mTargets;
        uProjectionShadow::applyPass(draw);
    }
    u32 mTargets = 0;
};

TEST(ProjectionShadow, ShadowGroupsAboveThreeDrawNothing) {
    nDraw::Scene scene;
    nDraw::Texture* depth = nDraw::allocate<nDraw::Texture>(0u);
    scene.mpDepthStencilRO = depth;
    rTexture texture;
    texture.setTexture(nDraw::allocate<nDraw::Texture>(0u));
    const struct {
        u32 group, draws;
    } cases[] = {{0, 1}, {3, 1}, {4, 0}, {0xFFFFFFFFu, 0}};
    for (const auto& c : cases) {
        cDraw draw;
        draw.setScene(&scene);
        uCountingProjectionShadow shadow;
        shadow.mpTexture = &texture;
        shadow.mShadowGroup = c.group;
        shadow.draw(draw);
        EXPECT_EQ(shadow.mTargets, c.draws) << c.group;
        shadow.mpTexture = nullptr;
    }
    scene.mpDepthStencilRO = nullptr;
    texture.setTexture(nullptr);
    depth->release();
}

}  // namespace
