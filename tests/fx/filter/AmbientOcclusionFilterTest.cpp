// The ambient-occlusion filter: its kernel, its maps by resolution mode, the
// occlusion constants, the bounds on its settings, and the maps and mask
// it draws over a ray-cast floor with a box on it, seen by a perspective
// camera.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/property/KxPropertyList.h"
#include "fx/filter/uAmbientOcclusionFilter.h"
#include "fx/support/FilterFrameFixture.h"
#include "fx/support/FilterTargetFixture.h"
#include "render/objects/DrawTexture.h"

namespace {

using Filter = uAmbientOcclusionFilter;

TEST(AmbientOcclusionFilterTest, KernelEntriesAndTheirBound) {
    struct Case {
        u32 count;
        u32 stored;
        u32 entry;
        f32 expected[4];
    };
    const Case cases[] = {
        {1, 1, 0, {0.8660254f, 0.5f, 0.0f, 1.0f}},
        {4, 4, 1, {-0.5f, 0.70710677f, -0.5f, 1.0f}},
        {40, 32, 0, {0.8660254f, 0.5f, 0.0f, 1.0f}},
    };
    Filter filter;
    for (const Case& c : cases) {
        filter.setOccluderNum(c.count);
        EXPECT_EQ(filter.getOccluderNum(), c.stored) << c.count;
        for (u32 k = 0; k < 4; ++k) EXPECT_NEAR(filter.getKernel(c.entry)[k], c.expected[k], 1e-5f) << c.count;
        if (c.stored < Filter::KERNEL_NUM) {
            EXPECT_EQ(filter.getKernel(c.stored)[3], 0.0f) << "unused entries are zero";
        }
    }
    // Every entry is a unit vector above the x-z plane.
    for (u32 i = 0; i < 32; ++i) {
        const f32* e = filter.getKernel(i);
        EXPECT_NEAR(e[0] * e[0] + e[1] * e[1] + e[2] * e[2], 1.0f, 1e-5f) << i;
        EXPECT_GE(e[1], 0.5f - 1e-6f) << i;
    }
}

TEST(AmbientOcclusionFilterTest, DefaultsBoundsAndProperties) {
    Filter filter;
    EXPECT_EQ(filter.mPass, 5);
    EXPECT_EQ(filter.mPriority, 1000u);
    EXPECT_EQ(filter.getResolution(), 3u);
    EXPECT_EQ(filter.getOccluderNum(), 8u);
    filter.mBlurTapNum = 20;
    EXPECT_EQ(filter.blurTapNum(), 11u) << "block 506 holds eleven taps";
    filter.mBlurTapNum = 7;
    EXPECT_EQ(filter.blurTapNum(), 7u);
    filter.mResolution = 9;
    EXPECT_EQ(filter.resolutionMode(), 3u);
    KxPropertyList list;
    filter.buildPropertyList(list);
    for (const char* name : {"mResolution", "mDistanceDispersion", "mIntensityDispersion", "mBlurTapNum", "UseBackFace",
                             "mAmbientMaskGroup", "mIntensity", "IndirectBounce", "mBounceIntensity", "mOccluderNum",
                             "mLocalSpaceOccRadius", "mMaxRadius", "mOccDecayRatio", "mpLocalSpaceMap",
                             "mpGlobalNormalMap"}) {
        EXPECT_NE(list.findByName(name), nullptr) << name;
    }
}

class AmbientOcclusionTargetTest : public FilterTargetTest {};

// Screen-relative, in the normal coding.
constexpr u32 kNormalFlags = 0xB0F002;

TEST_F(AmbientOcclusionTargetTest, MapSizesFollowTheResolutionMode) {
    struct Case {
        u32 mode;
        u32 local[2];
        u32 global[2];
        bool separate;
    };
    const Case cases[] = {
        {0, {1280, 720}, {1280, 720}, false}, {1, {1280, 720}, {640, 360}, true},
        {2, {640, 360}, {640, 360}, false},   {3, {640, 360}, {320, 180}, true},
        {4, {320, 180}, {320, 180}, false},   {7, {640, 360}, {320, 180}, true},
    };
    Filter filter;
    for (const Case& c : cases) {
        filter.setResolution(c.mode);
        EXPECT_EQ(widthOf(filter.mpLocalSpaceMap), c.local[0]) << c.mode;
        EXPECT_EQ(heightOf(filter.mpLocalSpaceMap), c.local[1]) << c.mode;
        EXPECT_EQ(widthOf(filter.mpLocalLinearDepthMap), c.local[0]) << c.mode;
        EXPECT_EQ(widthOf(filter.mpGlobalSpaceMap), c.global[0]) << c.mode;
        EXPECT_EQ(heightOf(filter.mpGlobalSpaceMap), c.global[1]) << c.mode;
        EXPECT_EQ(filter.mpGlobalLinearDepthMap != nullptr, c.separate) << c.mode;
        EXPECT_EQ(filter.mpGlobalBackFaceDepthMap != nullptr, c.separate) << c.mode;
        if (c.separate) {
            EXPECT_EQ(widthOf(filter.mpGlobalNormalMap), c.global[0]) << c.mode;
            EXPECT_EQ(filter.mpGlobalNormalMap->getMiscFlags(), kNormalFlags) << c.mode;
        }
        // The temporary depth of the two halvings only in mode 4.
        EXPECT_EQ(widthOf(filter.mpTempDepthMap), c.mode == 4 ? 640u : 0u) << c.mode;
        // Private local maps in modes 0 and 1, shared surfaces otherwise.
        ASSERT_NE(filter.mpLocalNormalMap, nullptr);
        EXPECT_EQ(filter.mpLocalNormalMap->isShared(), c.mode >= 2) << c.mode;
        EXPECT_EQ(filter.mpLocalNormalMap->getMiscFlags(), kNormalFlags) << c.mode;
        EXPECT_EQ(filter.mpLocalSpaceMap->getMiscFlags() & kNormalFlags, 0u) << "only the normal maps code normals";
        EXPECT_EQ(widthOf(filter.mpIntensityTable), 256u);
        EXPECT_TRUE(filter.hasTargets()) << c.mode;
    }
}

TEST_F(AmbientOcclusionTargetTest, OnlyAChangedSettingRebuildsTheMaps) {
    Filter filter;
    const nDraw::Texture* local = filter.mpLocalSpaceMap;
    filter.setResolution(3);
    filter.setUseBackFace(true);
    filter.setIndirectBounce(false);
    EXPECT_EQ(filter.mpLocalSpaceMap, local) << "equal values rebuild nothing";
    filter.setUseBackFace(false);
    EXPECT_EQ(filter.mpLocalBackFaceDepthMap, nullptr);
    filter.setIndirectBounce(true);
    EXPECT_EQ(widthOf(filter.mpLocalBounceMap), 320u) << "half the local size";
    EXPECT_EQ(widthOf(filter.mpGlobalBounceMap), 160u);
    EXPECT_EQ(filter.mpLocalBounceMap->getMiscFlags(), kNormalFlags);
    EXPECT_EQ(filter.mpGlobalBounceMap->getMiscFlags(), kNormalFlags);
    EXPECT_FALSE(filter.mpLocalNormalMap->isShared()) << "the bounce keeps the local maps private";
    filter.setResolution(2);
    EXPECT_EQ(filter.mpGlobalBounceMap, nullptr);
    EXPECT_EQ(widthOf(filter.mpGlobalTempMap), 640u) << "the global bounce blurs through a temporary map of its own";
}

// A floor (y = -1) with a box standing on it, ray cast for a camera at the
// origin looking down -z; device depth 1 where the ray meets nothing.
class AmbientOcclusionSceneTest : public FilterFrameTest {
protected:
    static constexpr u32 kAOSide = 64;
    static constexpr f32 kNear = 0.5f, kFar = 50.0f, kFocal = 1.0f;
    static constexpr f32 kFrameGrey = 64.0f / 255.0f;
    u32 frameSide() const override { return kAOSide; }

