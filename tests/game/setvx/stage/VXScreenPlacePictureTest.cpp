// The VX sample place with screen lighting drawn on the headless device:
// the stage writer's schedule loads into the resource manager, the VX
// layout scheduler makes its blob shadow and mirror units on the background
// line with the values its tracks set, and they move for a few frames.
// Frames at 1280 x 720 are written as PNG: the ambient mask over the floor
// (y = 0) with the blob shadow below the box that casts it, each pixel
// compared with the mask programs' documented shadow, and the mirror's
// reflection map of a red box above the floor, red where the mirrored
// camera sees the box and clear elsewhere, and the haze over the hot
// plate, the floor's picture moved by the mirage's refraction times the
// weight its composite program documents between its near and far
// distances and unchanged elsewhere.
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
#include "fx/filter/uFilter.h"
#include "fx/screen/uMirage.h"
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
        mScene.mColorTargets[uMirage::COMPOSITE_SCENE_TARGET][0] = nullptr;
        mScene.mResultTextures[uMirage::COMPOSITE_SCENE_TARGET] = nullptr;
        for (nDraw::Texture* t : {mpFloorDepth, mpMask, mpFrame, mpCopy}) {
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
        mpMirage = static_cast<uMirage*>(placeUnit(&uMirage::DTI, "Mirage"));
        step(3);
        return mpShadow != nullptr && mpMirror != nullptr && mpMirage != nullptr;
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

    // The floor's depths as the frame's readable depth and a mask target for
    // the blob shadow.
    void prepareShadowMask(const nScreenPicture::Floor& floor) {
        mpFloorDepth = nDraw::allocate<nDraw::Texture>(kWidth, kHeight, 1u, 1u, 14u, 0u, 0u,
                                                       static_cast<nDraw::Texture*>(nullptr),
                                                       static_cast<const void*>(floor.depths.data()));
        mpMask = makeTexture(kWidth, kHeight, 7, nDraw::kUsageRenderTarget);
        ASSERT_NE(mpFloorDepth, nullptr);
        ASSERT_NE(mpMask, nullptr);
        mScene.mColorTargets[uAmbientShadow::MASK_SCENE_INDEX][0] = mpMask;
        mScene.mResultTextures[uAmbientShadow::MASK_SCENE_INDEX] = mpMask;
        mScene.mpReadDepth = mpFloorDepth;
    }
    // One frame of the blob shadow into the mask cleared white; the mask.
    std::vector<u8> drawShadowFrame(uAmbientShadow& shadow) {
        beginEyeFrame(mpMask, nullptr, kWidth, kHeight);
        const f32 white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        mDraw.clear(1, white, 1.0f, 0);
        mDraw.setScene(&mScene);
        shadow.updateTransform();
        shadow.draw(mDraw);
        endEyeFrame();
        return readBack(mpMask->getHandle(), 0, kWidth * 4, kHeight);
    }
    // A reflection map of the frame's size for the mirror.
    void prepareMirrorMap(uReflectionMap& mirror) {
        mpMap = kxNew<rRenderTargetTexture>();
        mpMap->setTexture(makeTexture(kWidth, kHeight, 7, nDraw::kUsageRenderTarget));
        mirror.setReflectionMap(mpMap);
        ASSERT_NE(mirror.getReflectionMap(), nullptr);
    }
    // One frame of the mirror; its map.
    std::vector<u8> drawMirrorFrame(uReflectionMap& mirror) {
        beginEyeFrame(mpTarget, mpDepth, kSize, kSize);
        mirror.draw(mDraw);
        endEyeFrame();
        return readBack(mpMap->getTexture()->getHandle(), 0, kWidth * 4, kHeight);
    }

    // A frame drawn again by the mirage against the picture before it: where
    // the floor lies between the near and far distances the picture read
    // bilinearly (clamped to the frame) at the point moved by 0.5 x the refraction
    // constant in u and v times the weight, within 3 per channel; exact
    // elsewhere. Pixels within 0.02 of either distance are not compared.
    struct HazeCheck {
        u32 hazed = 0, wrongHazed = 0, unchanged = 0, wrongUnchanged = 0;
    };
    HazeCheck checkHaze(const std::vector<u32>& picture, const std::vector<u8>& rgba, const nScreenPicture::Floor& floor,
                        const uMirage& mirage) const {
        auto pictureAt = [&](f32 tx, f32 ty, u32 k) {
            const f32 fx = std::floor(tx), fy = std::floor(ty);
            auto texel = [&](f32 ix, f32 iy) {
                const u32 x = u32(std::clamp(s32(ix), 0, s32(kWidth) - 1));
                const u32 y = u32(std::clamp(s32(iy), 0, s32(kHeight) - 1));
                return f32(picture[size_t(y) * kWidth + x] >> (8 * k) & 0xFF);
            };
            const f32 ax = tx - fx, ay = ty - fy;
            return (texel(fx, fy) * (1 - ax) + texel(fx + 1, fy) * ax) * (1 - ay) +
                   (texel(fx, fy + 1) * (1 - ax) + texel(fx + 1, fy + 1) * ax) * ay;
        };
        const f32 shiftX = 0.5f * mirage.mRefractConst * f32(kWidth);
        const f32 shiftY = 0.5f * mirage.mRefractConst * f32(kHeight);
        HazeCheck check;
        for (u32 y = 0; y < kHeight; ++y) {
            for (u32 x = 0; x < kWidth; ++x) {
                const size_t i = size_t(y) * kWidth + x;
                f32 w = 0.0f;
                if (floor.hit[i]) {
                    const f32 d = -nScreenPicture::transform(floor.points[i], mView).z;
                    if (std::fabs(d - mirage.mNear) < 0.02f || std::fabs(d - mirage.mFar) < 0.02f) continue;
                    w = nScreenPicture::mirageWeight(mirage, d, floor.points[i].y, 1.0f);
                }
                u32 got;
                std::memcpy(&got, &rgba[i * 4], 4);
                if (w == 0.0f) {
                    ++check.unchanged;
                    check.wrongUnchanged += got != picture[i];
                    continue;
                }
                ++check.hazed;
                bool wrong = false;
                for (u32 k = 0; k < 3; ++k) {
                    const f32 expected = pictureAt(f32(x) + shiftX * w, f32(y) + shiftY * w, k);
                    wrong |= std::fabs(f32(rgba[i * 4 + k]) - expected) > 3.0f;
                }
                check.wrongHazed += wrong;
            }
        }
        return check;
    }
    // The frame target made the scene's main colour for the mirage, with
    // its copy.
    void prepareHazeTargets() {
        mpCopy = makeTexture(kWidth, kHeight, 7, nDraw::kUsageRenderTarget);
        ASSERT_NE(mpCopy, nullptr);
        mScene.mColorTargets[uMirage::COMPOSITE_SCENE_TARGET][0] = mpFrame;
        mScene.mResultTextures[uMirage::COMPOSITE_SCENE_TARGET] = mpCopy;
    }
    // One frame of the mirage over the frame target; the frame.
    std::vector<u8> drawHazeFrame(uMirage& mirage) {
        beginEyeFrame(mpFrame, nullptr, kWidth, kHeight);
        mDraw.setScene(&mScene);
        mirage.draw(mDraw);
        endEyeFrame();
        return readBack(mpFrame->getHandle(), 0, kWidth * 4, kHeight);
    }

    KxMatrix44 mView, mProjection;
    uAmbientShadow* mpShadow = nullptr;
    uReflectionMap* mpMirror = nullptr;
    uMirage* mpMirage = nullptr;
    rRenderTargetTexture* mpMap = nullptr;
    nDraw::Texture* mpFloorDepth = nullptr;
    nDraw::Texture* mpMask = nullptr;
    nDraw::Texture* mpFrame = nullptr;
    nDraw::Texture* mpCopy = nullptr;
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
    prepareShadowMask(floor);
    if (HasFatalFailure()) return;
    for (u32 frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const std::vector<u8> mask = drawShadowFrame(shadow);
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
    prepareMirrorMap(mirror);
    if (HasFatalFailure()) return;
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
        const std::vector<u8> rgba = drawMirrorFrame(mirror);
        nScreenPicture::writePicture(rgba, kWidth, kHeight, "vx_screen_place_mirror_" + std::to_string(frame) + ".png");
        const nScreenPicture::BoxCheck check = nScreenPicture::checkRedBox(rgba, kWidth, kHeight, box);
        EXPECT_GT(check.inside, 1000u);
        EXPECT_EQ(check.wrongInside, 0u) << "box " << box.x0 << "-" << box.x1 << " x " << box.y0 << "-" << box.y1;
        EXPECT_EQ(check.wrongOutside, 0u);
    }
}

