// The VX sample place with screen lighting drawn on the headless device:
// the stage writer's schedule loads into the resource manager, the VX
// layout scheduler makes its blob shadow and mirror units on the background
// line with the values its tracks set, and they move for a few frames.
// Frames at 1280 x 720 are written as PNG: the ambient mask over the floor
// (y = 0) with the blob shadow below the box that casts it, each pixel
// compared with the mask programs' documented shadow, and the mirror's
// reflection map of a red box above the floor, red where the mirrored
// camera sees the box and clear elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/resource/sResource.h"
#include "app/unit/uScheduler.h"
#include "core/math/KxMatrix44.h"
#include "fx/screen/uAmbientShadow.h"
#include "fx/screen/uReflectionMap.h"
#include "fx/support/ScreenPictureSupport.h"
#include "game/support/PlacePictureFixture.h"
#include "render/objects/DrawScene.h"
#include "render/support/LitQuadUnit.h"
#include "render/texture/rRenderTargetTexture.h"
#include "stage_writer/PlaceSamples.h"

namespace {

class VXScreenPlacePictureTest : public PlacePictureFixture {
protected:
    static constexpr u32 kWidth = 1280, kHeight = 720;
    static constexpr f32 kFov = 3.14159265f / 3.0f;
    static inline const KxVector3 kEye{0.0f, 8.0f, 6.0f, 0.0f};
    // The red box above the mirror, drawn only in reflections.
    static inline const KxVector3 kBoxCentre{1.0f, 1.0f, 0.0f, 0.0f};
    static constexpr f32 kBoxHalf = 0.5f;

    void SetUp() override {
        PlacePictureFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        openPlace(nStageWriter::screenPlaceSchedule(nStageWriter::vxPlace()), nStageWriter::kVXScreenPlacePath);
        if (HasFatalFailure()) return;
        mView.setLookAtRH(kEye, {}, {0.0f, 1.0f, 0.0f});
        mProjection.setPerspectiveFovRH(0.5f, 100.0f, kFov, f32(kWidth) / f32(kHeight));
    }
    void TearDown() override {
        if (mpMirror != nullptr) mpMirror->setReflectionMap(nullptr);
        if (mpMap != nullptr) sResource::getInstance()->release(mpMap);
        mScene.mColorTargets[uAmbientShadow::MASK_SCENE_INDEX][0] = nullptr;
        mScene.mResultTextures[uAmbientShadow::MASK_SCENE_INDEX] = nullptr;
        mScene.mpReadDepth = nullptr;
        for (nDraw::Texture* t : {mpFloorDepth, mpMask}) {
            if (t != nullptr) t->release();
        }
        PlacePictureFixture::TearDown();
    }

    // The place's units made by its schedule and moved for a few frames,
    // with the red box added for the mirror; false when one is missing.
    bool placeUnits() {
        mpUnits->getMoveLine(0).setDraw(true);
        if (addUnlitQuad(*mpUnits, 0xFF0000FFu, kBoxHalf, kBoxCentre, uReflectionMap::REFLECTION_PASS) == nullptr)
            return false;
        mpScheduler = mpUnits->createVXLayoutScheduler(nStageWriter::kVXScreenPlacePath);
        if (mpScheduler == nullptr) return false;
        mpShadow = static_cast<uAmbientShadow*>(placeUnit(&uAmbientShadow::DTI, "AmbientShadow"));
        mpMirror = static_cast<uReflectionMap*>(placeUnit(&uReflectionMap::DTI, "ReflectionMap"));
        step(3);
        return mpShadow != nullptr && mpMirror != nullptr;
    }
    cUnit* placeUnit(const KxDTI* dti, const char* name) {
        const u32 track = mpScheduler->findUnitTrack(dti, name);
        cUnit* unit = track != uScheduler::NO_INDEX ? mpScheduler->getUnit(track) : nullptr;
        return unit != nullptr && unit->isKindOf(dti) ? unit : nullptr;
    }
    // Opens a frame seen from kEye with the view in pass 1, over a camera
    // rectangle of w x h.
    void beginEyeFrame(nDraw::Texture* target, nDraw::Texture* depth, u32 w, u32 h) {
        beginTargetFrame(4 * kItems);
        mDraw.setPassMask(1);
        mDraw.setRenderTarget(target->getRenderTargetView(0), depth != nullptr ? depth->getDepthStencilView(0) : nullptr,
                              0);
        mDraw.setViewport(cDraw::Rect{0, 0, s32(w), s32(h)});
        f32 view[16], projection[16];
        std::memcpy(view, mView.m, sizeof(view));
        std::memcpy(projection, mProjection.m, sizeof(projection));
        mDraw.setCamera(view, projection, cDraw::Rect{0, 0, s32(w), s32(h)}, 1.0f);
    }
    void endEyeFrame() {
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the programs are found";
        EXPECT_EQ(mDraw.getStackDepth(), 0u);
        render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
        render().endFrame();
    }

