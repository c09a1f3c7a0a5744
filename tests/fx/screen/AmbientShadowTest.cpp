// The ambient shadow: its settings, fade terms, mask groups and blend
// states, the projectors and the followed parent or joint, and on the
// headless device the shadow over a floor written into the ambient mask,
// compared pixel by pixel with the package's documented formula computed
// here from the floor's points (the pictures are written).
#include "fx/screen/uAmbientShadow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/unit/uCoord.h"
#include "core/math/KxMatrix44.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxMatrixOps.h"
#include "render/support/RootPackageRender.h"
#include "fx/support/ScreenPictureSupport.h"
#include "render/texture/rTexture.h"

// A placed unit with one joint, answering the world-matrix operation as a
// model does: the joint's matrix for joint 0, its own for any other number.
class uTestJointCarrier : public uCoord {
    KX_DECLARE_CLASS(uTestJointCarrier)

public:
    const KxMatrix44* getWorldMatrix(s32 joint) override { return joint == 0 ? &mJoint : &mOwn; }
    KxMatrix44 mOwn = KxMatrix44::identity();
    KxMatrix44 mJoint = KxMatrix44::identity();
};

KX_DEFINE_CLASS(uTestJointCarrier, uCoord, 0);

namespace {

using nScreenPicture::transform;

TEST(AmbientShadowTest, DefaultsAndPropertiesInOrder) {
    uAmbientShadow unit;
    EXPECT_EQ(unit.getDrawMode(), 0x13u);
    KxPropertyList list;
    unit.buildPropertyList(list);
    const char* names[] = {"mAmbientMaskGroup", "mBlendType", "mPriority", "mpParent",   "mParentNo", "mProjectionType",
                           "mPos",              "mStart",     "mEnd",      "mStartDecay", "mEndDecay", "mSpread",
                           "mIntensity",        "mpTexture",  "mSize",     "mDir",        "mFov"};
    const u32 first = list.count() - u32(std::size(names));
    for (u32 i = 0; i < std::size(names); ++i) EXPECT_STREQ(list.get(s32(first + i))->mName, names[i]) << i;
    EXPECT_NE(list.findByName("mpParent")->mAttr & 0x20000u, 0u) << "the parent is not saved";
    EXPECT_EQ(unit.mPriority, 4096u);
    EXPECT_EQ(unit.mDir.z, 1.0f);
    // Groups outside 0-3 are refused, through the property as well.
    list.findByName("mAmbientMaskGroup")->setU32(2);
    EXPECT_EQ(unit.getAmbientMaskGroup(), 2u);
    for (const u32 bad : {4u, 100u, 0xFFFFFFFFu}) {
        list.findByName("mAmbientMaskGroup")->setU32(bad);
        EXPECT_EQ(unit.getAmbientMaskGroup(), 2u) << bad;
    }
}

TEST(AmbientShadowTest, FadeTermsAndMaskStates) {
    uAmbientShadow unit;
    const uAmbientShadow::Fade defaults = unit.getFade();
    EXPECT_FLOAT_EQ(defaults.f[0], 1.0f / 99.0f);
    EXPECT_FLOAT_EQ(defaults.f[1], 9.9f);
    EXPECT_FLOAT_EQ(defaults.f[2], 1.98f);
    EXPECT_EQ(defaults.f[3], 1.0f);
    for (const f32 end : {1.0f, 0.5f, -10.0f}) {
        unit.mEnd = end;
        const uAmbientShadow::Fade fade = unit.getFade();
        EXPECT_EQ(fade.f[0], 1.0f) << end;
        EXPECT_EQ(fade.f[1], 0.0f) << end;
        EXPECT_EQ(fade.f[2], 1.0f) << end;
    }
    struct Row {
        u32 blendType, group, pass, blend;
    };
    const Row rows[] = {{0, 0, 0, 668}, {0, 3, 0, 671}, {1, 0, 1, 672}, {7, 2, 1, 674}, {1, 3, 0, 671}};
    for (const Row& row : rows) {
        u32 pass = 99, blend = 99;
        ASSERT_TRUE(uAmbientShadow::maskState(row.blendType, row.group, pass, blend)) << row.group;
        EXPECT_EQ(pass, row.pass) << row.blendType << "/" << row.group;
        EXPECT_EQ(blend, row.blend) << row.blendType << "/" << row.group;
    }
    u32 pass = 0, blend = 0;
    EXPECT_FALSE(uAmbientShadow::maskState(1, 4, pass, blend));
}

TEST(AmbientShadowTest, ProjectorsLookDownOrAlongTheDirection) {
    uAmbientShadow unit;
    unit.mPos = {1.0f, 5.0f, 2.0f};
    unit.mSize = 4.0f;
    unit.mStart = 1.0f;
    unit.mEnd = 9.0f;
    unit.updateTransform();
    // Straight down, +z up: the point below lands in the middle, +z above it.
    const KxMatrix44 ortho = unit.getViewProjection();
    const KxVector4 below = transform({1.0f, 0.0f, 2.0f}, ortho);
    EXPECT_NEAR(below.x, 0.0f, 1e-5f);
    EXPECT_NEAR(below.y, 0.0f, 1e-5f);
    EXPECT_NEAR(below.z / below.w, 0.5f, 1e-5f) << "5 below, half way from 1 to 9";
    EXPECT_NEAR(transform({1.0f, 0.0f, 3.0f}, ortho).y, 0.5f, 1e-5f);
    EXPECT_NEAR(transform({2.0f, 0.0f, 2.0f}, ortho).x, -0.5f, 1e-5f) << "looking down, +x is on the left";
    // mDir plays no part in type 0.
    unit.mDir = {1.0f, 0.0f, 0.0f};
    unit.updateTransform();
    const KxMatrix44 same = unit.getViewProjection();
    EXPECT_EQ(std::memcmp(same.m, ortho.m, sizeof(ortho.m)), 0);
    // Perspective along the direction: 5 ahead lands in the middle.
    unit.mProjectionType = 1;
    const KxVector4 ahead = transform({6.0f, 5.0f, 2.0f}, unit.getViewProjection());
    EXPECT_NEAR(ahead.x / ahead.w, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.y / ahead.w, 0.0f, 1e-5f);
    EXPECT_GT(ahead.w, 0.0f);
    // Along Y there is no up axis: finite, never divided by zero.
    unit.mDir = {0.0f, -1.0f, 0.0f};
    unit.updateTransform();
    const KxMatrix44 parallel = unit.getViewProjection();
    for (u32 i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(parallel.m[i / 4][i % 4])) << i;
    unit.mProjectionType = 2;
    const KxMatrix44 other = unit.getViewProjection();
    const KxMatrix44 identity = KxMatrix44::identity();
    EXPECT_EQ(std::memcmp(other.m, identity.m, sizeof(identity.m)), 0);
}

TEST(AmbientShadowTest, FollowsTheParentOrItsJointUntilItDies) {
    uTestJointCarrier carrier;
    carrier.setBeFlag(cUnit::BE_ALIVE);
    carrier.mOwn.m[3][0] = 10.0f;
    carrier.mJoint = KxMatrix44::identity();
    carrier.mJoint.m[0][0] = 2.0f;  // x doubled
    carrier.mJoint.m[3][1] = 20.0f;
    uAmbientShadow unit;
    unit.mPos = {1.0f, 2.0f, 3.0f};
    unit.mDir = {1.0f, 0.0f, 0.0f};
    unit.setParent(&carrier);
    EXPECT_EQ(unit.getParentValue(), &carrier);
    struct Case {
        s32 joint;
        f32 x, y, dirX;
    };
    for (const Case& c : {Case{-1, 11.0f, 2.0f, 1.0f}, Case{0, 2.0f, 22.0f, 2.0f}, Case{5, 11.0f, 2.0f, 1.0f}}) {
        unit.mParentNo = c.joint;
        unit.updateTransform();
        EXPECT_FLOAT_EQ(unit.getWorldPos().x, c.x) << c.joint;
        EXPECT_FLOAT_EQ(unit.getWorldPos().y, c.y) << c.joint;
        EXPECT_FLOAT_EQ(unit.getWorldPos().z, 3.0f) << c.joint;
        EXPECT_FLOAT_EQ(unit.getWorldDir().x, c.dirX) << "scaled, not normalised, joint " << c.joint;
    }
    carrier.setBeFlag(cUnit::BE_DELETE_REQUESTED);
    unit.updateTransform();
    EXPECT_EQ(unit.getParentValue(), nullptr) << "a dead parent is dropped";
    EXPECT_FLOAT_EQ(unit.getWorldPos().x, 1.0f);
    EXPECT_FLOAT_EQ(unit.getWorldDir().x, 1.0f);
    cUnit plain;
    unit.setParent(&plain);
    EXPECT_EQ(unit.getParentValue(), nullptr) << "only placed units are followed";
}

// The headless device: a 1280 x 720 ambient mask over a floor (y = 0) seen from
// (0, 8, 6) towards the origin; the floor's device depths are the frame's
// readable depth.
class AmbientShadowPictureTest : public RootPackageRender {
protected:
    static constexpr u32 kWidth = 1280, kHeight = 720;
    static constexpr u32 kItems = 1024;
    static inline const KxVector3 kEye{0.0f, 8.0f, 6.0f, 0.0f};