// The haze over the hot plate: a checkered floor with the plate in its
// middle, drawn again by the place's mirage. Where the
// floor lies between the near and far distances (the band holds its
// height) each pixel is the picture read bilinearly at the point moved by
// 0.5 x the refraction constant in u and v, as the white refraction map
// gives; everywhere else the picture stays exact.
TEST_F(VXScreenPlacePictureTest, TheHazeShimmersOverTheHotPlateOnlyWithinItsDistances) {
    ASSERT_TRUE(placeUnits());
    uMirage& mirage = *mpMirage;
    EXPECT_TRUE(mirage.getMove());
    EXPECT_EQ(mirage.getType(), uMirage::TYPE_REFRACTION) << "the place's track";
    EXPECT_FALSE(mirage.mNoise);
    EXPECT_EQ(mirage.mFar, nStageWriter::kScreenMirageFar);
    EXPECT_EQ(mirage.mMaxAltitude, nStageWriter::kScreenMirageBand[3]);
    ASSERT_NE(mirage.mpRefractionMap, nullptr);
    const nScreenPicture::Floor floor = nScreenPicture::floorUnder(mView * mProjection, kWidth, kHeight);
    std::vector<u32> picture(size_t(kWidth) * kHeight, 0xFFD08040u);
    for (size_t i = 0; i < picture.size(); ++i) {
        if (!floor.hit[i]) continue;
        const KxVector3& p = floor.points[i];
        const bool plate = std::fabs(p.x) < 1.5f && std::fabs(p.z) < 1.5f;
        const bool light = (s32(std::floor(p.x * 2.0f)) + s32(std::floor(p.z * 2.0f))) % 2 == 0;
        picture[i] = plate ? (light ? 0xFF2060F0u : 0xFF1030A0u) : (light ? 0xFFC0C0C0u : 0xFF404040u);
    }
    mpFloorDepth = nDraw::allocate<nDraw::Texture>(kWidth, kHeight, 1u, 1u, 14u, 0u, 0u,
                                                   static_cast<nDraw::Texture*>(nullptr),
                                                   static_cast<const void*>(floor.depths.data()));
    mpFrame = nDraw::allocate<nDraw::Texture>(kWidth, kHeight, 1u, 1u, 7u, u32(nDraw::kUsageRenderTarget), 0u,
                                              static_cast<nDraw::Texture*>(nullptr),
                                              static_cast<const void*>(picture.data()));
    ASSERT_NE(mpFloorDepth, nullptr);
    ASSERT_NE(mpFrame, nullptr);
    mScene.mpReadDepth = mpFloorDepth;
    prepareHazeTargets();
    if (HasFatalFailure()) return;
    const std::vector<u8> rgba = drawHazeFrame(mirage);
    ASSERT_EQ(rgba.size(), size_t(kWidth) * kHeight * 4);
    nScreenPicture::writePicture(rgba, kWidth, kHeight, "vx_screen_place_haze.png");

    const HazeCheck check = checkHaze(picture, rgba, floor, mirage);
    EXPECT_GT(check.hazed, 50000u) << "a strip of the floor across the plate";
    EXPECT_EQ(check.wrongHazed, 0u);
    EXPECT_GT(check.unchanged, 200000u);
    EXPECT_EQ(check.wrongUnchanged, 0u) << "the floor nearer and farther";
}

