// The water unit: its grid, the property list, the targets each switch makes
// and releases on the headless device, the foam mask, ripple entries, the
// per-frame offsets and bounds, and the shift of the water; the screen map's
// texture reference; the sway parameters.
#include "fx/environment/uWater.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <vector>

#include "app/resource/sResource.h"
#include "core/property/KxPropertyList.h"
#include "core/object/KxDefineClass.h"
#include "fx/environment/rRippleAnimation.h"
#include "fx/environment/uScreenMap.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/objects/DrawTexture.h"
#include "render/support/PrimitivePictureFixture.h"
#include "render/texture/rRenderTargetTexture.h"
#include "render/texture/rTexture.h"
#include "texture/RippleAnimationWriter.h"

// A camera whose eye stands at mEye: its view matrix only translates.
class uWaterTestCamera : public uCamera {
    KX_DECLARE_CLASS(uWaterTestCamera)

public:
    KxMatrix44 getViewMatrix() override {
        KxMatrix44 view = KxMatrix44::identity();
        view.m[3][0] = -mEye.x;
        view.m[3][1] = -mEye.y;
        view.m[3][2] = -mEye.z;
        return view;
    }
    KxMatrix44 getProjectionMatrix() override { return KxMatrix44::identity(); }
    KxVector3 mEye{};
};
KX_DEFINE_CLASS(uWaterTestCamera, uCamera, 0);