    KxMatrix44 mView, mProjection;
    uAmbientShadow* mpShadow = nullptr;
    uReflectionMap* mpMirror = nullptr;
    rRenderTargetTexture* mpMap = nullptr;
    nDraw::Texture* mpFloorDepth = nullptr;
    nDraw::Texture* mpMask = nullptr;
    nDraw::Scene mScene;
};

// The blob shadow the place's tracks set up: the floor's depths are the
// frame's readable depth, the mask starts white, and frame after frame its
// group 0 becomes 1 - a where the shadow falls and every other pixel and
// channel stays white.
TEST_F(VXScreenPlacePictureTest, TheBlobShadowDarkensTheFloorsMaskOnlyBelowTheBox) {
    ASSERT_TRUE(placeUnits());
    uAmbientShadow& shadow = *mpShadow;
    EXPECT_TRUE(shadow.getMove());
    EXPECT_EQ(shadow.mSize, nStageWriter::kScreenShadowSize) << "the place's track";
    EXPECT_EQ(shadow.mEnd, nStageWriter::kScreenShadowEnd);
    EXPECT_EQ(shadow.mStartDecay, nStageWriter::kScreenShadowDecay);
    const nScreenPicture::Floor floor = nScreenPicture::floorUnder(mView * mProjection, kWidth, kHeight);
    mpFloorDepth = nDraw::allocate<nDraw::Texture>(kWidth, kHeight, 1u, 1u, 14u, 0u, 0u,
                                                   static_cast<nDraw::Texture*>(nullptr),
                                                   static_cast<const void*>(floor.depths.data()));
    mpMask = makeTexture(kWidth, kHeight, 7, nDraw::kUsageRenderTarget);
    ASSERT_NE(mpFloorDepth, nullptr);
    ASSERT_NE(mpMask, nullptr);
    mScene.mColorTargets[uAmbientShadow::MASK_SCENE_INDEX][0] = mpMask;
    mScene.mResultTextures[uAmbientShadow::MASK_SCENE_INDEX] = mpMask;
    mScene.mpReadDepth = mpFloorDepth;
    for (u32 frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        beginEyeFrame(mpMask, nullptr, kWidth, kHeight);
        const f32 white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        mDraw.clear(1, white, 1.0f, 0);
        mDraw.setScene(&mScene);
        shadow.updateTransform();
        shadow.draw(mDraw);
        endEyeFrame();
        const std::vector<u8> mask = readBack(mpMask->getHandle(), 0, kWidth * 4, kHeight);
        nScreenPicture::writePicture(mask, kWidth, kHeight, "vx_screen_place_shadow_" + std::to_string(frame) + ".png");
        const KxVector3& at = shadow.getWorldPos();
        EXPECT_FLOAT_EQ(at.x, nStageWriter::kScreenShadowPos[0]);
        EXPECT_FLOAT_EQ(at.y, nStageWriter::kScreenShadowPos[1]);
        u32 shaded = 0, worst = 0, untouched = 0;
        for (u32 i = 0; i < kWidth * kHeight; ++i) {
            const f32 a = floor.hit[i] ? nScreenPicture::ambientShadowAt(shadow, floor.points[i], false) : 0.0f;
            shaded += a > 0.05f;
            for (u32 k = 0; k < 4; ++k) {
                const f32 got = mask[size_t(i) * 4 + k];
                if (k != 0 || a == 0.0f) {
                    untouched += got != 255.0f;
                    continue;
                }
                worst = std::max(worst, u32(std::fabs(got - (1.0f - a) * 255.0f) + 0.5f));
            }
        }
        EXPECT_GT(shaded, 5000u) << "the blob covers part of the floor";
        EXPECT_LE(worst, 3u);
        EXPECT_EQ(untouched, 0u) << "beyond the blob and in the other groups the mask stays white";
    }
}

// The mirror in the floor: its map is red where the camera mirrored in the
// place's plane sees the box and (0, 0, 0, 0) elsewhere, frame after frame.
TEST_F(VXScreenPlacePictureTest, TheMirroredFloorShowsTheBoxWhereTheMirroredCameraSeesIt) {
    ASSERT_TRUE(placeUnits());
    uReflectionMap& mirror = *mpMirror;
    EXPECT_TRUE(mirror.getMove());
    EXPECT_EQ(mirror.mNormal.y, nStageWriter::kScreenMirrorNormal[1]) << "the place's track";
    mpMap = kxNew<rRenderTargetTexture>();
    mpMap->setTexture(makeTexture(kWidth, kHeight, 7, nDraw::kUsageRenderTarget));
    mirror.setReflectionMap(mpMap);
    ASSERT_NE(mirror.getReflectionMap(), nullptr);
    const KxVector3 mirroredEye{kEye.x, -kEye.y, kEye.z, 0.0f};
    KxMatrix44 mirroredView;
    mirroredView.setLookAtRH(mirroredEye, {}, {0.0f, 1.0f, 0.0f});
    const nScreenPicture::PixelBox box =
        nScreenPicture::facingQuadBox(kBoxCentre, kBoxHalf, mirroredView, mProjection, kWidth, kHeight);
    ASSERT_GT(box.x1 - box.x0, 30.0f);
    ASSERT_GT(box.x0, 0.0f);
    ASSERT_LT(box.x1, f32(kWidth));
    for (u32 frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        beginEyeFrame(mpTarget, mpDepth, kSize, kSize);
        mirror.draw(mDraw);
        endEyeFrame();
        const nDraw::Texture* t = mpMap->getTexture();
        const std::vector<u8> rgba = readBack(t->getHandle(), 0, kWidth * 4, kHeight);
        nScreenPicture::writePicture(rgba, kWidth, kHeight, "vx_screen_place_mirror_" + std::to_string(frame) + ".png");
        const nScreenPicture::BoxCheck check = nScreenPicture::checkRedBox(rgba, kWidth, kHeight, box);
        EXPECT_GT(check.inside, 1000u);
        EXPECT_EQ(check.wrongInside, 0u) << "box " << box.x0 << "-" << box.x1 << " x " << box.y0 << "-" << box.y1;
        EXPECT_EQ(check.wrongOutside, 0u);
    }
}

}  // namespace