    void SetUp() override {
        RootPackageRender::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mView.setLookAtRH(kEye, {}, {0.0f, 1.0f, 0.0f});
        mProjection.setPerspectiveFovRH(0.5f, 100.0f, 3.14159265f / 3.0f, f32(kWidth) / f32(kHeight));
        mViewProjection = mView * mProjection;
        nScreenPicture::Floor floor = nScreenPicture::floorUnder(mViewProjection, kWidth, kHeight);
        const std::vector<f32> depths = std::move(floor.depths);
        mFloor = std::move(floor.points);
        mHit = std::move(floor.hit);
        mpDepth = nDraw::allocate<nDraw::Texture>(kWidth, kHeight, 1u, 1u, 14u, 0u, 0u,
                                                  static_cast<nDraw::Texture*>(nullptr),
                                                  static_cast<const void*>(depths.data()));
        mpMask = makeTarget(kWidth, kHeight);
        ASSERT_NE(mpDepth, nullptr);
        ASSERT_NE(mpMask, nullptr);
        mScene.mColorTargets[uAmbientShadow::MASK_SCENE_INDEX][0] = mpMask;
        mScene.mResultTextures[uAmbientShadow::MASK_SCENE_INDEX] = mpMask;
        mScene.mpReadDepth = mpDepth;
    }
    void TearDown() override {
        if (!IsSkipped()) {
            mScene.mColorTargets[uAmbientShadow::MASK_SCENE_INDEX][0] = nullptr;
            mScene.mResultTextures[uAmbientShadow::MASK_SCENE_INDEX] = nullptr;
            mScene.mpReadDepth = nullptr;
            for (nDraw::Texture* t : {mpDepth, mpMask}) {
                if (t != nullptr) t->release();
            }
        }
        RootPackageRender::TearDown();
    }
    // The mask cleared to `clear`, then one frame with the unit drawn.
    std::vector<u8> drawShadow(uAmbientShadow& unit, f32 clear, bool withScene = true) {
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
        mItems.assign(kItems, nDraw::SortItem{});
        mDraw.beginFrame(mItems.data(), kItems);
        mDraw.setViewportNumber(0);
        mDraw.setRenderTarget(mpMask->getRenderTargetView(0), nullptr, 0);
        mDraw.setViewport(cDraw::Rect{0, 0, s32(kWidth), s32(kHeight)});
        const f32 colour[4] = {clear, clear, clear, clear};
        mDraw.clear(1, colour, 1.0f, 0);
        f32 view[16], projection[16];
        std::memcpy(view, mView.m, sizeof(view));
        std::memcpy(projection, mProjection.m, sizeof(projection));
        mDraw.setCamera(view, projection, cDraw::Rect{0, 0, s32(kWidth), s32(kHeight)}, 1.0f);
        if (withScene) mDraw.setScene(&mScene);
        unit.updateTransform();
        unit.draw(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the mask programs are found";
        EXPECT_EQ(mDraw.getStackDepth(), 0u);
        render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
        render().endFrame();
        return readBack(mpMask->getHandle(), 0, kWidth * 4, kHeight);
    }
    static f32 shadowAt(const uAmbientShadow& unit, const KxVector3& p, bool textured) {
        return nScreenPicture::ambientShadowAt(unit, p, textured);
    }
    KxMatrix44 mView, mProjection, mViewProjection;
    std::vector<KxVector3> mFloor;
    std::vector<bool> mHit;
    nDraw::Texture* mpDepth = nullptr;
    nDraw::Texture* mpMask = nullptr;
    nDraw::Scene mScene;
    std::vector<nDraw::SortItem> mItems;
    cDraw mDraw;
};

// Each case's group channel becomes the clear value times 1 - a (blend 1)
// or 1 - a (blend 0) where the shadow falls, and every other pixel and
// channel keeps the clear value exactly.
TEST_F(AmbientShadowPictureTest, TheShadowDarkensTheMaskOnlyInsideTheProjectedBox) {
    struct Case {
        const char* name;
        u32 type, blendType, group;
        f32 clear, spread, size, end;
        KxVector3 pos, dir;
        bool textured;
    };
    const Case cases[] = {
        {"ortho_replace", 0, 0, 0, 1.0f, 0.0f, 4.0f, 10.0f, {0.5f, 5.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, false},
        {"ortho_multiply", 0, 1, 1, 0.6f, 0.0f, 4.0f, 10.0f, {-0.5f, 5.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, false},
        {"perspective_spread", 1, 1, 2, 1.0f, 4.0f, 0.0f, 12.0f, {0.0f, 6.0f, -1.0f}, {0.0f, -1.0f, 0.3f}, false},
        // A texture overrides the spread: its shape, f3 kept at 1; group 3
        // has no multiplying state and replaces as blend type 0 does.
        {"textured", 0, 1, 3, 0.6f, 4.0f, 3.0f, 10.0f, {0.0f, 5.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, true},
        // The camera stands inside this box: its inner faces still shade
        // each pixel once.
        {"camera_inside", 0, 1, 0, 0.8f, 0.0f, 40.0f, 20.0f, {0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, false},
    };
    const u32 red[16] = {0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu,
                         0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu,
                         0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu};
    auto* shape = kxNew<rTexture>();
    shape->setTexture(nDraw::allocate<nDraw::Texture>(4u, 4u, 1u, 1u, 7u, 0u, 0u, static_cast<nDraw::Texture*>(nullptr),
                                                      static_cast<const void*>(red)));
    ASSERT_NE(shape->getTexture(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uAmbientShadow unit;
        unit.mProjectionType = c.type;
        unit.mBlendType = c.blendType;
        unit.setAmbientMaskGroup(c.group);
        unit.mSpread = c.spread;
        if (c.size > 0.0f) unit.mSize = c.size;
        unit.mFov = 40.0f;
        unit.mStart = 1.0f;
        unit.mEnd = c.end;
        unit.mStartDecay = 2.0f;
        unit.mEndDecay = 2.0f;
        unit.mPos = c.pos;
        unit.mDir = c.dir;
        if (c.textured) unit.setTexture(shape);
        f32 f3 = 1.0f;
        const u32 option = unit.getShapeOption(f3);
        EXPECT_EQ(option, c.textured ? 2837u : c.spread > 0.0f ? 2839u : 2838u);
        EXPECT_EQ(f3, c.spread > 0.0f && !c.textured ? 2.0f / c.spread : 1.0f);
        const std::vector<u8> mask = drawShadow(unit, c.clear);
        unit.setTexture(nullptr);
        nScreenPicture::writePicture(mask, kWidth, kHeight, std::string("ambient_shadow_") + c.name + ".png");
        const f32 clearByte = std::round(c.clear * 255.0f);
        u32 shaded = 0, worst = 0, untouched = 0;
        for (u32 i = 0; i < kWidth * kHeight; ++i) {
            const f32 a = mHit[i] ? shadowAt(unit, mFloor[i], c.textured) : 0.0f;
            shaded += a > 0.05f;
            for (u32 k = 0; k < 4; ++k) {
                const f32 got = mask[i * 4 + k];
                if (k != c.group || a == 0.0f) {
                    untouched += got != clearByte;
                    continue;
                }
                const bool replaces = c.blendType == 0 || c.group == 3;
                const f32 expected = replaces ? (1.0f - a) * 255.0f : clearByte * (1.0f - a);
                worst = std::max(worst, u32(std::fabs(got - expected) + 0.5f));
            }
        }
        EXPECT_GT(shaded, 5000u) << "the shadow covers part of the floor";
        EXPECT_LE(worst, 3u);
        EXPECT_EQ(untouched, 0u) << "outside the shadow and in the other channels the mask keeps its value";
    }
    sResource::getInstance()->release(shape);
}

TEST_F(AmbientShadowPictureTest, WithoutTheMaskOrTheDepthNothingIsDrawn) {
    uAmbientShadow unit;
    unit.mPos = {0.0f, 5.0f, 0.0f};
    unit.mSize = 4.0f;
    unit.mEnd = 10.0f;
    unit.mStartDecay = unit.mEndDecay = 2.0f;
    const auto allClear = [](const std::vector<u8>& mask) {
        return std::all_of(mask.begin(), mask.end(), [](u8 b) { return b == 255; });
    };
    EXPECT_FALSE(allClear(drawShadow(unit, 1.0f))) << "drawn with both";
    EXPECT_TRUE(allClear(drawShadow(unit, 1.0f, false))) << "no frame target set";
    mScene.mpReadDepth = nullptr;
    EXPECT_TRUE(allClear(drawShadow(unit, 1.0f))) << "no readable depth";
    mScene.mpReadDepth = mpDepth;
    // A projector of size 0 has no inverse: its box stands at the world's
    // clip cube about the origin, which the camera sees, and shades nothing.
    unit.mSize = 0.0f;
    EXPECT_TRUE(allClear(drawShadow(unit, 1.0f))) << "no projector";
    unit.mSize = 4.0f;
    mScene.mResultTextures[uAmbientShadow::MASK_SCENE_INDEX] = nullptr;
    EXPECT_TRUE(allClear(drawShadow(unit, 1.0f))) << "no readable mask";
}

}  // namespace