    void SetUp() override {
        FilterFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const f32 range = kFar / (kNear - kFar);
        const f32 projection[16] = {kFocal, 0, 0, 0, 0, kFocal, 0, 0, 0, 0, range, -1, 0, 0, kNear * range, 0};
        std::memcpy(mProjection, projection, sizeof(projection));
        std::vector<f32> depths(size_t(kAOSide) * kAOSide);
        for (u32 y = 0; y < kAOSide; ++y) {
            for (u32 x = 0; x < kAOSide; ++x) depths[size_t(y) * kAOSide + x] = deviceDepth(x, y);
        }
        mpSceneDepth = nDraw::allocate<nDraw::Texture>(kAOSide, kAOSide, 1u, 1u, 14u, 0u, 0u,
                                                       static_cast<nDraw::Texture*>(nullptr),
                                                       static_cast<const void*>(depths.data()));
        mpMask = makeTarget(kAOSide, kAOSide);
        ASSERT_NE(mpSceneDepth, nullptr);
        ASSERT_NE(mpMask, nullptr);
        mScene.mpReadDepth = mpSceneDepth;
        mScene.mColorTargets[Filter::MASK_INDEX][0] = mpMask;
    }
    void TearDown() override {
        if (!IsSkipped()) {
            mScene.mpReadDepth = mpDepth;
            mScene.mColorTargets[Filter::MASK_INDEX][0] = nullptr;
            for (nDraw::Texture* t : {mpSceneDepth, mpMask}) {
                if (t != nullptr) t->release();
            }
        }
        FilterFrameTest::TearDown();
    }

