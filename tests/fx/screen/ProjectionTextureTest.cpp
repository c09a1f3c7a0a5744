// The projector: its defaults and property list, following a camera, the
// fade constants, and a draw that runs its three steps in order only when
// the scene has a readable depth and the unit a texture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/resource/sResource.h"
#include "core/property/KxPropertyList.h"
#include "fx/screen/uProjectionTexture.h"
#include "render/camera/uFreeCamera.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawResource.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/texture/rTexture.h"

namespace {

// Records the order of the three draw steps.
class uStepRecordingProjector : public uProjectionTexture {
public:
    void applyPass(cDraw& draw) override {
        mSteps += 'T';
        uProjectionTexture::applyPass(draw);
    }
    void applyBlend(cDraw& draw) override {
        mSteps += 'B';
        uProjectionTexture::applyBlend(draw);
    }
    void applyShader(cDraw& draw) override {
        mSteps += 'S';
        uProjectionTexture::applyShader(draw);
    }
    std::string mSteps;
};

TEST(ProjectionTexture, DefaultsAndPropertiesInTheirOrder) {
    uProjectionTexture projector;
    EXPECT_EQ(projector.mDrawPass, 22u);
    EXPECT_EQ(projector.getDrawMode(), 1u);
    EXPECT_EQ(projector.mCameraPos.y, 1000.0f);
    EXPECT_EQ(projector.mCameraDir.z, 0.5f);
    EXPECT_EQ(projector.mFadeOutStart, 9900.0f);
    KxPropertyList list;
    projector.buildPropertyList(list);
    const char* names[] = {"mDrawPass", "mColor",  "mBlendMode", "mpTexture", "mpCamera",     "mProjectionMode",
                           "mCameraPos", "mCameraDir", "mUpVector", "mNear", "mFar", "mWidth", "mHeight", "mFov",
                           "mAspectRatio", "mUVWrap", "mUVOffset", "mFadeInEnd", "mFadeOutStart"};
    KxProperty* first = list.findByName("mDrawPass");
    ASSERT_NE(first, nullptr);
    std::vector<std::string> found;
    for (u32 i = 0; i < list.count(); ++i) {
        if (found.empty() && list.get(s32(i)) != first) continue;
        found.emplace_back(list.get(s32(i))->mName);
    }
    ASSERT_EQ(found.size(), std::size(names));
    for (u32 i = 0; i < found.size(); ++i) EXPECT_EQ(found[i], names[i]) << i;
}

TEST(ProjectionTexture, FollowsALiveCameraAndKeepsItsPoseWhenTheCameraDies) {
    uFreeCamera camera;
    camera.setBeFlag(cUnit::BE_ALIVE);
    camera.mCameraPos = {10.0f, 20.0f, 30.0f, 0.0f};
    camera.mTargetPos = {10.0f, 20.0f, -70.0f, 0.0f};
    camera.mNearPlane = 5.0f;
    camera.mFarPlane = 500.0f;
    camera.mFov = 60.0f;
    camera.mAspect = 2.0f;
    uProjectionTexture projector;
    projector.mpCamera.set(&camera);
    projector.move();
    EXPECT_NEAR(projector.mCameraPos.x, 10.0f, 1e-3f);
    EXPECT_NEAR(projector.mCameraPos.y, 20.0f, 1e-3f);
    EXPECT_NEAR(projector.mCameraPos.z, 30.0f, 1e-3f);
    EXPECT_NEAR(projector.mCameraDir.z, -1.0f, 1e-5f);
    EXPECT_NEAR(projector.mUpVector.y, 1.0f, 1e-5f);
    EXPECT_EQ(projector.mProjectionMode, 1u);
    EXPECT_EQ(projector.mFov, 60.0f);
    EXPECT_EQ(projector.mAspectRatio, 2.0f);
    EXPECT_EQ(projector.mNear, 5.0f);
    EXPECT_EQ(projector.mFar, 500.0f);

    camera.setBeFlag(0);
    camera.mCameraPos = {0.0f, 0.0f, 0.0f, 0.0f};
    projector.move();
    EXPECT_EQ(projector.mpCamera.get(), nullptr);
    EXPECT_NEAR(projector.mCameraPos.x, 10.0f, 1e-3f);
}

TEST(ProjectionTexture, FadeFractionsClampAndTheFadeOutNeverPrecedesTheFadeIn) {
    const struct {
        f32 fadeInEnd, fadeOutStart, fadeIn, fadeOut;
    } cases[] = {
        {100.0f, 9900.0f, 90.0f / 9990.0f, 9890.0f / 9990.0f},
        {-50.0f, 20000.0f, 0.0f, 1.0f},
        {5000.0f, 1000.0f, 4990.0f / 9990.0f, 4990.0f / 9990.0f},
    };
    uProjectionTexture projector;
    for (const auto& c : cases) {
        projector.mFadeInEnd = c.fadeInEnd;
        projector.mFadeOutStart = c.fadeOutStart;
        f32 words[uProjectionTexture::CONSTANT_WORDS];
        projector.buildConstants(words);
        EXPECT_FLOAT_EQ(words[26], c.fadeIn) << c.fadeInEnd;
        EXPECT_FLOAT_EQ(words[27], c.fadeOut) << c.fadeOutStart;
        EXPECT_EQ(words[22], 1.0f);
        EXPECT_EQ(words[23], 0.9f);
    }
    // The texture matrix puts the projector's axis at the texture's centre
    // (before the division by w).
    f32 words[uProjectionTexture::CONSTANT_WORDS];
    projector.buildConstants(words);
    const KxVector3 p = projector.mCameraPos + projector.mCameraDir * 10.0f;
    f32 t[4];
    for (u32 j = 0; j < 4; ++j) t[j] = p.x * words[4 + j] + p.y * words[8 + j] + p.z * words[12 + j] + words[16 + j];
    EXPECT_NEAR(t[0] / t[3], 0.5f, 1e-5f);
    EXPECT_NEAR(t[1] / t[3], 0.5f, 1e-5f);
}

TEST(ProjectionTexture, DrawsItsStepsInOrderOnlyWithTheSceneDepthAndItsTexture) {
    nDraw::Scene scene;
    nDraw::Texture* depth = nDraw::allocate<nDraw::Texture>(0u);
    nDraw::Texture* image = nDraw::allocate<nDraw::Texture>(0u);
    rTexture texture;
    texture.setTexture(image);
    const struct {
        bool scene, depth, texture;
        const char* steps;
    } cases[] = {{false, false, true, ""}, {true, false, true, ""}, {true, true, false, ""}, {true, true, true, "TBS"}};
    for (const auto& c : cases) {
        cDraw draw;
        scene.mpDepthStencilRO = c.depth ? depth : nullptr;
        draw.setScene(c.scene ? &scene : nullptr);
        uStepRecordingProjector projector;
        projector.mpTexture = c.texture ? &texture : nullptr;
        projector.draw(draw);
        EXPECT_EQ(projector.mSteps, c.steps) << c.scene << c.depth << c.texture;
        EXPECT_EQ(draw.getStackDepth(), 0u);
        if (c.texture && c.depth && c.scene) {
            EXPECT_EQ(draw.getSceneTargetIndex(), 0u) << "the state is popped";
        }
        projector.mpTexture = nullptr;
    }
    scene.mpDepthStencilRO = nullptr;
    texture.setTexture(nullptr);
    depth->release();
}

TEST(ProjectionTexture, WithoutAResourceManagerHoldsNoTextureItHasNoReferenceTo) {
    ASSERT_EQ(sResource::getInstance(), nullptr);
    rTexture texture;
    const s32 references = texture.getRefCount();
    {
        uProjectionTexture projector;
        projector.setTexture(&texture);
        EXPECT_EQ(projector.mpTexture, nullptr);
    }
    EXPECT_EQ(texture.getRefCount(), references);
}

}  // namespace