// The lit floor: the blob shadow's mask and the mirror's map of the place,
// drawn as they are above, shade and light the floor through the lit-floor
// technique; each pixel is the checker's colour times the mask's red plus
// the reflectivity times the map's colour (lit_floor.frag), the pixels on
// a checker edge aside.
TEST_F(VXScreenPlacePictureTest, TheLitFloorShowsTheBlobShadowAndTheMirroredBox) {
    ASSERT_TRUE(placeUnits());
    const nScreenPicture::Floor floor = nScreenPicture::floorUnder(mView * mProjection, kWidth, kHeight);
    prepareShadowMask(floor);
    prepareMirrorMap(*mpMirror);
    if (HasFatalFailure()) return;
    const std::vector<u8> mask = drawShadowFrame(*mpShadow);
    const std::vector<u8> map = drawMirrorFrame(*mpMirror);
    mpFrame = makeTexture(kWidth, kHeight, 7, nDraw::kUsageRenderTarget);
    ASSERT_NE(mpFrame, nullptr);

    constexpr u32 kFloorTechnique = 3152, kFloorBlock = 3154, kMaskTexture = 3150, kMapTexture = 3151;
    const f32 block[12] = {0.9f, 0.85f, 0.7f, 1.0f, 0.5f, 0.45f, 0.4f, 1.0f, 1.0f, 0.6f, 0.0f, 0.0f};
    beginEyeFrame(mpFrame, nullptr, kWidth, kHeight);
    const f32 black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    mDraw.clear(1, black, 1.0f, 0);
    mDraw.setBlendState(uFilter::currentState<nDraw::BlendState>(mDraw, 399));
    mDraw.setDepthStencilState(uFilter::currentState<nDraw::DepthStencilState>(mDraw, 450));
    mDraw.setRasterizerState(uFilter::currentState<nDraw::RasterizerState>(mDraw, 463));
    mDraw.setConstants(kFloorBlock, block, 12);
    mDraw.setTexture(kMaskTexture, mpMask);
    mDraw.setTexture(kMapTexture, mpMap->getTexture());
    mDraw.setTechnique(mDraw.identityOf(kFloorTechnique), 0);
    struct Vertex {
        f32 x, y, z;
        u32 normal, coord;
    } const corners[4] = {{-40, 0, -40, 0x7F00u, 0}, {-40, 0, 40, 0x7F00u, 0}, {40, 0, -40, 0x7F00u, 0},
                          {40, 0, 40, 0x7F00u, 0}};
    mDraw.setStreamLayout(0, mDraw.identityOf(54));
    mDraw.setTopology(4);
    mDraw.beginDraw();
    if (void* memory = mDraw.allocVertices(4, sizeof(Vertex))) std::memcpy(memory, corners, sizeof(corners));
    mDraw.endDraw();
    endEyeFrame();
    const std::vector<u8> rgba = readBack(mpFrame->getHandle(), 0, kWidth * 4, kHeight);
    ASSERT_EQ(rgba.size(), size_t(kWidth) * kHeight * 4);
    nScreenPicture::writePicture(rgba, kWidth, kHeight, "vx_screen_place_lit_floor.png");

    u32 compared = 0, worst = 0, shaded = 0, mirrored = 0;
    for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i) {
        if (!floor.hit[i]) continue;
        const KxVector3& p = floor.points[i];
        const f32 sx = p.x / block[8], sz = p.z / block[8];
        const f32 edge = std::min(std::fabs(sx - std::round(sx)), std::fabs(sz - std::round(sz)));
        if (edge < 0.02f) continue;
        const bool first = (s32(std::floor(sx)) + s32(std::floor(sz))) % 2 == 0;
        const f32* base = first ? &block[0] : &block[4];
        const f32 shade = f32(mask[i * 4]) / 255.0f;
        shaded += mask[i * 4] < 250;
        mirrored += map[i * 4] > 200;
        ++compared;
        for (u32 k = 0; k < 3; ++k) {
            const f32 expected = std::min(base[k] * shade + block[9] * f32(map[i * 4 + k]) / 255.0f, 1.0f) * 255.0f;
            worst = std::max(worst, u32(std::fabs(f32(rgba[i * 4 + k]) - expected) + 0.5f));
        }
    }
    EXPECT_GT(compared, kWidth * kHeight / 2);
    EXPECT_GT(shaded, 5000u) << "the blob shadow falls on the floor";
    EXPECT_GT(mirrored, 1000u) << "the box shows in the floor";
    EXPECT_LE(worst, 2u);

    // The haze over the lit floor: the place's whole picture.
    prepareHazeTargets();
    if (HasFatalFailure()) return;
    std::vector<u32> lit(size_t(kWidth) * kHeight);
    std::memcpy(lit.data(), rgba.data(), rgba.size());
    const std::vector<u8> hazed = drawHazeFrame(*mpMirage);
    ASSERT_EQ(hazed.size(), rgba.size());
    nScreenPicture::writePicture(hazed, kWidth, kHeight, "vx_screen_place_lit.png");
    const HazeCheck check = checkHaze(lit, hazed, floor, *mpMirage);
    EXPECT_GT(check.hazed, 50000u);
    EXPECT_EQ(check.wrongHazed, 0u);
    EXPECT_EQ(check.wrongUnchanged, 0u);
}

}  // namespace