    // The view distance along -z of what pixel (x, y) sees; 0 for nothing.
    static f32 hitDistance(u32 x, u32 y, bool* box = nullptr) {
        const f32 nx = (f32(x) + 0.5f) / f32(kAOSide) * 2.0f - 1.0f;
        const f32 ny = 1.0f - (f32(y) + 0.5f) / f32(kAOSide) * 2.0f;
        const f32 d[3] = {nx / kFocal, ny / kFocal, -1.0f};
        f32 best = 1e30f;
        if (d[1] < 0.0f) best = -1.0f / d[1];
        // The box x -0.6..0.6, y -1..-0.2, z -4..-3 (slabs).
        const f32 lo[3] = {-0.6f, -1.0f, -4.0f}, hi[3] = {0.6f, -0.2f, -3.0f};
        f32 enter = 0.0f, leave = 1e30f;
        for (u32 k = 0; k < 3; ++k) {
            const f32 a = lo[k] / d[k], b = hi[k] / d[k];
            enter = std::fmax(enter, std::fmin(a, b));
            leave = std::fmin(leave, std::fmax(a, b));
        }
        const bool onBox = enter <= leave && enter < best;
        if (onBox) best = enter;
        if (box != nullptr) *box = onBox;
        return best < kFar ? best : 0.0f;
    }
    f32 deviceDepth(u32 x, u32 y) const {
        const f32 t = hitDistance(x, y);
        if (t == 0.0f) return 1.0f;
        const f32 z = -t;  // view z of the hit (the ray's z is -1 per unit t)
        return (z * mProjection[10] + mProjection[14]) / (z * mProjection[11] + mProjection[15]);
    }

