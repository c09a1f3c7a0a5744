// The image plane's frame-to-texture transform and blend choice, and the
// cross fade's opacity.
#include <gtest/gtest.h>

#include <cmath>

#include "fx/filter/FilterSlots.h"
#include "fx/filter/uImagePlaneFilter.h"
#include "fx/support/FilterSceneFixture.h"
#include "render/support/QuadrantTexture.h"
#include "render/texture/rTexture.h"

namespace {

struct PlaneUv {
    f32 u, v;
};

PlaneUv planeUvAt(const uImagePlaneFilter& plane, f32 aspect, f32 x, f32 y) {
    const KxMatrix44 m = plane.makeTransform(aspect);
    return {x * m.m[0][0] + y * m.m[1][0] + m.m[3][0], x * m.m[0][1] + y * m.m[1][1] + m.m[3][1]};
}

TEST(ImagePlaneFilter, Defaults) {
    uImagePlaneFilter plane;
    EXPECT_EQ(plane.mPass, 5);
    EXPECT_EQ(plane.mPriority, 1u);
    EXPECT_EQ(plane.mBlendType, 1);
    EXPECT_EQ(plane.getDrawMode(), 1u);
    EXPECT_EQ(plane.mScale.x, 1.0f);
    EXPECT_EQ(plane.mScale.y, 1.0f);
}

TEST(ImagePlaneFilter, TransformMapsFrameToTexture) {
    struct Case {
        const char* what;
        f32 angle, posX, posY, scaleX, scaleY, aspect;
        f32 x, y, u, v;
    };
    const Case cases[] = {
        {"defaults: identity", 0, 0, 0, 1, 1, 1, 0.3f, 0.8f, 0.3f, 0.8f},
        {"defaults on a wide texture", 0, 0, 0, 1, 1, 0.5f, 0.3f, 0.8f, 0.3f, 0.8f},
        // A quarter turn: the frame's top right shows the texture's bottom right.
        {"quarter turn", 90, 0, 0, 1, 1, 1, 0.75f, 0.25f, 0.75f, 0.75f},
        {"quarter turn, centre", 90, 0, 0, 1, 1, 1, 0.5f, 0.5f, 0.5f, 0.5f},
        // Half a frame right: frame x samples texture x - 0.5.
        {"moved right", 0, 0.5f, 0, 1, 1, 1, 0.75f, 0.4f, 0.25f, 0.4f},
        {"twice as large", 0, 0, 0, 2, 2, 1, 1.0f, 0.0f, 0.75f, 0.25f},
        // A zero scale samples one column.
        {"zero scale", 0, 0, 0, 0, 1, 1, 0.9f, 0.2f, 0.5f, 0.2f},
    };
    for (const Case& c : cases) {
        uImagePlaneFilter plane;
        plane.mAngle = c.angle;
        plane.mPos = {c.posX, c.posY};
        plane.mScale = {c.scaleX, c.scaleY};
        const PlaneUv uv = planeUvAt(plane, c.aspect, c.x, c.y);
        EXPECT_NEAR(uv.u, c.u, 1e-5f) << c.what;
        EXPECT_NEAR(uv.v, c.v, 1e-5f) << c.what;
    }
    // A texture without a size counts as square.
    uImagePlaneFilter plane;
    plane.mAngle = 90;
    const PlaneUv uv = planeUvAt(plane, 0.0f, 0.75f, 0.25f);
    EXPECT_NEAR(uv.u, 0.75f, 1e-5f);
    EXPECT_NEAR(uv.v, 0.75f, 1e-5f);
}

TEST(ImagePlaneFilter, BlendTypesChooseTheirStateAndFrameReads) {
    const std::pair<s32, u32> states[] = {{1, 432}, {2, 431}, {3, 436}, {4, 407}, {5, 443}, {6, 444},
                                          {7, 399}, {16, 399}, {0, 399}, {-3, 399}, {17, 399}};
    for (const auto& [type, state] : states) {
        EXPECT_EQ(uImagePlaneFilter::blendStateOf(type), state) << type;
        EXPECT_EQ(uImagePlaneFilter::readsFrame(type), type >= 7 && type <= 16) << type;
    }
}

TEST(CrossFadeFilter, OpacityBecomesABlendFactor) {
    struct Case {
        f32 blend;
        bool factor;
        u32 byte;
    };
    // 2.0 gives 510, whose low byte is the factor.
    const Case cases[] = {{0.999f, true, 254}, {1.0f, false, 255}, {2.0f, true, 254}, {0.0f, true, 0}, {0.5f, true, 127},
                          {std::nanf(""), true, 0}, {1e30f, false, 255}, {-1e30f, true, 0}};
    uCrossFadeFilter fade;
    EXPECT_EQ(fade.mPriority, 100000u);
    EXPECT_EQ(fade.mBlend, 1.0f);
    for (const Case& c : cases) {
        fade.mBlend = c.blend;
        EXPECT_EQ(fade.usesBlendFactor(), c.factor) << c.blend;
        EXPECT_EQ(fade.getBlendByte(), c.byte) << c.blend;
    }
    EXPECT_FALSE(fade.hasCaptured());
}

class ImagePlaneDrawTest : public FilterSceneTest {
protected:
    void SetUp() override {
        FilterSceneTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        beginRenderFrame();
        beginContext();
    }
};

TEST_F(ImagePlaneDrawTest, DrawsOutsideCameraBranchesButNeverReadsAMissingFrame) {
    uImagePlaneFilter plane;
    // Without a texture nothing is recorded and the branch keeps its stage.
    const u32 items = mDraw.getItemCount();
    const u32 sceneWord = mDraw.getState().mSceneWord;
    plane.draw(mDraw);
    EXPECT_EQ(mDraw.getItemCount(), items);
    EXPECT_EQ(mDraw.getState().mSceneWord, sceneWord);

    const u32 white[4] = {~0u, ~0u, ~0u, ~0u};
    rTexture texture;
    texture.setTexture(nPictureTest::makeQuadrantTexture(4, white));
    plane.setTexture(&texture);
    // The "Common" branch has no frame target set: a plain plane draws there.
    mDraw.setScene(nullptr);
    plane.mPass = 6;
    plane.mScreenLayer = 1;
    plane.draw(mDraw);
    EXPECT_GT(mDraw.getItemCount(), items);
    EXPECT_EQ(mDraw.getStackDepth(), 0u);
    EXPECT_EQ(mDraw.getState().mSceneWord, sceneWord) << "the pass and priority are the draw's alone";
    plane.mPass = 5;
    plane.mScreenLayer = 0;
    // Blend types 7-16 would read the frame copy, which it lacks: skipped.
    const u32 drawn = mDraw.getItemCount();
    plane.mBlendType = 9;
    plane.draw(mDraw);
    EXPECT_EQ(mDraw.getItemCount(), drawn);
    // In a camera branch they copy the frame and bind the copy as the second input.
    mDraw.setScene(&mScene);
    plane.draw(mDraw);
    EXPECT_GT(mDraw.getItemCount(), drawn);
    EXPECT_EQ(mDraw.getSlot(nFilterSlots::SECOND_TEXTURE).mpValue, mpCopy);
    EXPECT_EQ(valueOf(uImagePlaneFilter::SLOT_BLEND_MODE), 2194u);
    // "Stereo" on: nothing at all.
    const u32 before = mDraw.getItemCount();
    render().setStereo(true);
    plane.draw(mDraw);
    render().setStereo(false);
    EXPECT_EQ(mDraw.getItemCount(), before);
    plane.setTexture(nullptr);
    texture.setTexture(nullptr);
}

TEST_F(ImagePlaneDrawTest, CrossFadeGivesBackOnlyTheCaptureItAskedFor) {
    render().requestCapture(uCrossFadeFilter::MAIN_CAPTURE);
    { uCrossFadeFilter bystander; }
    EXPECT_EQ(render().getFrameCacheState(0), u32(sRender::CACHE_REQUESTED)) << "another unit's capture stays";
    {
        uCrossFadeFilter fade;
        fade.capture();
        EXPECT_TRUE(fade.hasCaptured());
        // No capture is ready yet: nothing is drawn, the state is popped.
        mDraw.setScene(&mScene);
        const u32 items = mDraw.getItemCount();
        fade.draw(mDraw);
        EXPECT_EQ(mDraw.getItemCount(), items);
        EXPECT_EQ(mDraw.getStackDepth(), 0u);
    }
    EXPECT_EQ(render().getFrameCacheState(0), u32(sRender::CACHE_IDLE));
}

}  // namespace