namespace {

struct GridVertex {
    f32 x, y, z;
    u16 u, v;
};

GridVertex gridVertex(const uWater::GridMesh& mesh, u32 index) {
    GridVertex vertex{};
    std::memcpy(&vertex, &mesh.mVertices[size_t(index) * uWater::GRID_VERTEX_BYTES], sizeof(vertex));
    return vertex;
}

TEST(WaterTest, GridSpansTheSquareAsOneStrip) {
    uWater::GridMesh single;
    ASSERT_TRUE(uWater::buildGridMesh(0, 0, single));
    EXPECT_EQ(single.mVertexNum, 4u);
    ASSERT_EQ(single.mIndices.size(), 6u);
    EXPECT_EQ(gridVertex(single, 0).x, -500.0f);
    EXPECT_EQ(gridVertex(single, 3).z, 500.0f);
    EXPECT_EQ(gridVertex(single, 3).u, 32767u);
    const u16 strip[6] = {0, 2, 1, 3, 3, 2};
    for (u32 i = 0; i < 6; ++i) EXPECT_EQ(single.mIndices[i], strip[i]) << i;

    uWater::GridMesh mesh;
    ASSERT_TRUE(uWater::buildGridMesh(3, 1, mesh));
    EXPECT_EQ(mesh.mVertexNum, 15u);
    EXPECT_EQ(mesh.mIndices.size(), 24u);
    EXPECT_EQ(uWater::gridIndexCount(3, 1), 24u);
    const GridVertex v = gridVertex(mesh, 1 * 5 + 1);
    EXPECT_EQ(v.x, -250.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_EQ(v.u, 8191u);
    EXPECT_EQ(v.v, 16383u);
    for (u16 index : mesh.mIndices) EXPECT_LT(index, mesh.mVertexNum);
}

TEST(WaterTest, GridsPastSixteenBitIndicesAreRefusedAndTheOldOneKept) {
    uWater::GridMesh mesh;
    EXPECT_TRUE(uWater::buildGridMesh(254, 254, mesh)) << "256 x 256 vertices still fit";
    EXPECT_FALSE(uWater::buildGridMesh(255, 254, mesh));
    EXPECT_FALSE(uWater::buildGridMesh(0xFFFFFFFFu, 0, mesh)) << "no wrap-round of the count";
    uWater water;
    water.setMeshDivX(3);
    water.setMeshDivZ(70000);
    EXPECT_EQ(water.getMeshDivX(), 3u);
    EXPECT_EQ(water.getMeshDivZ(), 10u);
}

TEST(WaterTest, DefaultsAndThePropertyListInOrder) {
    uWater water;
    EXPECT_EQ(water.getDrawMode(), 1u);
    EXPECT_EQ(water.mWorldMin.x, FLT_MAX) << "the box is empty until the first move";
    EXPECT_EQ(water.mWorldMax.y, -FLT_MAX);
    EXPECT_EQ(water.mResolution, 1u);
    EXPECT_EQ(water.mRippleMapSize, 512u);
    EXPECT_EQ(water.mBelowCausticsDir.y, -1.0f);
    EXPECT_EQ(water.mWaterFogColor.g, 245u);
    KxPropertyList base;
    water.cUnit::buildPropertyList(base);
    KxPropertyList list;
    water.buildPropertyList(list);
    ASSERT_EQ(list.count(), base.count() + 119u);
    struct Row {
        u32 position;
        const char* name;
    };
    const Row rows[] = {{1, "mDynamicReflection"}, {13, "mPlace"},     {30, "mSwing"},
                        {84, "mRippleNum"},        {98, "mBubbleMaskThreshold"}, {101, "mpDetailMap"},
                        {109, "mpWaveSurface[0]"}, {118, "mpTempCascadeShadowMap"}, {119, "mpTestAnimation"}};
    for (const Row& row : rows) {
        const KxProperty* property = list.get(s32(base.count() + row.position - 1));
        ASSERT_NE(property, nullptr) << row.name;
        EXPECT_STREQ(property->mName, row.name) << row.position;
    }
    EXPECT_EQ(list.findByName("mPlace")->mAttr & 0x30000u, 0x30000u);
    EXPECT_EQ(list.findByName("mpWaveSurface[1]")->mAttr & 0x30000u, 0x20000u);
    EXPECT_EQ(list.findByName("mpRippleMap")->mAttr & 0x30000u, 0x30000u);
}

TEST(WaterTest, FoamMaskThresholdGivesBiasAndGain) {
    struct Case {
        f32 threshold, bias, gain;
    };
    const Case cases[] = {{0.5f, -1.0f, 2.0f}, {0.0f, 0.0f, 1.0f}, {0.9999f, 0.0f, 1.0f}, {2.0f, 0.0f, 1.0f},
                          {0.75f, -3.0f, 4.0f}};
    uWater water;
    for (const Case& c : cases) {
        water.setBubbleMaskThreshold(c.threshold);
        EXPECT_FLOAT_EQ(water.mBubbleMaskBias, c.bias) << c.threshold;
        EXPECT_FLOAT_EQ(water.mBubbleMaskGain, c.gain) << c.threshold;
    }
}

TEST(WaterTest, RippleCountsKeepOrDiscardEntriesAndRefuseOverflow) {
    uWater water;
    water.setRippleNum(3);
    ASSERT_NE(water.getRipples(), nullptr);
    const u16 quad[12] = {0, 1, 2, 1, 2, 3, 4, 5, 6, 5, 6, 7};
    for (u32 i = 0; i < 12; ++i) EXPECT_EQ(water.getRippleIndices()[i], quad[i]) << i;
    EXPECT_EQ(water.getRippleIndices()[17], 11u);
    water.getRipples()[1].x = 7.0f;
    water.setRippleNum(3);
    EXPECT_EQ(water.getRipples()[1].x, 7.0f) << "the same count keeps the entries";
    water.setRippleNum(2);
    EXPECT_EQ(water.getRipples()[1].x, 0.0f) << "another count discards them";
    water.setRippleNum(0x3000000u);
    EXPECT_EQ(water.getRippleNum(), 2u) << "a count past the 16-bit quads is refused";
    water.setRippleNum(0);
    EXPECT_EQ(water.getRipples(), nullptr);
}

class TestRippleSheet : public cResource {};

TEST(WaterTest, RippleEntriesAdvanceStopLoopAndRelease) {
    TestRippleSheet sheet;
    struct Case {
        u16 flags;
        f32 start, dt, frame;
        bool released;
        f32 x;
    };
    // Three frames at 10 frames a second, drifting 5 along x a second.
    const Case cases[] = {
        {uWater::RIPPLE_ANIMATING, 0.0f, 0.1f, 1.0f, false, 0.5f},
        {uWater::RIPPLE_ANIMATING, 2.5f, 0.1f, 2.99999f, false, 0.5f},
        {uWater::RIPPLE_ANIMATING | uWater::RIPPLE_LOOP, 2.5f, 0.1f, 0.5f, false, 0.5f},
        {uWater::RIPPLE_ANIMATING | uWater::RIPPLE_RELEASE_AT_END, 2.5f, 0.1f, 2.99999f, true, 0.0f},
        {uWater::RIPPLE_ANIMATING | uWater::RIPPLE_BACKWARDS, 0.5f, 0.1f, 0.0f, false, 0.5f},
        {uWater::RIPPLE_ANIMATING | uWater::RIPPLE_BACKWARDS | uWater::RIPPLE_LOOP, 0.5f, 0.1f, 2.5f, false, 0.5f},
        {0, 1.5f, 0.1f, 1.5f, false, 0.5f},
    };
    for (const Case& c : cases) {
        uWater water;
        water.setRippleNum(1);
        uWater::RippleStart start;
        start.flags = c.flags;
        start.frameCount = 3;
        start.frameRate = 10.0f;
        start.speedX = 5.0f;
        start.halfX = 0.1f;
        start.growX = -2.0f;
        ASSERT_TRUE(water.startRipple(0, &sheet, start));
        uWater::Ripple& ripple = water.getRipples()[0];
        EXPECT_EQ(ripple.lastFrame, 2u);
        ripple.frame = c.start;
        water.mDeltaTime = c.dt;
        water.move();
        EXPECT_NEAR(ripple.frame, c.frame, 1e-5f) << c.flags << " from " << c.start;
        EXPECT_EQ(ripple.animation == nullptr, c.released) << c.flags;
        EXPECT_FLOAT_EQ(ripple.x, c.x) << c.flags;
        if (!c.released) {
            EXPECT_EQ(ripple.halfX, 0.0f) << "sizes stop at 0";
        }
        ripple.animation = nullptr;
    }
    uWater water;
    water.setRippleNum(1);
    EXPECT_FALSE(water.startRipple(1, &sheet, {})) << "past the entries";
    uWater::RippleStart empty;
    empty.frameCount = 0;
    EXPECT_FALSE(water.startRipple(0, &sheet, empty)) << "a sequence without frames";
    water.move();
    EXPECT_EQ(water.getRipples()[0].step, 0.0f) << "an entry without animation is not updated";
}

TEST(WaterTest, MoveWrapsOffsetsAndPhasesAndBoundsTheBox) {
    uWater water;
    water.mAutoFog = false;
    water.setBubbleOffsetSpeed({-0.75f, 0.25f});
    water.mWaveSpeed = {4.0f, -4.0f, 0.0f, 0.0f};
    water.mDetailSpeed[0] = 0.6f;
    water.mPos = {10.0f, 2.0f, -30.0f, 0.0f};
    water.mScale = {2.0f, 1.0f, 0.5f, 0.0f};
    water.mWaveHeight = {1.0f, 2.0f, 3.0f, 100.0f};
    water.mDeltaTime = 1.0f;
    water.move();
    water.move();
    EXPECT_FLOAT_EQ(water.getBubbleOffset().x, -0.5f) << "a negative speed stays in (-1, 0]";
    EXPECT_FLOAT_EQ(water.getBubbleOffset().y, 0.5f);
    EXPECT_NEAR(water.mWavePhase[0], 8.0f - 6.2831855f, 1e-5f);
    EXPECT_NEAR(water.mWavePhase[1], -8.0f + 6.2831855f, 1e-5f);
    EXPECT_NEAR(water.mDetailOffset[0], 0.2f, 1e-5f);
    // Half extents 2000, 1 + 2 + 2 x 3, 500 (the fourth height does not
    // count), along the scaled axes: a loose box around the grid.
    EXPECT_FLOAT_EQ(water.mWorldMin.x, -3990.0f);
    EXPECT_FLOAT_EQ(water.mWorldMax.x, 4010.0f);
    EXPECT_FLOAT_EQ(water.mWorldMin.y, -7.0f);
    EXPECT_FLOAT_EQ(water.mWorldMax.y, 11.0f);
    EXPECT_FLOAT_EQ(water.mWorldMin.z, -30.0f - 250.0f);
    EXPECT_FLOAT_EQ(water.mWorldMatrix.m[3][2], -30.0f);
}

TEST(WaterTest, RotationOrderIsZThenXThenY) {
    uWater water;
    water.mAutoFog = false;
    water.mAngle = {0.0f, 1.5707964f, 0.0f, 0.0f};
    water.move();
    // Ry maps x onto -z.
    EXPECT_NEAR(water.mWorldMatrix.m[0][2], -1.0f, 1e-6f);
    water.mAngle = {1.5707964f, 0.0f, 1.5707964f, 0.0f};
    water.move();
    // Rz takes x to y, then Rx takes y to z.
    EXPECT_NEAR(water.mWorldMatrix.m[0][2], 1.0f, 1e-6f);
}

TEST(WaterTest, AddPositionShiftsLiveRipplesAndWavePhases) {
    TestRippleSheet sheet;
    uWater water;
    water.setRippleNum(2);
    ASSERT_TRUE(water.startRipple(0, &sheet, {}));
    water.mWaveDir = {0.0f, 90.0f, 0.0f, 0.0f};
    water.mWaveScale = {6.2831855f, 6.2831855f, 1.0f, 1.0f};
    water.addPosition({3.0f, 1.0f, 2.0f, 0.0f}, {});
    EXPECT_EQ(water.mPos.y, 1.0f);
    EXPECT_EQ(water.getRipples()[0].x, 3.0f);
    EXPECT_EQ(water.getRipples()[1].x, 0.0f) << "an entry not in use stays";
    EXPECT_NEAR(water.mWavePhase[0], 3.0f, 1e-5f);
    EXPECT_NEAR(water.mWavePhase[1], 2.0f, 1e-5f);
    water.getRipples()[0].animation = nullptr;
}

TEST(WaterTest, AutoFogTakesTheSideOfTheFirstViewportWithACamera) {
    sCamera* cameras = kxNew<sCamera>();
    uWaterTestCamera* camera = kxNew<uWaterTestCamera>();
    cameras->setViewportCamera(2, camera);
    uWater water;
    water.mPos.y = 50.0f;
    struct Case {
        u32 views;
        f32 eyeY;
        u32 place;
    };
    // Viewport 0 has no camera, so a mask without bit 2 keeps the last side.
    const Case cases[] = {{0x4, 10.0f, 1}, {0x4, 90.0f, 0}, {0x5, 10.0f, 1}, {0x1, 90.0f, 1}, {0x0, 90.0f, 1}};
    for (const Case& c : cases) {
        water.setDrawView(c.views);
        camera->mEye.y = c.eyeY;
        water.move();
        EXPECT_EQ(water.mPlace, c.place) << c.views << " at " << c.eyeY;
    }
    water.mAutoFog = false;
    water.setDrawView(0x4);
    camera->mEye.y = 90.0f;
    water.move();
    EXPECT_EQ(water.mPlace, 1u) << "without auto fog the side stays";
    cameras->setViewportCamera(2, nullptr);
    kxDelete(camera);
    kxDelete(cameras);
}

bool testModelBounds(cResource*, KxVector3& min, KxVector3& max) {
    min = {-1.0f, -2.0f, -3.0f, 0.0f};
    max = {3.0f, 2.0f, 1.0f, 0.0f};
    return true;
}

TEST(WaterTest, AModelGivesItsBoundsAndReplacesTheGrid) {
    TestRippleSheet model;
    uWater water;
    water.mAutoFog = false;
    water.init();
    EXPECT_NE(water.getGridVertexBuffer(), nullptr);
    uWater::setModelBoundsHook(&testModelBounds);
    water.setModel(&model);
    EXPECT_EQ(water.getGridVertexBuffer(), nullptr);
    water.mPos.x = 100.0f;
    water.move();
    EXPECT_FLOAT_EQ(water.mWorldMin.x, 99.0f);
    EXPECT_FLOAT_EQ(water.mWorldMax.z, 1.0f);
    EXPECT_FLOAT_EQ(water.mWorldMin.y, -2.0f);
    uWater::setModelBoundsHook(nullptr);
    water.setModel(nullptr);
    EXPECT_NE(water.getGridVertexBuffer(), nullptr) << "without a model the grid comes back";
}

TEST(WaterTest, RippleSheetTablesAreCheckedAndLookupsStayInside) {
    nTextureFixture::RippleAnimation sheet;
    sheet.sequences = {{0, 3}, {3, 1}};
    sheet.frames = {{0, 0, 32, 32}, {32, 0, 32, 32}, {64, 0, 32, 16}, {0, 32, 16, 16}};
    const std::vector<u8> bytes = nTextureFixture::writeRippleAnimation(sheet);
    ASSERT_EQ(bytes.size(), 16u + 2 * 8 + 4 * 24);
    u32 sequences = 0, frames = 0;
    ASSERT_TRUE(rRippleAnimation::parse(bytes.data(), u32(bytes.size()), sequences, frames));
    rRippleAnimation animation;
    animation.assign(bytes.data(), sequences, frames);
    EXPECT_EQ(animation.getFrameNum(0), 3u);
    ASSERT_NE(animation.getFrame(0, 2), nullptr);
    EXPECT_EQ(animation.getFrame(0, 2)->mX, 64);
    EXPECT_EQ(animation.getFrame(0, 2)->mHeight, 16);
    EXPECT_EQ(animation.getFrame(1, 0)->mY, 32);
    EXPECT_EQ(animation.getFrame(0, 3), nullptr) << "past the sequence";
    EXPECT_EQ(animation.getFrame(2, 0), nullptr) << "past the sequences";

    struct Refusal {
        const char* what;
        u32 at, word;
        u32 size;
    };
    const Refusal refusals[] = {
        {"magic", 0, 0x41414141, 0},           {"version", 4, 2, 0},
        {"sequence count", 8, 0x10000000, 0},  {"frame count", 12, 5, 0},
        {"sequence past the frames", 20, 5, 0}, {"first frame wraps", 16, 0xFFFFFFFF, 0},
        {"cut file", 0, rRippleAnimation::MAGIC, u32(bytes.size() - 1)},
    };
    for (const Refusal& r : refusals) {
        std::vector<u8> bad = bytes;
        std::memcpy(&bad[r.at], &r.word, 4);
        const u32 size = r.size != 0 ? r.size : u32(bad.size());
        EXPECT_FALSE(rRippleAnimation::parse(bad.data(), size, sequences, frames)) << r.what;
    }
    EXPECT_FALSE(rRippleAnimation::parse(bytes.data(), 15, sequences, frames)) << "no header";
}

using WaterTargetTest = PrimitivePictureFixture;

TEST_F(WaterTargetTest, ReflectionTargetsFollowResolutionAndShareTheirSurfaces) {
    uWater water;
    struct Case {
        u32 resolution, w, h;
    };
    const Case cases[] = {{0, 320, 180}, {1, 640, 360}, {2, 1280, 720}, {1, 640, 360}};
    water.setDynamicReflection(true);
    for (const Case& c : cases) {
        water.setResolution(c.resolution);
        ASSERT_NE(water.mpReflectionMap, nullptr);
        EXPECT_EQ(water.mpReflectionMap->getWidth(), c.w) << c.resolution;
        EXPECT_EQ(water.mpReflectionMap->getHeight(), c.h) << c.resolution;
        ASSERT_NE(water.mpDepthStencil, nullptr);
        EXPECT_EQ(water.mpDepthStencil->getWidth(), c.w);
        EXPECT_TRUE(water.mpDepthStencil->isShared());
    }
    water.setDynamicRefraction(true);
    ASSERT_NE(water.mpRefractionMap, nullptr);
    EXPECT_EQ(water.mpRefractionMap->getWidth(), 640u);
    water.setDynamicReflection(false);
    EXPECT_EQ(water.mpReflectionMap, nullptr);
    EXPECT_NE(water.mpDepthStencil, nullptr) << "refraction still needs the shared surfaces";
    EXPECT_NE(water.mpWaterDepth, nullptr);
    EXPECT_NE(water.mpFilterTempMap, nullptr);
    water.setDynamicRefraction(false);
    EXPECT_EQ(water.mpRefractionMap, nullptr);
    EXPECT_EQ(water.mpDepthStencil, nullptr);
    EXPECT_EQ(water.mpWaterDepth, nullptr);
    EXPECT_EQ(water.mpFilterTempMap, nullptr);
}

TEST_F(WaterTargetTest, RippleShadowAndFoamTargets) {
    uWater water;
    water.setRippleMapSize(64);
    water.setRippleEnable(true);
    ASSERT_NE(water.mpRippleMap, nullptr);
    EXPECT_EQ(water.mpRippleMap->getLevelCount(), 1u) << "screen projection: one level";
    EXPECT_EQ(water.mpHeightTempMap, nullptr);
    water.setRippleProjectionMode(0);
    ASSERT_NE(water.mpRippleMap, nullptr);
    EXPECT_EQ(water.mpRippleMap->getLevelCount(), 7u) << "top-down: the full chain";
    ASSERT_NE(water.mpHeightTempMap, nullptr);
    EXPECT_EQ(water.mpRippleHeightMap->getWidth(), 64u);
    for (u32 size : {0u, 1u << 20}) {
        water.setRippleMapSize(size);
        EXPECT_EQ(water.mpRippleMap, nullptr) << size;
        EXPECT_EQ(water.mpRippleHeightMap, nullptr) << size;
    }
    water.setRippleEnable(false);

    water.setShadowReceiveEnable(true);
    ASSERT_NE(water.mpShadowMap, nullptr);
    EXPECT_EQ(water.mpShadowMap->getWidth(), 640u);
    ASSERT_NE(water.mpTempCascadeShadowMap, nullptr);
    EXPECT_EQ(water.mpTempCascadeShadowMap->getHeight(), 768u);
    water.setShadowReceiveEnable(false);
    EXPECT_EQ(water.mpShadowMap, nullptr);
    EXPECT_EQ(water.mpTempShadowCopy, nullptr);

    water.mAutoFog = false;
    water.mBubbleMapEnable = true;
    water.move();
    ASSERT_NE(water.mpWaveSurface[1], nullptr);
    EXPECT_EQ(water.mpWaveSurface[1]->getWidth(), 128u);
    EXPECT_FALSE(water.mWaveSurfaceReady);
    water.mBubbleMapEnable = false;
    water.move();
    EXPECT_EQ(water.mpWaveSurface[0], nullptr);
}

// The data set's scene copy stays loaded, held once, while the unit lives.
TEST_F(WaterTargetTest, TheScreenMapHoldsOneReferenceToTheSceneCopy) {
    cResource* texture = nullptr;
    cResource* ours = nullptr;
    {
        uScreenMap map;
        ASSERT_NE(map.mpScreenMap, nullptr) << uScreenMap::SCREEN_TEXTURE;
        EXPECT_TRUE(map.mpScreenMap->isKindOf(&rRenderTargetTexture::DTI));
        texture = map.mpScreenMap;
        EXPECT_EQ(texture->getRefCount(), 1);
        sResource::getInstance()->hold(ours, texture);
        EXPECT_EQ(texture->getRefCount(), 2);
    }
    EXPECT_EQ(texture->getRefCount(), 1) << "the unit's reference went with it";
    sResource::getInstance()->hold(ours, nullptr);
}

TEST(ScreenMapTest, PropertiesAndDefaults) {
    uScreenMap map;
    EXPECT_EQ(map.getDrawMode(), 1u);
    EXPECT_EQ(map.mPriority, 0);
    KxPropertyList base;
    map.cUnit::buildPropertyList(base);
    KxPropertyList list;
    map.buildPropertyList(list);
    ASSERT_EQ(list.count(), base.count() + 2);
    EXPECT_STREQ(list.get(s32(base.count()))->mName, "mPriority");
    EXPECT_STREQ(list.get(s32(base.count() + 1))->mName, "mpScreenMap");
}

}  // namespace