    // One frame of `filter` under the perspective camera over `viewport`.
    void drawFilter(Filter& filter, const cDraw::Rect& viewport) {
        const f32 clearMask[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        beginRenderFrame();
        beginContext();
        mDraw.setRenderTarget(mpMask->getRenderTargetView(0), nullptr, 0);
        mDraw.setViewport(cDraw::Rect{0, 0, s32(kAOSide), s32(kAOSide)});
        mDraw.clear(1, clearMask, 1.0f, 0);
        // The frame, which the bounce adds to.
        const f32 grey[4] = {kFrameGrey, kFrameGrey, kFrameGrey, 1.0f};
        mDraw.setRenderTarget(mpColour->getRenderTargetView(0), nullptr, 0);
        mDraw.clear(1, grey, 1.0f, 0);
        const f32 identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        mDraw.setCamera(identity, mProjection, viewport, 1.0f);
        mDraw.setScene(&mScene);
        filter.draw(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the filter's programs are found";
        EXPECT_EQ(mDraw.getStackDepth(), 0u);
        render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
        render().endFrame();
    }
    std::vector<u8> readMap(const nDraw::Texture* texture, u32 bytesPerTexel) {
        return readBack(texture->getHandle(), 0, texture->getWidth() * bytesPerTexel, texture->getHeight());
    }

    f32 mProjection[16] = {};
    nDraw::Texture* mpSceneDepth = nullptr;
    nDraw::Texture* mpMask = nullptr;
};

TEST_F(AmbientOcclusionSceneTest, TheMaskIsDarkerInTheCornerThanOnTheOpenFloorAndNeutralOnTheSky) {
    Filter filter;
    filter.setResolution(0);
    filter.setUseBackFace(false);
    filter.mAmbientMaskGroup = 0;
    drawFilter(filter, cDraw::Rect{0, 0, s32(kAOSide), s32(kAOSide)});
    const std::vector<u8> mask = readBack(mpMask->getHandle(), 0, kAOSide * 4, kAOSide);
    ASSERT_EQ(mask.size(), size_t(kAOSide) * kAOSide * 4);
    auto red = [&](u32 x, u32 y) { return u32(mask[(size_t(y) * kAOSide + x) * 4]); };
    // The corner: the lowest row of the box's front face (z = -3) and the
    // floor row below it.
    u32 cornerY = 0;
    for (u32 y = kAOSide / 2; y < kAOSide; ++y) {
        if (std::fabs(hitDistance(kAOSide / 2, y) - 3.0f) < 1e-4f) cornerY = y;
    }
    ASSERT_GT(cornerY, kAOSide / 2);
    ASSERT_LT(hitDistance(kAOSide / 2, cornerY + 1), 3.0f) << "the floor lies below the face";
    const u32 corner = red(kAOSide / 2, cornerY);
    const u32 open = red(4, cornerY);
    EXPECT_LT(corner + 8, open) << "corner " << corner << " open floor " << open;
    EXPECT_GE(open, 240u) << "the open floor is hardly occluded";
    // The sky (top row sees nothing) is exactly neutral, and the other
    // channel groups are left alone.
    for (u32 x = 0; x < kAOSide; x += 9) {
        EXPECT_EQ(red(x, 0), 255u) << x;
        EXPECT_EQ(mask[x * 4 + 1], 255u) << x;
    }
    writePicture(mask, "ambient_occlusion_mask.png");
}

TEST_F(AmbientOcclusionSceneTest, TheBounceAddsTheLitBoxsColourToTheFloorBesideItAndNothingToTheSky) {
    // The lit frame: the box red, the floor white, the sky black.
    std::vector<u32> texels(size_t(kAOSide) * kAOSide);
    for (u32 y = 0; y < kAOSide; ++y) {
        for (u32 x = 0; x < kAOSide; ++x) {
            bool box = false;
            const f32 t = hitDistance(x, y, &box);
            texels[size_t(y) * kAOSide + x] = t == 0.0f ? 0xFF000000u : box ? 0xFF0000FFu : 0xFFFFFFFFu;
        }
    }
    nDraw::Texture* lit = nDraw::allocate<nDraw::Texture>(kAOSide, kAOSide, 1u, 1u, nPictureTest::kFormatRGBA8, 0u,
                                                          nPictureTest::kPlainTextureFlags,
                                                          static_cast<nDraw::Texture*>(nullptr),
                                                          static_cast<const void*>(texels.data()));
    ASSERT_NE(lit, nullptr);
    mScene.mResultTextures[Filter::BOUNCE_SOURCE_INDEX] = lit;
    u32 cornerY = 0;
    for (u32 y = kAOSide / 2; y < kAOSide; ++y) {
        if (std::fabs(hitDistance(kAOSide / 2, y) - 3.0f) < 1e-4f) cornerY = y;
    }
    ASSERT_GT(cornerY, kAOSide / 2);
    const u32 floorY = cornerY + 1;
    // A strong bounce: eight samples in a small radius gather little.
    for (const f32 strength : {4.0f, 0.0f}) {
        SCOPED_TRACE(strength);
        Filter filter;
        filter.setResolution(0);
        filter.setUseBackFace(false);
        filter.setIndirectBounce(true);
        filter.mBounceIntensity = strength;
        drawFilter(filter, cDraw::Rect{0, 0, s32(kAOSide), s32(kAOSide)});
        const std::vector<u8> frame = readBack(mpColour->getHandle(), 0, kAOSide * 4, kAOSide);
        ASSERT_EQ(frame.size(), size_t(kAOSide) * kAOSide * 4);
        auto gain = [&](u32 x, u32 y, u32 k) { return s32(frame[(size_t(y) * kAOSide + x) * 4 + k]) - 64; };
        for (u32 x = 0; x < kAOSide; x += 9) {
            for (u32 k = 0; k < 3; ++k) EXPECT_EQ(gain(x, 0, k), 0) << "the sky gathers nothing, x " << x;
        }
        if (strength == 0.0f) {
            for (u32 k = 0; k < 3; ++k) EXPECT_EQ(gain(kAOSide / 2, floorY, k), 0) << "strength 0 adds nothing";
            continue;
        }
        // The floor before the box's red face is lit red, more than the open floor.
        const s32 red = gain(kAOSide / 2, floorY, 0), green = gain(kAOSide / 2, floorY, 1);
        EXPECT_GT(red, green + 12) << "red " << red << " green " << green;
        EXPECT_GT(red, 2 * std::max(gain(3, floorY, 0), 0) + 4) << "the open floor " << gain(3, floorY, 0);
        writePicture(frame, "ambient_occlusion_bounce.png");
    }
    mScene.mResultTextures[Filter::BOUNCE_SOURCE_INDEX] = nullptr;
    lit->release();
}

TEST_F(AmbientOcclusionSceneTest, TheMapsHoldTheirBorderValuesOutsideASmallerViewport) {
    Filter filter;
    filter.setResolution(0);
    filter.setUseBackFace(false);
    drawFilter(filter, cDraw::Rect{8, 8, 56, 56});
    const std::vector<u8> depth = readMap(filter.mpLocalLinearDepthMap, 4);
    const std::vector<u8> normals = readMap(filter.mpLocalNormalMap, 4);
    const std::vector<u8> occlusion = readMap(filter.mpLocalSpaceMap, 4);
    ASSERT_EQ(depth.size(), size_t(kAOSide) * kAOSide * 4);
    for (const auto& [x, y] : {std::pair{0u, 0u}, std::pair{63u, 20u}, std::pair{30u, 60u}, std::pair{2u, 40u}}) {
        const size_t at = (size_t(y) * kAOSide + x) * 4;
        f32 linear;
        std::memcpy(&linear, &depth[at], 4);
        EXPECT_EQ(linear, Filter::NO_DEPTH) << x << "," << y;
        EXPECT_EQ(normals[at], 128u) << x << "," << y;
        EXPECT_EQ(normals[at + 1], 128u) << x << "," << y;
        EXPECT_EQ(normals[at + 2], 255u) << x << "," << y;
        EXPECT_EQ(normals[at + 3], 255u) << x << "," << y;
        EXPECT_EQ(occlusion[at], 0u) << x << "," << y;
    }
    // The floor's linear depth is its view distance, its normal (0, 1, 0)
    // and the sky has no surface.
    for (const auto& [x, y] : {std::pair{32u, 50u}, std::pair{12u, 54u}, std::pair{50u, 45u}}) {
        f32 linear;
        const size_t at = (size_t(y) * kAOSide + x) * 4;
        std::memcpy(&linear, &depth[at], 4);
        EXPECT_NEAR(linear, hitDistance(x, y), 1e-3f * hitDistance(x, y)) << x << "," << y;
        EXPECT_NEAR(normals[at], 128, 2) << x << "," << y;
        EXPECT_EQ(normals[at + 1], 255u) << x << "," << y;
    }
    f32 sky;
    std::memcpy(&sky, &depth[(size_t(10) * kAOSide + 30) * 4], 4);
    EXPECT_EQ(sky, Filter::NO_DEPTH);
}

TEST_F(AmbientOcclusionSceneTest, AHalfSizeMapFromADepthStencilCopyTakesTheNearestLinearDepth) {
    // The readable depth as the frame keeps it: 24-bit depth with 8-bit
    // stencil, which the half-size pass linearises itself.
    std::vector<u32> packed(size_t(kAOSide) * kAOSide);
    for (u32 y = 0; y < kAOSide; ++y) {
        for (u32 x = 0; x < kAOSide; ++x) {
            const u32 depth24 = u32(std::lround(f64(deviceDepth(x, y)) * f64(0xFFFFFF)));
            packed[size_t(y) * kAOSide + x] = depth24 << 8 | 0x5A;
        }
    }
    nDraw::Texture* stencilled = nDraw::allocate<nDraw::Texture>(kAOSide, kAOSide, 1u, 1u, 15u, 0u, 0u,
                                                                 static_cast<nDraw::Texture*>(nullptr),
                                                                 static_cast<const void*>(packed.data()));
    ASSERT_NE(stencilled, nullptr);
    mScene.mpReadDepth = stencilled;
    Filter filter;
    filter.setResolution(2);
    filter.setUseBackFace(false);
    drawFilter(filter, cDraw::Rect{0, 0, s32(kAOSide), s32(kAOSide)});
    mScene.mpReadDepth = mpSceneDepth;
    const u32 half = kAOSide / 2;
    ASSERT_EQ(widthOf(filter.mpLocalLinearDepthMap), half);
    const std::vector<u8> depth = readMap(filter.mpLocalLinearDepthMap, 4);
    ASSERT_EQ(depth.size(), size_t(half) * half * 4);
    u32 surfaces = 0, empty = 0;
    for (u32 y = 0; y < half; ++y) {
        for (u32 x = 0; x < half; ++x) {
            f32 nearest = 0.0f;
            for (u32 k = 0; k < 4; ++k) {
                const f32 t = hitDistance(2 * x + (k & 1), 2 * y + (k >> 1));
                if (t > 0.0f && (nearest == 0.0f || t < nearest)) nearest = t;
            }
            f32 linear;
            std::memcpy(&linear, &depth[(size_t(y) * half + x) * 4], 4);
            if (nearest == 0.0f) {
                EXPECT_EQ(linear, Filter::NO_DEPTH) << x << "," << y;
                ++empty;
            } else {
                EXPECT_NEAR(linear, nearest, 2e-3f * nearest) << x << "," << y;
                ++surfaces;
            }
        }
    }
    EXPECT_GT(surfaces, 100u);
    EXPECT_GT(empty, 100u);
    stencilled->release();
}

TEST_F(AmbientOcclusionSceneTest, SettingsThatCannotDrawRecordNothing) {
    struct Case {
        const char* what;
        u32 occluders;
        u32 group;
        bool composite;
    };
    const Case cases[] = {
        {"no occluders: 1 / 0 in block 733", 0, 0, false},
        {"group 2 blends through 670", 8, 2, true},
        {"a group past 3 draws no composite", 8, 4, false},
    };
    for (const Case& c : cases) {
        Filter filter;
        filter.setResolution(0);
        filter.setOccluderNum(c.occluders);
        filter.mAmbientMaskGroup = c.group;
        beginRenderFrame();
        beginContext();
        const f32 identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        mDraw.setCamera(identity, mProjection, cDraw::Rect{0, 0, s32(kAOSide), s32(kAOSide)}, 1.0f);
        mDraw.setScene(&mScene);
        filter.draw(mDraw);
        const u32 count = mDraw.getItemCount();
        if (c.occluders == 0) {
            EXPECT_EQ(count, 0u) << c.what;
        } else {
            ASSERT_GT(count, 0u) << c.what;
            const auto* last = static_cast<const nDraw::DrawCommand*>(mDraw.getItem(count - 1)->mpCommand);
            const void* blend = mDraw.getDefault(670);
            EXPECT_EQ(last->mpFixed->mpBlend == blend, c.composite) << c.what;
            EXPECT_EQ(last->mpTargets->mpColour[0] == mpMask->getRenderTargetView(0), c.composite) << c.what;
        }
        EXPECT_EQ(mDraw.getStackDepth(), 0u);
        render().endFrame();
    }
}

TEST_F(AmbientOcclusionSceneTest, OcclusionConstantsFromTheCamera) {
    Filter filter;
    filter.setOccluderNum(4);
    beginRenderFrame();
    beginContext();
    const f32 identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    mDraw.setCamera(identity, mProjection, cDraw::Rect{0, 0, s32(kAOSide), s32(kAOSide)}, 1.0f);
    mDraw.setScene(&mScene);
    const cDraw::Rect rect{0, 0, 32, 16};
    filter.setupOcclusionConstants(mDraw, rect, {32, 32}, 10.0f, 4.0f);
    const f32* b = block(Filter::SLOT_OCCLUSION_BLOCK);
    const f32* clamp = block(Filter::SLOT_BLUR_BLOCK);
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(clamp[0], 1.0f / 32.0f);
    EXPECT_FLOAT_EQ(clamp[3], 15.0f / 32.0f);
    EXPECT_FLOAT_EQ(b[4], filter.getKernel(1)[0]);
    // The view extent at unit depth: x / z of (1, 1, 0, 1) unprojected is 1 / focal.
    EXPECT_NEAR(std::fabs(b[132]), 1.0f / kFocal, 1e-5f);
    EXPECT_NEAR(b[134], 2.0f * b[132] / 32.0f, 1e-6f);
    EXPECT_NEAR(b[135], 2.0f * b[133] / 16.0f, 1e-6f);
    EXPECT_EQ(b[156], 10.0f);
    EXPECT_EQ(b[157], 2.0f);
    EXPECT_EQ(b[158], 0.25f);
    EXPECT_EQ(b[159], 0.25f);
    EXPECT_NEAR(b[160], b[132] * 0.1f, 1e-7f);
    // P Z P^-1 moves a view point so that its clip z drops by 2^-16 w.
    const f32 view[4] = {0.25f, -0.5f, -2.0f, 1.0f};
    f32 moved[4], clip[4], before[4];
    auto times = [](const f32 (&v)[4], const f32* m, f32 (&out)[4]) {
        for (u32 c = 0; c < 4; ++c) out[c] = v[0] * m[c] + v[1] * m[4 + c] + v[2] * m[8 + c] + v[3] * m[12 + c];
    };
    times(view, b + 140, moved);
    times(moved, mProjection, clip);
    times(view, mProjection, before);
    EXPECT_NEAR(clip[0], before[0], 1e-5f);
    EXPECT_NEAR(clip[3], before[3], 1e-5f);
    EXPECT_NEAR(clip[2], before[2] - before[3] / 65536.0f, 2e-6f);
    render().endFrame();
}

}  // namespace
