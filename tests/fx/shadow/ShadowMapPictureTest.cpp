// Shadow maps rendered on the headless device with the root archive's
// caster, copy and blur programs: a box above a generated floor seen from a
// spot light, a point light and an infinite light; the read-back maps are
// compared with the distances computed from the light's view and
// projection, and the light-space shadow's receivers with the box's
// footprint on the floor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "fx/shadow/ShadowReceiverSlots.h"
#include "fx/shadow/ShadowShaderSlots.h"
#include "fx/shadow/uLightSpaceShadow.h"
#include "fx/shadow/uPointShadow.h"
#include "fx/shadow/uProjectionShadow.h"
#include "fx/shadow/uSpotShadow.h"
#include "fx/shadow/uStableShadow.h"
#include "fx/shadow/uUniformShadow.h"
#include "geometry/shape/KxMatrixOps.h"
#include "render/objects/DrawScene.h"
#include "render/scene/sScene.h"
#include "render/support/PrimitivePictureTest.h"
#include "render/support/RootPackageRender.h"
#include "render/texture/rTexture.h"

namespace {

// The scene: a floor at y = 0 and, above it, the top of a box (the only part
// of the box a light straight above it sees).
constexpr f32 kPictureFloorHalf = 100.0f;
constexpr f32 kPictureBoxHalf = 10.0f;
constexpr f32 kPictureBoxTop = 40.0f;
constexpr u32 kPictureMeshLayout = 42;
constexpr u32 kPictureTriangleList = 3;

struct PictureMeshVertex {
    f32 position[3], normal[3], coord[2];
};

void appendPictureSquare(std::vector<PictureMeshVertex>& out, f32 y, f32 half) {
    const f32 corners[4][2] = {{-half, -half}, {half, -half}, {-half, half}, {half, half}};
    // Both windings: the light sees the squares from either side.
    for (u32 k : {0u, 1u, 2u, 1u, 3u, 2u, 0u, 2u, 1u, 1u, 2u, 3u}) {
        out.push_back({{corners[k][0], y, corners[k][1]}, {0, 1, 0}, {0, 0}});
    }
}

// The distance from `eye` along `ray` to the scene, or a negative value.
f32 pictureSceneDistance(const KxVector3& eye, const KxVector3& ray, bool& nearEdge) {
    nearEdge = false;
    for (const auto& [y, half] : {std::pair{kPictureBoxTop, kPictureBoxHalf}, std::pair{0.0f, kPictureFloorHalf}}) {
        if (std::fabs(ray.y) < 1e-6f) continue;
        const f32 t = (y - eye.y) / ray.y;
        if (t <= 0.0f) continue;
        const KxVector3 hit = eye + ray * t;
        const f32 edge = std::fmax(std::fabs(hit.x), std::fabs(hit.z));
        if (edge > half + 1.0f) continue;
        if (std::fabs(edge - half) <= 1.0f) nearEdge = true;
        if (edge <= half) return (ray * t).length();
    }
    return -1.0f;
}

// The nearest hit of the scene on the segment a to b, with whether it lies
// within `margin` of a square's edge; false when there is none.
bool pictureSceneHit(const KxVector3& a, const KxVector3& b, f32 margin, KxVector3& hit, bool& nearEdge) {
    const KxVector3 d = b - a;
    f32 best = 2.0f;
    nearEdge = false;
    for (const auto& [y, half] : {std::pair{kPictureBoxTop, kPictureBoxHalf}, std::pair{0.0f, kPictureFloorHalf}}) {
        if (std::fabs(d.y) < 1e-6f) continue;
        const f32 t = (y - a.y) / d.y;
        if (t < 0.0f || t > 1.0f || t >= best) continue;
        const KxVector3 p = a + d * t;
        const f32 edge = std::fmax(std::fabs(p.x), std::fabs(p.z));
        if (std::fabs(edge - half) <= margin) nearEdge = true;
        if (edge > half) continue;
        best = t;
        hit = p;
    }
    return best <= 1.0f;
}

// The world ray through a device position under the inverse of view x projection.
KxVector3 pictureRayThrough(const KxMatrix44& inverse, const KxVector3& eye, f32 x, f32 y) {
    f32 out[4];
    const f32 in[4] = {x, y, 0.5f, 1.0f};
    for (u32 j = 0; j < 4; ++j) out[j] = in[0] * inverse.m[0][j] + in[1] * inverse.m[1][j] + in[2] * inverse.m[2][j] + inverse.m[3][j];
    const KxVector3 point{out[0] / out[3], out[1] / out[3], out[2] / out[3], 0.0f};
    return (point - eye).normalized();
}

KxVector3 pictureUnproject(const KxMatrix44& inverse, f32 x, f32 y, f32 z) {
    f32 out[4];
    const f32 in[4] = {x, y, z, 1.0f};
    for (u32 j = 0; j < 4; ++j) out[j] = in[0] * inverse.m[0][j] + in[1] * inverse.m[1][j] + in[2] * inverse.m[2][j] + inverse.m[3][j];
    return KxVector3{out[0] / out[3], out[1] / out[3], out[2] / out[3], 0.0f};
}

f32 pictureDeviceDepth(const KxMatrix44& m, const KxVector3& p) {
    const f32 z = p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2];
    const f32 w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3];
    return z / w;
}

// Draws the scene where the caster pass would draw its units.
// The floor is a static caster (draw mode 0x2008), the box a dynamic one
// (8), or the other way round; each is drawn when the branch's caster
// filter admits it.
template <class Kind>
class uPictureSceneShadow : public Kind {
public:
    bool mBoxIsStatic = false;
    // Off when the floor only receives.
    bool mFloorCasts = true;

    void stableShadowHook(cDraw& draw, const void* data) override {
        // The kind's own hook first: the stable kind restricts the pass.
        Kind::stableShadowHook(draw, data);
        const u32 filter = draw.mModeFilter;
        auto admits = [filter](u32 mode) { return (mode & (filter & 0xFFFF)) == filter >> 16; };
        const u32 floorMode = mBoxIsStatic ? 0x0008 : 0x2008, boxMode = mBoxIsStatic ? 0x2008 : 0x0008;
        std::vector<PictureMeshVertex> mesh;
        if (mFloorCasts && admits(floorMode)) appendPictureSquare(mesh, 0.0f, kPictureFloorHalf);
        if (admits(boxMode)) appendPictureSquare(mesh, kPictureBoxTop, kPictureBoxHalf);
        if (mesh.empty()) return;
        draw.setStreamLayout(0, draw.identityOf(kPictureMeshLayout));
        draw.setTopology(kPictureTriangleList);
        draw.beginDraw();
        if (void* vertices = draw.allocVertices(u32(mesh.size()), sizeof(PictureMeshVertex))) {
            std::memcpy(vertices, mesh.data(), mesh.size() * sizeof(PictureMeshVertex));
        }
        draw.endDraw();
    }
};

class ShadowMapPictureTest : public RootPackageRender {
protected:
    void SetUp() override {
        RootPackageRender::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mItems.assign(8192, nDraw::SortItem{});
        restartFrame();
    }
    void restartFrame() {
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
        mDraw.beginFrame(mItems.data(), u32(mItems.size()));
        mDraw.setViewportNumber(0);
    }
    void execute() {
        const u32 top = mDraw.sortItems();
        render().setFrameItems(render().getParity(), mDraw.getItems(), top);
        render().endFrame();
    }
    std::vector<f32> readDepths(nDraw::Texture* map) {
        const u32 w = map->getWidth(), h = map->getHeight();
        const std::vector<u8> bytes = readBack(map->getHandle(), 0, w * 4, h);
        std::vector<f32> depths(size_t(w) * h, -1.0f);
        if (bytes.size() == depths.size() * 4) std::memcpy(depths.data(), bytes.data(), bytes.size());
        return depths;
    }
    // Compares the texels of `rect` with the computed distances / range of
    // the rays of view x projection; texels within a texel of an edge are
    // skipped. Answers the number compared.
    u32 expectFace(const std::vector<f32>& depths, u32 width, const cDraw::Rect& rect, const KxMatrix44& view,
                   const KxMatrix44& projection, const KxVector3& eye, f32 range) {
        const KxMatrix44 inverse = kxInverseOrIdentity(view * projection);
        const f32 w = f32(rect.mRight - rect.mLeft), h = f32(rect.mBottom - rect.mTop);
        u32 compared = 0;
        for (s32 y = rect.mTop; y < rect.mBottom; ++y) {
            for (s32 x = rect.mLeft; x < rect.mRight; ++x) {
                const f32 nx = (f32(x - rect.mLeft) + 0.5f) / w * 2.0f - 1.0f;
                const f32 ny = 1.0f - (f32(y - rect.mTop) + 0.5f) / h * 2.0f;
                bool nearEdge = false;
                const f32 distance = pictureSceneDistance(eye, pictureRayThrough(inverse, eye, nx, ny), nearEdge);
                if (nearEdge) continue;
                const f32 expected = distance < 0.0f ? 1.0f : distance / range;
                EXPECT_NEAR(depths[size_t(y) * width + x], expected, 2e-3f) << x << ", " << y;
                ++compared;
            }
        }
        return compared;
    }

    std::vector<nDraw::SortItem> mItems;
    cDraw mDraw;
};

// Without the cache, while the cache is built and with the cache valid the
// map is the same: the static casters come from the cache, colour and depth,
// and the dynamic ones are depth-tested against them, so a static box hides
// the dynamic floor under it and a dynamic box covers the static floor.
TEST_F(ShadowMapPictureTest, ASpotMapHoldsTheDistancesToTheBoxAndTheFloor) {
    struct CacheCase {
        const char* mName;
        bool mCacheEnable;
        u32 mFrames;
        bool mBoxIsStatic;
    };
    const CacheCase cases[] = {{"uncached", false, 1, false},
                               {"cache built", true, 1, false},
                               {"cache valid", true, 2, false},
                               {"cache valid, static box over the dynamic floor", true, 2, true}};
    for (const CacheCase& c : cases) {
        SCOPED_TRACE(c.mName);
        uPictureSceneShadow<uSpotShadow> spot;
        spot.mBoxIsStatic = c.mBoxIsStatic;
        spot.mLightPos = KxVector3{0.0f, 100.0f, 0.0f, 0.0f};
        spot.mLightDir = KxVector3{0.0f, -1.0f, 0.0f, 0.0f};
        spot.mLightCone = 60.0f;
        spot.mShadowViewDistance = 200.0f;
        spot.ShadowMapCacheEnable = c.mCacheEnable;
        spot.setMapSize(64);
        spot.mInitialised = true;
        spot.createResources();
        ASSERT_NE(spot.mpDepthMap, nullptr);
        ASSERT_EQ(spot.mpDepthMapCache != nullptr, c.mCacheEnable);
        for (u32 frame = 0; frame < c.mFrames; ++frame) {
            if (frame != 0) restartFrame();
            spot.mCacheValid = frame != 0;
            spot.renderShadowMap(mDraw);
            execute();
        }
        const std::vector<f32> depths = readDepths(spot.mpDepthMap);
        KxMatrix44 view, projection;
        spot.computeViewProjection(view, projection);
        EXPECT_GT(expectFace(depths, 64, cDraw::Rect{0, 0, 64, 64}, view, projection, spot.mLightPos, 200.0f), 3000u);
        // The box's top right below the light: 60 of 200.
        EXPECT_NEAR(depths[32 * 64 + 32], 0.3f, 2e-3f);
        restartFrame();
    }
}

// A directional map holds the light camera's device depth of the nearest
// surface along each texel's line through the warped volume.
u32 expectPictureDirectionalTile(const std::vector<f32>& depths, u32 width, const cDraw::Rect& rect, const KxMatrix44& view,
                          const KxMatrix44& projection) {
    const KxMatrix44 light = view * projection;
    const KxMatrix44 inverse = kxInverseOrIdentity(light);
    const f32 w = f32(rect.mRight - rect.mLeft), h = f32(rect.mBottom - rect.mTop);
    u32 compared = 0;
    for (s32 y = rect.mTop; y < rect.mBottom; ++y) {
        for (s32 x = rect.mLeft; x < rect.mRight; ++x) {
            const f32 nx = (f32(x - rect.mLeft) + 0.5f) / w * 2.0f - 1.0f;
            const f32 ny = 1.0f - (f32(y - rect.mTop) + 0.5f) / h * 2.0f;
            KxVector3 hit{};
            bool nearEdge = false;
            const bool found = pictureSceneHit(pictureUnproject(inverse, nx, ny, -1.0f), pictureUnproject(inverse, nx, ny, 2.0f), 3.0f, hit, nearEdge);
            if (nearEdge) continue;
            f32 expected = found ? pictureDeviceDepth(light, hit) : 1.0f;
            if (expected > 1.0f || expected < 0.0f) expected = 1.0f;
            // Depths within a hair of the far plane may or may not be clipped.
            if (expected > 0.999f) continue;
            EXPECT_NEAR(depths[size_t(y) * width + x], expected, 2e-3f) << x << ", " << y;
            ++compared;
        }
    }
    return compared;
}

TEST_F(ShadowMapPictureTest, ALightSpaceMapAndItsCascadesHoldTheLightCamerasDepths) {
    KxMatrix44 cameraView, cameraProjection;
    cameraView.setLookAtRH(KxVector3{0.0f, 60.0f, 120.0f, 0.0f}, KxVector3{0.0f, 0.0f, 0.0f, 0.0f},
                           KxVector3{0.0f, 1.0f, 0.0f, 0.0f});
    cameraProjection.setPerspectiveFovRH(1.0f, 1000.0f, 1.0471976f, 1.0f);
    mDraw.setCamera(*reinterpret_cast<const f32(*)[16]>(&cameraView.m[0][0]),
                    *reinterpret_cast<const f32(*)[16]>(&cameraProjection.m[0][0]), cDraw::Rect{0, 0, 64, 64}, 100.0f);
    // One map, and three cascades, rendered in the same frame.
    uPictureSceneShadow<uLightSpaceShadow> suns[2];
    for (u32 k = 0; k < 2; ++k) {
        suns[k].mLightDir = KxVector3{0.3f, 0.9f, 0.3f, 0.0f}.normalized();
        suns[k].mShadowViewDistance = 150.0f;
        suns[k].mCascadeEnable = k == 1;
        suns[k].setMapSize(64);
        suns[k].mInitialised = true;
        suns[k].createResources();
        ASSERT_NE(suns[k].mpDepthMap, nullptr);
        suns[k].renderShadowMap(mDraw);
    }
    const uLightSpaceShadow::Camera camera = uLightSpaceShadow::cameraOf(mDraw);
    execute();
    for (const uLightSpaceShadow& sun : suns) {
        f32 zNear, zFar;
        sun.computeRange(camera, sRender::getInstance()->mPersRate, zNear, zFar);
        const std::vector<f32> depths = readDepths(sun.mpDepthMap);
        u32 compared = 0;
        for (u32 i = 0; i < (sun.mCascadeEnable ? 3u : 1u); ++i) {
            f32 start = zNear, end = zFar;
            if (sun.mCascadeEnable) sun.cascadeRange(i, zNear, zFar, start, end);
            KxMatrix44 view, projection;
            sun.computeMatrices(camera, start, end, view, projection);
            compared += expectPictureDirectionalTile(depths, 64, cDraw::Rect{0, s32(64 * i), 64, s32(64 * i + 64)}, view,
                                                     projection);
        }
        EXPECT_GT(compared, sun.mCascadeEnable ? 3000u : 1000u) << sun.mCascadeEnable;
    }
}

// The receivers' picture: the scene's light mask (scene target 6), as
// large as the camera's viewport.
constexpr u32 kPictureReceiverSize = 128;
constexpr u32 kPictureReceiverTechnique = 2716;
constexpr u32 kPictureFillTechnique = 1537;
constexpr u32 kPictureSceneLightMask = 0x4;
constexpr u32 kPictureSceneReadableDepth = 0x10;
constexpr u32 kPictureSceneDeferred = 0x4000;
constexpr u32 kPictureGBufferTarget = 4;
constexpr u32 kPictureReceiverTarget = 6;
// Fine enough for the footprint to hold texels two in from its edge.
constexpr u32 kPictureReceiverMapSize = 512;

// Whether the light's line through device position (x, y) of the light
// camera meets the box's top: a map texel the box covers.
bool pictureBoxTopCovers(const KxMatrix44& inverse, f32 x, f32 y) {
    const KxVector3 a = pictureUnproject(inverse, x, y, -1.0f), b = pictureUnproject(inverse, x, y, 2.0f);
    const KxVector3 d = b - a;
    if (std::fabs(d.y) < 1e-6f) return false;
    const KxVector3 hit = a + d * ((kPictureBoxTop - a.y) / d.y);
    return std::fabs(hit.x) <= kPictureBoxHalf && std::fabs(hit.z) <= kPictureBoxHalf;
}

// -1 when every map texel within `reach` of p's is covered by the box, 1
// when none is, 0 when p lies near the footprint's edge.
s32 pictureFootprintSide(const KxMatrix44& light, const KxVector3& p, u32 mapSize, s32 reach) {
    const KxMatrix44 inverse = kxInverseOrIdentity(light);
    f32 h[4];
    for (u32 j = 0; j < 4; ++j) h[j] = p.x * light.m[0][j] + p.y * light.m[1][j] + p.z * light.m[2][j] + light.m[3][j];
    const f32 texel = 2.0f / f32(mapSize);
    u32 covered = 0, total = 0;
    for (s32 b = -reach; b <= reach; ++b) {
        for (s32 a = -reach; a <= reach; ++a) {
            covered += pictureBoxTopCovers(inverse, h[0] / h[3] + f32(a) * texel, h[1] / h[3] + f32(b) * texel) ? 1 : 0;
            ++total;
        }
    }
    return covered == total ? -1 : covered == 0 ? 1 : 0;
}

struct PictureSceneDelete {
    void operator()(sScene* scene) const { kxDelete(scene); }
};

// A light-space shadow of the box's top received on the floor, seen by a
// camera above the floor's near edge.
class ShadowReceiverPictureTest : public ShadowMapPictureTest {
protected:
    struct SceneRelease {
        void operator()(nDraw::Scene* scene) const { scene->release(); }
    };
    struct ReceiverCase {
        bool mCascades;
        u32 mMapType;
        u32 mPcf;
        // How far in from the footprint's edge the filter's reach ends, in
        // map texels: the PCF taps reach less than two, the variance map's
        // five-tap blur and bilinear read less than three.
        s32 mReach;
        // Handed over through the scene pass's first shadow slot rather
        // than through the light pass's slots.
        bool mScenePassSlot = false;
        // The smooth-border cascades.
        bool mSmooth = false;
        // With a spot shadow in the scene pass's second slot, whose light
        // lies far off: its share is 1 on the floor in view.
        bool mSecondSpot = false;
    };
    using Sun = uPictureSceneShadow<uLightSpaceShadow>;

    void SetUp() override {
        ShadowMapPictureTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mEye = KxVector3{0.0f, 60.0f, 120.0f, 0.0f};
        mCameraView.setLookAtRH(mEye, KxVector3{0.0f, 0.0f, 0.0f, 0.0f}, KxVector3{0.0f, 1.0f, 0.0f, 0.0f});
        mCameraProjection.setPerspectiveFovRH(1.0f, 1000.0f, 1.0471976f, 1.0f);
        mCameraInverse = kxInverseOrIdentity(mCameraView * mCameraProjection);
    }
    void TearDown() override {
        // The targets go before the device does.
        if (render().isFrameBegun()) render().endFrame();
        mpTargets.reset();
        ShadowMapPictureTest::TearDown();
    }
    void makeScene(u32 flags) {
        nDraw::Scene::Param param{};
        param.mWidth = param.mHeight = kPictureReceiverSize;
        param.mSceneFlags = flags;
        param.mLightAccumulationCount = 1;
        mpTargets.reset(nDraw::allocate<nDraw::Scene>(param));
        ASSERT_NE(mpTargets, nullptr);
        ASSERT_NE(mpTargets->mpLightMask, nullptr);
    }
    void beginSceneFrame() {
        restartFrame();
        mDraw.setScene(mpTargets.get());
        const s32 side = s32(kPictureReceiverSize);
        mDraw.setCamera(*reinterpret_cast<const f32(*)[16]>(&mCameraView.m[0][0]),
                        *reinterpret_cast<const f32(*)[16]>(&mCameraProjection.m[0][0]), cDraw::Rect{0, 0, side, side},
                        100.0f);
    }
    static void setUpSun(Sun& sun, const ReceiverCase& c, const KxVector3& towardsLight = {0.3f, 0.9f, 0.3f, 0.0f}) {
        sun.mFloorCasts = false;
        sun.mLightDir = towardsLight.normalized();
        sun.mShadowViewDistance = 150.0f;
        // All three cascades reach the floor in view.
        sun.mThreshold0 = 0.35f;
        sun.mThreshold1 = 0.6f;
        // Casters towards the light reach the box's top: the depth range
        // stays short, so the variance bound is near 0 under the box.
        sun.mBackforwardViewDistance = 100.0f;
        sun.mCascadeEnable = c.mCascades;
        sun.mSmoothCascade = c.mSmooth;
        sun.mShadowMapType = c.mMapType;
        sun.setPCFType(c.mPcf);
        sun.setMapSize(kPictureReceiverMapSize);
        sun.mInitialised = true;
        sun.createResources();
    }
    void drawFloor(u32 technique) {
        mDraw.setTechnique(mDraw.identityOf(technique), 0);
        mDraw.setStreamLayout(0, mDraw.identityOf(kPictureMeshLayout));
        mDraw.setTopology(kPictureTriangleList);
        std::vector<PictureMeshVertex> floor;
        appendPictureSquare(floor, 0.0f, kPictureFloorHalf);
        mDraw.writeTargetRecord();
        mDraw.beginDraw();
        if (void* vertices = mDraw.allocVertices(u32(floor.size()), sizeof(PictureMeshVertex))) {
            std::memcpy(vertices, floor.data(), floor.size() * sizeof(PictureMeshVertex));
        }
        mDraw.endDraw();
    }
    // The floor drawn by the receivers of `shadow` through the light pass's
    // slots into the cleared light mask.
    void drawReceivingFloor(uShadow& shadow) {
        mDraw.setSceneTarget(kPictureReceiverTarget, true);
        const f32 black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        mDraw.clear(0x31, black, 1.0f, 0);
        shadow.applyToLightPass(mDraw, true, true);
        drawFloor(kPictureReceiverTechnique);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the receiver program is found";
    }
    // The floor's depth through the g-buffer pass into the scene's readable
    // depth, then the light mask cleared to `held`.
    void drawFloorDepthAndHold(const f32 (&held)[4]) {
        mDraw.setSceneTarget(kPictureGBufferTarget, true);
        const f32 black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        mDraw.clear(0x31, black, 1.0f, 0);
        drawFloor(kPictureFillTechnique);
        mDraw.copyTarget(mpTargets->mpDepthStencilRO, 4, 0);
        mDraw.setSceneTarget(kPictureReceiverTarget, true);
        mDraw.clear(0x1, held, 1.0f, 0);
    }
    std::vector<u8> executeAndReadLightMask() {
        execute();
        return readBack(mpTargets->mpLightMask->getHandle(), 0, kPictureReceiverSize * 4, kPictureReceiverSize);
    }
    // Where a sun's shadow of the box's top falls, cascade by cascade.
    struct SunFootprint {
        f32 mFar = 0.0f;
        u32 mCascades = 1;
        bool mSmooth = false;
        f32 mEnds[3] = {};
        KxMatrix44 mLights[3];
    };
    static SunFootprint footprintOf(const uLightSpaceShadow& sun, const uLightSpaceShadow::Camera& camera) {
        SunFootprint out;
        f32 zNear, zFar;
        sun.computeRange(camera, sRender::getInstance()->mPersRate, zNear, zFar);
        out.mFar = zFar;
        out.mCascades = sun.mCascadeEnable ? 3u : 1u;
        out.mSmooth = sun.mSmoothCascade;
        for (f32& end : out.mEnds) end = zFar;
        for (u32 i = 0; i < out.mCascades; ++i) {
            f32 start = zNear, end = zFar;
            if (sun.mCascadeEnable) sun.cascadeRange(i, zNear, zFar, start, end);
            out.mEnds[i] = end;
            KxMatrix44 view, projection;
            sun.computeMatrices(camera, start, end, view, projection);
            out.mLights[i] = view * projection;
        }
        return out;
    }
    // -1 inside the footprint, 1 outside it (and beyond the shadow's range),
    // 0 where the filter's reach or a cascade's change leaves it open; the
    // floor point p at view depth `depth`, its cascade into `cascade`.
    static s32 footprintSide(const SunFootprint& f, const KxVector3& p, f32 depth, s32 reach, u32& cascade) {
        cascade = std::min(depth < f.mEnds[0] ? 0u : depth < f.mEnds[1] ? 1u : 2u, f.mCascades - 1);
        // Where the cascade changes either may answer.
        for (f32 end : f.mEnds) {
            if (std::fabs(depth - end) < 0.01f * end) return 0;
        }
        const s32 side = depth >= f.mFar ? 1 : pictureFootprintSide(f.mLights[cascade], p, kPictureReceiverMapSize, reach);
        // Smooth borders blend into the next cascade over the last tenth of
        // this one's range: both must agree there.
        if (side != 0 && f.mSmooth && cascade + 1 < f.mCascades && depth > 0.9f * f.mEnds[cascade] &&
            pictureFootprintSide(f.mLights[cascade + 1], p, kPictureReceiverMapSize, reach) != side) {
            return 0;
        }
        return side;
    }
    // Calls `visit(x, y, p, depth)` for the floor pixels in view.
    template <class Visit>
    void forFloorPixels(Visit visit) const {
        for (u32 y = 0; y < kPictureReceiverSize; ++y) {
            for (u32 x = 0; x < kPictureReceiverSize; ++x) {
                KxVector3 p;
                if (!floorPointAt(x, y, p)) continue;
                const f32 depth = -(p.x * mCameraView.m[0][2] + p.y * mCameraView.m[1][2] + p.z * mCameraView.m[2][2] +
                                    mCameraView.m[3][2]);
                visit(x, y, p, depth);
            }
        }
    }
    // The floor point that pixel (x, y) of the picture shows, away from the
    // floor's edge; false for pixels beyond it.
    bool floorPointAt(u32 x, u32 y, KxVector3& p) const {
        const f32 nx = (f32(x) + 0.5f) / f32(kPictureReceiverSize) * 2.0f - 1.0f;
        const f32 ny = 1.0f - (f32(y) + 0.5f) / f32(kPictureReceiverSize) * 2.0f;
        const KxVector3 ray = pictureRayThrough(mCameraInverse, mEye, nx, ny);
        if (ray.y > -1e-3f) return false;
        p = mEye + ray * (-mEye.y / ray.y);
        return std::fmax(std::fabs(p.x), std::fabs(p.z)) <= kPictureFloorHalf - 2.0f;
    }
    // Floor pixels of the light mask's channel: the unlit value 0 inside
    // the box's footprint, the lit value outside it (and beyond the
    // shadow's range), the footprint as the cascade a pixel's view depth
    // picks maps it.
    void expectFootprint(const std::vector<u8>& picture, const uLightSpaceShadow& sun,
                         const uLightSpaceShadow::Camera& camera, s32 reach, u32 channel = 0, f32 litValue = 0.0f) {
        expectCascadeFootprint(picture, footprintOf(sun, camera), reach, channel, litValue);
    }
    // The same for any directional shadow given its cascades' ends and
    // light matrices (texture space of one tile).
    void expectCascadeFootprint(const std::vector<u8>& picture, u32 cascades, const f32 (&ends)[3],
                                const KxMatrix44 (&lights)[3], f32 zFar, bool smooth, s32 reach, u32 channel = 0,
                                f32 litValue = 0.0f) {
        SunFootprint footprint;
        footprint.mFar = zFar;
        footprint.mCascades = cascades;
        footprint.mSmooth = smooth;
        for (u32 i = 0; i < 3; ++i) {
            footprint.mEnds[i] = ends[i];
            footprint.mLights[i] = lights[i];
        }
        expectCascadeFootprint(picture, footprint, reach, channel, litValue);
    }
    void expectCascadeFootprint(const std::vector<u8>& picture, const SunFootprint& footprint, s32 reach, u32 channel,
                                f32 litValue) {
        ASSERT_EQ(picture.size(), size_t(kPictureReceiverSize) * kPictureReceiverSize * 4);
        u32 unlit = 0, lit = 0, perCascade[3] = {};
        forFloorPixels([&](u32 x, u32 y, const KxVector3& p, f32 depth) {
            u32 cascade = 0;
            const s32 side = footprintSide(footprint, p, depth, reach, cascade);
            if (side == 0) return;
            EXPECT_NEAR(f32(picture[(size_t(y) * kPictureReceiverSize + x) * 4 + channel]) / 255.0f,
                        side < 0 ? 1.0f : litValue, 2.0f / 255.0f)
                << x << ", " << y << (side < 0 ? " in the footprint" : " outside it");
            (side < 0 ? unlit : lit) += 1;
            if (depth < footprint.mFar) ++perCascade[cascade];
        });
        EXPECT_GT(unlit, 20u) << "the footprint is in view";
        EXPECT_GT(lit, 3000u);
        for (u32 i = 0; i < footprint.mCascades; ++i) {
            EXPECT_GT(perCascade[i], 100u) << "cascade " << i << " reaches the floor";
        }
    }
    // Several suns' shadows in the mask, sun i's in channel channels[i]: a
    // channel reads 1 where any of its suns' footprints holds the pixel and
    // 0 where none does.
    void expectFootprints(const std::vector<u8>& picture, const uLightSpaceShadow* const* suns, const u32* channels,
                          u32 count, const uLightSpaceShadow::Camera& camera, s32 reach) {
        std::vector<SunFootprint> footprints;
        for (u32 i = 0; i < count; ++i) footprints.push_back(footprintOf(*suns[i], camera));
        expectChannelFootprints(picture, channels, count, [&](u32 i, const KxVector3& p, f32 depth) {
            u32 cascade = 0;
            return footprintSide(footprints[i], p, depth, reach, cascade);
        });
    }
    // Shadow i's footprint in channel channels[i], `side(i, p, depth)` -1
    // inside it, 1 outside, 0 where it is open: a channel reads 1 where any
    // of its shadows' footprints holds the pixel and 0 where none does.
    template <class Side>
    void expectChannelFootprints(const std::vector<u8>& picture, const u32* channels, u32 count, Side side) {
        ASSERT_EQ(picture.size(), size_t(kPictureReceiverSize) * kPictureReceiverSize * 4);
        std::vector<u32> unlit(count, 0);
        u32 lit = 0;
        forFloorPixels([&](u32 x, u32 y, const KxVector3& p, f32 depth) {
            for (u32 channel = 0; channel < 2; ++channel) {
                bool any = false, inside = false, open = false;
                for (u32 i = 0; i < count; ++i) {
                    if (channels[i] != channel) continue;
                    any = true;
                    const s32 at = side(i, p, depth);
                    if (at < 0) ++unlit[i];
                    inside = inside || at < 0;
                    open = open || at == 0;
                }
                if (!any || (open && !inside)) continue;
                EXPECT_NEAR(f32(picture[(size_t(y) * kPictureReceiverSize + x) * 4 + channel]) / 255.0f,
                            inside ? 1.0f : 0.0f, 2.0f / 255.0f)
                    << x << ", " << y << " channel " << channel << (inside ? " in a footprint" : " outside them");
                lit += inside ? 0 : 1;
            }
        });
        for (u32 i = 0; i < count; ++i) EXPECT_GT(unlit[i], 20u) << "footprint " << i << " is in view";
        EXPECT_GT(lit, 3000u);
    }

    // The stable kind's cascades (1: one map) with customised splits that
    // bring every cascade onto the floor in view.
    static void setStableCascades(uStableShadow& sun, u32 cascades, bool smooth) {
        sun.mCascadeEnable = cascades > 1;
        sun.mCascadeMode = cascades > 1 ? cascades : 3;
        sun.mSmoothCascade = smooth;
        sun.mCascadeSplitCustomizeEnable = true;
        sun.mThreshold0 = 0.45f;
        sun.mThreshold1 = 0.7f;
    }
    // What the directional kinds' pictures share: the reach along and
    // around the camera, the map and its filter, the resources.
    static void setUpDirectional(uShadow& sun, u32 mapType, u32 pcf) {
        sun.mShadowViewSize = KxVector4{150.0f, 150.0f, 0.0f, 0.0f};
        sun.mShadowViewDistance = 150.0f;
        sun.mBackforwardViewDistance = 100.0f;
        sun.mShadowMapType = mapType;
        sun.setPCFType(pcf);
        sun.setMapSize(kPictureReceiverMapSize);
        sun.mInitialised = true;
        sun.createResources();
    }
    void clearLightMask() {
        mDraw.setSceneTarget(kPictureReceiverTarget, true);
        const f32 black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        mDraw.clear(0x31, black, 1.0f, 0);
    }
    // A spot shadow far off, looking down: its share is 1 on the floor in
    // view. Its map is drawn.
    void renderFarSpot(uPictureSceneShadow<uSpotShadow>& spot) {
        spot.mLightPos = KxVector3{2000.0f, 100.0f, 2000.0f, 0.0f};
        spot.mLightDir = KxVector3{0.0f, -1.0f, 0.0f, 0.0f};
        spot.setMapSize(64);
        spot.mInitialised = true;
        spot.createResources();
        ASSERT_NE(spot.mpDepthMap, nullptr);
        spot.renderShadowMap(mDraw);
    }
    // A deferred frame: the floor's depth, the mask holding `held` in every
    // channel, and `sun` with `other` of `group` alive and drawn in view 1;
    // a scene made before them (or none) counts both: the group has several
    // shadows.
    void beginResolveFrame(sScene* scene, uShadow& sun, uShadow& other, u32 group, f32 held) {
        beginSceneFrame();
        const f32 colour[4] = {held, held, held, held};
        drawFloorDepthAndHold(colour);
        for (uShadow* unit : {&sun, &other}) {
            unit->mShadowGroup = group;
            unit->setBeFlag(cUnit::BE_ALIVE);
            unit->setDraw(true);
            unit->setShown(true);
            unit->setDrawView(1);
        }
        if (scene != nullptr) {
            scene->update();
            EXPECT_TRUE(scene->hasMultipleShadows());
        }
    }
    // Every pixel's `channel` still reads `held`.
    static void expectChannelHeld(const std::vector<u8>& picture, u32 channel, f32 held) {
        for (size_t i = 0; i < picture.size(); i += 4) {
            ASSERT_NEAR(f32(picture[i + channel]) / 255.0f, held, 2.0f / 255.0f) << "the other group's channel";
        }
    }

    KxVector3 mEye;
    KxMatrix44 mCameraView, mCameraProjection, mCameraInverse;
    std::unique_ptr<nDraw::Scene, SceneRelease> mpTargets;
};

// An infinite light's light-space shadow received in the scene pass, as a
// model receives it (the scene hands the shadow its draw through the light
// pass's slots, or through its first shadow slot when the model receives
// several): the floor drawn with the receiver program into the scene's
// light mask reads the unlit value 0 inside the box's footprint (two map
// texels in from its edge, three for a variance map) and the lit value 1
// outside it, with one map and with three cascades, each as a depth map
// with the PCF kinds 0-3 and as a variance map; also with a spot shadow
// beside it in the group's second slot.
TEST_F(ShadowReceiverPictureTest, ALightSpaceShadowLeavesTheBoxsFootprintUnlitInTheScenePass) {
    makeScene(kPictureSceneLightMask);
    const ReceiverCase cases[] = {{false, 0, 0, 2},       {false, 0, 1, 2},       {false, 0, 2, 2},
                                  {false, 0, 3, 2},       {true, 0, 0, 2},        {true, 0, 1, 2},
                                  {true, 0, 2, 2},        {true, 0, 3, 2},        {false, 1, 0, 3},
                                  {true, 1, 0, 3},        {false, 0, 1, 2, true}, {true, 0, 2, 2, true},
                                  {false, 1, 0, 3, true}, {true, 1, 0, 3, true},  {true, 0, 1, 2, false, true},
                                  {true, 0, 2, 2, true, true},   {false, 0, 1, 2, true, false, true},
                                  {true, 1, 0, 3, true, false, true}, {true, 0, 3, 2, true, true, true}};
    for (const ReceiverCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.mCascades ? "cascades" : "one map") << ", map type " << c.mMapType
                                        << ", PCF " << c.mPcf << (c.mScenePassSlot ? ", scene-pass slot 0" : "")
                                        << (c.mSmooth ? ", smooth" : "") << (c.mSecondSpot ? ", a spot in slot 1" : ""));
        beginSceneFrame();
        Sun sun;
        setUpSun(sun, c);
        ASSERT_NE(sun.mpDepthMap, nullptr);
        sun.renderShadowMap(mDraw);
        uPictureSceneShadow<uSpotShadow> spot;
        if (c.mSecondSpot) {
            renderFarSpot(spot);
            if (HasFatalFailure()) return;
        }
        // The floor, as a receiving unit draws it in the scene pass.
        clearLightMask();
        if (c.mScenePassSlot) {
            sun.applyToScenePass(mDraw, 0);
        } else {
            sun.applyToLightPass(mDraw, true, true);
        }
        if (c.mSecondSpot) spot.applyToScenePass(mDraw, 1);
        drawFloor(kPictureReceiverTechnique);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the receiver program is found";
        if (c.mSecondSpot) spot.clearScenePassSlot(mDraw, 1);
        const uLightSpaceShadow::Camera camera = uLightSpaceShadow::cameraOf(mDraw);
        expectFootprint(executeAndReadLightMask(), sun, camera, c.mReach);
    }
}

// Two light-space shadows of one setting, as the scene hands a model the
// directional shadows of its groups: both of group 0 (slots 0 and 1) or of
// group 1 (slots 2 and 3) leave the union of their footprints unlit; one
// in each group's first slot (0 and 2) leaves group 0's footprint in the
// mask's red and group 1's in its green.
TEST_F(ShadowReceiverPictureTest, TwoLightSpaceShadowsLeaveTheirFootprintsInTheirGroupsChannels) {
    makeScene(kPictureSceneLightMask);
    struct SunPairCase {
        ReceiverCase mReceiver;
        u32 mSlots[2];
    };
    const SunPairCase cases[] = {{{false, 0, 1, 2}, {0, 1}}, {{true, 0, 2, 2}, {0, 1}},
                                 {{false, 1, 0, 3}, {2, 3}}, {{true, 0, 0, 2, false, true}, {2, 3}},
                                 {{true, 1, 0, 3}, {0, 1}},  {{false, 0, 1, 2}, {0, 2}},
                                 {{true, 1, 0, 3}, {0, 2}},  {{true, 0, 3, 2, false, true}, {0, 2}}};
    for (const SunPairCase& pair : cases) {
        const ReceiverCase& c = pair.mReceiver;
        SCOPED_TRACE(testing::Message() << (c.mCascades ? "cascades" : "one map") << ", map type " << c.mMapType
                                        << ", PCF " << c.mPcf << (c.mSmooth ? ", smooth" : "") << ", slots "
                                        << pair.mSlots[0] << " and " << pair.mSlots[1]);
        beginSceneFrame();
        Sun suns[2];
        setUpSun(suns[0], c);
        setUpSun(suns[1], c, KxVector3{-0.35f, 0.9f, -0.1f, 0.0f});
        for (Sun& sun : suns) {
            ASSERT_NE(sun.mpDepthMap, nullptr);
            sun.renderShadowMap(mDraw);
        }
        mDraw.setSceneTarget(kPictureReceiverTarget, true);
        const f32 black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        mDraw.clear(0x31, black, 1.0f, 0);
        for (u32 i = 0; i < 2; ++i) suns[i].applyToScenePass(mDraw, pair.mSlots[i]);
        drawFloor(kPictureReceiverTechnique);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the receiver program is found";
        for (u32 i = 0; i < 2; ++i) suns[i].clearScenePassSlot(mDraw, pair.mSlots[i]);
        const uLightSpaceShadow::Camera camera = uLightSpaceShadow::cameraOf(mDraw);
        const uLightSpaceShadow* held[2] = {&suns[0], &suns[1]};
        // A group's pair shadows every channel; one of each group its own.
        const bool bothGroups = pair.mSlots[1] == 2;
        const u32 channels[2] = {0, bothGroups ? 1u : 0u};
        expectFootprints(executeAndReadLightMask(), held, channels, 2, camera, c.mReach);
    }
}

// The deferred shadow: the floor's depth in the scene's readable depth,
// then the shadow's finishing step resolves it over the whole screen into
// the light mask, with the same footprint, into its group's channel (red
// for group 0, green for group 1; the other keeps what the mask held). A
// lone shadow replaces the channel; while several shadows of a group are
// in the scene, the channel keeps the largest shadow.
TEST_F(ShadowReceiverPictureTest, ADeferredLightSpaceShadowResolvesTheFootprintFromTheScenesDepth) {
    makeScene(kPictureSceneLightMask | kPictureSceneReadableDepth | kPictureSceneDeferred);
    ASSERT_NE(mpTargets->mpDepthStencilRO, nullptr);
    struct ResolveCase {
        ReceiverCase mReceiver;
        u32 mGroup;
        bool mSeveral;
    };
    const ResolveCase cases[] = {{{false, 0, 1, 2}, 0, false},
                                 {{true, 0, 1, 2}, 0, false},
                                 {{true, 1, 0, 3}, 0, false},
                                 {{true, 0, 1, 2, false, true}, 0, false},
                                 {{true, 0, 1, 2}, 1, false},
                                 {{false, 0, 2, 2}, 0, true},
                                 {{true, 1, 0, 3}, 1, true}};
    // The mask's value before the resolve, in every channel.
    constexpr f32 kHeld = 0.5f;
    for (const ResolveCase& r : cases) {
        const ReceiverCase& c = r.mReceiver;
        SCOPED_TRACE(testing::Message() << (c.mCascades ? "cascades" : "one map") << ", map type " << c.mMapType
                                        << (c.mSmooth ? ", smooth" : "") << ", group " << r.mGroup
                                        << (r.mSeveral ? ", several shadows" : ""));
        // Two drawn shadows of the group in the scene make it several.
        std::unique_ptr<sScene, PictureSceneDelete> scene(r.mSeveral ? kxNew<sScene>() : nullptr);
        Sun sun, other;
        beginResolveFrame(scene.get(), sun, other, r.mGroup, kHeld);
        sun.mDeferredShadow = true;
        setUpSun(sun, c);
        ASSERT_NE(sun.mpDepthMap, nullptr);
        sun.renderShadowMap(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the resolve program is found";
        const uLightSpaceShadow::Camera camera = uLightSpaceShadow::cameraOf(mDraw);
        const std::vector<u8> picture = executeAndReadLightMask();
        expectFootprint(picture, sun, camera, c.mReach, r.mGroup, r.mSeveral ? kHeld : 0.0f);
        expectChannelHeld(picture, 1 - r.mGroup, kHeld);
    }
}

// Spot shadows (looking straight down) and point shadows not mapped to a
// light, above the box's top, received on the floor.
class UnmappedLocalShadowPictureTest : public ShadowReceiverPictureTest {
protected:
    struct LocalSetting {
        KxVector3 mLight;
        // The spot's cone; 0 for a point shadow.
        f32 mCone;
        u32 mMapType;
        u32 mPcf;
        bool mManaged;
    };
    static constexpr u32 kLocalMapSize = 256;
    using Spot = uPictureSceneShadow<uSpotShadow>;
    using Point = uPictureSceneShadow<uPointShadow>;

    template <class Kind>
    static void setUpLocal(Kind& shadow, const LocalSetting& setting) {
        shadow.mFloorCasts = false;
        shadow.mLightPos = setting.mLight;
        shadow.mShadowViewDistance = 300.0f;
        shadow.mShadowDepthBias = 0.01f;
        shadow.mShadowMapType = setting.mMapType;
        shadow.NearClipDistance = 1.0f;
        shadow.setPCFType(setting.mPcf);
        shadow.setMapSize(kLocalMapSize);
        shadow.mInitialised = true;
        shadow.createResources();
        if (setting.mManaged) shadow.setManagedType(uShadow::MANAGED_VISIBILITY);
    }
    // A setting's shadow (units are not made on the heap).
    struct LocalShadow {
        std::optional<Spot> mSpot;
        std::optional<Point> mPoint;
        uShadow* get() { return mSpot ? static_cast<uShadow*>(&*mSpot) : mPoint ? &*mPoint : nullptr; }
    };
    // Makes the setting's shadow and renders its map.
    void makeLocal(LocalShadow& out, const LocalSetting& setting) {
        if (setting.mCone == 0.0f) {
            setUpLocal(out.mPoint.emplace(), setting);
        } else {
            Spot& spot = out.mSpot.emplace();
            spot.mLightDir = KxVector3{0.0f, -1.0f, 0.0f, 0.0f};
            spot.mLightCone = setting.mCone;
            setUpLocal(spot, setting);
        }
        if (out.get()->mpDepthMap != nullptr) out.get()->renderShadowMap(mDraw);
    }
    // How far in from the footprint's edge the filter's reach ends, in map
    // texels as seen at the top: PCF less than two, variance less than three.
    static f32 localReach(const LocalSetting& setting) { return setting.mMapType == 1 ? 3.0f : 2.0f; }
    // -1 where the floor point p lies inside the light's footprint of the
    // top, 1 outside it, 0 near its edge (the filter's reach).
    static s32 localSide(const LocalSetting& setting, const KxVector3& p) {
        const KxVector3& light = setting.mLight;
        // A map texel at the top's height, and where the way to the light
        // crosses that height. A point atlas face spans 90 degrees over the
        // tile's inner texels.
        const bool point = setting.mCone == 0.0f;
        const f32 texelAtTop = 2.0f * (light.y - kPictureBoxTop) *
                               std::tan((point ? 90.0f : setting.mCone) * 0.00872665f) /
                               f32(point ? kLocalMapSize - 16 : kLocalMapSize);
        const f32 margin = localReach(setting) * texelAtTop;
        const KxVector3 q = light + (p - light) * ((light.y - kPictureBoxTop) / light.y);
        const f32 edge = std::fmax(std::fabs(q.x), std::fabs(q.z));
        return edge <= kPictureBoxHalf - margin ? -1 : edge < kPictureBoxHalf + margin ? 0 : 1;
    }
    // Floor pixels inside any light's footprint of the top read the shadow
    // 1, those outside every footprint 0; pixels near an edge are not judged.
    void expectLocalFootprints(const std::vector<u8>& picture, const LocalSetting* settings, u32 count,
                               u32 channel = 0) {
        ASSERT_EQ(picture.size(), size_t(kPictureReceiverSize) * kPictureReceiverSize * 4);
        u32 unlit[2] = {}, lit = 0;
        forFloorPixels([&](u32 x, u32 y, const KxVector3& p, f32) {
            s32 inside = -1;
            bool undecided = false;
            for (u32 i = 0; i < count; ++i) {
                const s32 side = localSide(settings[i], p);
                if (side < 0) inside = s32(i);
                else if (side == 0) undecided = true;
            }
            if (undecided) return;
            EXPECT_NEAR(f32(picture[(size_t(y) * kPictureReceiverSize + x) * 4 + channel]) / 255.0f,
                        inside >= 0 ? 1.0f : 0.0f, 2.0f / 255.0f)
                << x << ", " << y << " channel " << channel << (inside >= 0 ? " in a footprint" : " outside them");
            if (inside >= 0) ++unlit[inside];
            else ++lit;
        });
        for (u32 i = 0; i < count; ++i) EXPECT_GT(unlit[i], 100u) << "footprint " << i << " is in view";
        EXPECT_GT(lit, 2000u);
    }
};

// A spot or point shadow not mapped to a light, straight above the box's
// top, received in the scene pass: floor pixels inside the top's footprint
// (two map texels in from its edge as seen at the top, three for a
// variance map) read the shadow 1, those outside it 0, through the light pass's slots
// and through the scene pass's first slot, unmanaged and managed, the
// point's atlas with each of its filters.
TEST_F(UnmappedLocalShadowPictureTest, AnUnmappedSpotOrPointShadowLeavesTheBoxsFootprintUnlitInTheScenePass) {
    makeScene(kPictureSceneLightMask);
    struct LocalCase {
        LocalSetting mSetting;
        bool mScenePassSlot;
    };
    const KxVector3 light{0.0f, 100.0f, 0.0f, 0.0f};
    const LocalCase cases[] = {{{light, 60.0f, 0, 1, false}, false}, {{light, 60.0f, 0, 2, false}, true},
                              {{light, 60.0f, 1, 0, false}, false}, {{light, 60.0f, 1, 0, false}, true},
                              {{light, 60.0f, 0, 0, true}, false}, {{light, 0.0f, 0, 0, false}, false},
                              {{light, 0.0f, 0, 1, true}, true},   {{light, 0.0f, 0, 2, false}, true},
                              {{light, 0.0f, 0, 3, false}, false}, {{light, 0.0f, 1, 0, false}, true},
                              {{light, 0.0f, 1, 0, true}, false}};
    for (const LocalCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.mSetting.mCone == 0.0f ? "point" : "spot") << ", map type "
                                        << c.mSetting.mMapType << ", PCF " << c.mSetting.mPcf
                                        << (c.mScenePassSlot ? ", scene-pass slot 0" : "")
                                        << (c.mSetting.mManaged ? ", managed" : ""));
        beginSceneFrame();
        LocalShadow local;
        makeLocal(local, c.mSetting);
        uShadow* shadow = local.get();
        ASSERT_NE(shadow->mpDepthMap, nullptr);
        clearLightMask();
        if (c.mScenePassSlot) {
            shadow->applyToScenePass(mDraw, 0);
        } else {
            shadow->applyToLightPass(mDraw, true, true);
        }
        drawFloor(kPictureReceiverTechnique);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the receiver program is found";
        expectLocalFootprints(executeAndReadLightMask(), &c.mSetting, 1);
    }
}

// Two shadows on one floor, spot or point, as the scene hands a model the
// shadows of one group (its first and second scene-pass slots: 0 and 1,
// or 2 and 3; or the first alone), ordered by kind: each light's footprint
// of the box's top is unlit, the floor outside both lit, each shadow with
// its own filter and management.
TEST_F(UnmappedLocalShadowPictureTest, TwoShadowsOfOneGroupLeaveBothFootprintsUnlit) {
    makeScene(kPictureSceneLightMask);
    struct PairCase {
        u32 mFirstSlot;
        u32 mCount;
        LocalSetting mSettings[2];
    };
    const KxVector3 left{-30.0f, 100.0f, 0.0f, 0.0f}, right{30.0f, 100.0f, 0.0f, 0.0f};
    const PairCase cases[] = {
        {0, 2, {{left, 90.0f, 0, 1, false}, {right, 90.0f, 0, 2, false}}},
        {0, 2, {{left, 90.0f, 1, 0, false}, {right, 90.0f, 0, 0, true}}},
        {2, 1, {{left, 90.0f, 0, 1, false}, {}}},
        {2, 2, {{left, 90.0f, 0, 3, true}, {right, 90.0f, 1, 0, false}}},
        {0, 2, {{left, 90.0f, 0, 0, false}, {right, 0.0f, 0, 3, true}}},
        {2, 2, {{left, 0.0f, 1, 0, false}, {right, 0.0f, 0, 1, false}}},
        {2, 1, {{left, 0.0f, 0, 2, true}, {}}},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "slots from " << c.mFirstSlot << ", " << c.mCount << " shadows, map types "
                                        << c.mSettings[0].mMapType << " " << c.mSettings[1].mMapType);
        beginSceneFrame();
        LocalShadow locals[2];
        uShadow* shadows[2] = {};
        for (u32 i = 0; i < c.mCount; ++i) {
            makeLocal(locals[i], c.mSettings[i]);
            shadows[i] = locals[i].get();
            ASSERT_NE(shadows[i]->mpDepthMap, nullptr);
        }
        clearLightMask();
        for (u32 i = 0; i < c.mCount; ++i) shadows[i]->applyToScenePass(mDraw, c.mFirstSlot + i);
        drawFloor(kPictureReceiverTechnique);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the receiver program is found";
        for (u32 i = 0; i < c.mCount; ++i) shadows[i]->clearScenePassSlot(mDraw, c.mFirstSlot + i);
        expectLocalFootprints(executeAndReadLightMask(), c.mSettings, c.mCount);
    }
}

// Shadows whose options differ in the scene pass's slots, which no program
// of fixed options serves, are drawn by the general receiver, each slot's
// shadow by its own kind, filter and cascades: a group's footprints are
// unlit together; with both groups group 0's go into the mask's red and
// group 1's into its green. Slots of a fixed-options program keep it.
TEST_F(UnmappedLocalShadowPictureTest, MixedShadowsInTheScenePassSlotsAreDrawnByTheGeneralReceiver) {
    makeScene(kPictureSceneLightMask);
    // A sun (mCone < 0, its case and its direction) or a local shadow.
    struct MixedShadow {
        u32 mSlot;
        LocalSetting mLocal;
        ReceiverCase mSun = {};
        KxVector3 mTowardsSun = {};
    };
    struct MixedCase {
        const char* mName;
        bool mGeneral;
        u32 mCount;
        MixedShadow mShadows[3];
    };
    const KxVector3 left{-30.0f, 100.0f, 0.0f, 0.0f}, right{30.0f, 100.0f, 0.0f, 0.0f};
    const KxVector3 sunA{0.3f, 0.9f, 0.3f, 0.0f}, sunB{-0.35f, 0.9f, -0.1f, 0.0f};
    const LocalSetting sun{{}, -1.0f, 0, 0, false};
    const MixedCase cases[] = {
        {"light-space pair of differing cascades and filters",
         true,
         2,
         {{0, sun, {false, 0, 1, 2}, sunA}, {1, sun, {true, 0, 2, 2}, sunB}}},
        {"spot before a light-space shadow in group 1",
         true,
         2,
         {{2, {left, 90.0f, 0, 1, false}}, {3, sun, {true, 0, 0, 2, false, true}, sunA}}},
        {"light-space PCF in group 0, variance spot in group 1",
         true,
         2,
         {{0, sun, {false, 0, 1, 2}, sunA}, {2, {right, 90.0f, 1, 0, true}}}},
        {"spot and point pair beside group 1's spot",
         true,
         3,
         {{0, {left, 90.0f, 0, 1, false}}, {1, {right, 0.0f, 0, 3, true}}, {2, {right, 90.0f, 1, 0, false}}}},
        {"one group's light-space shadow with a spot: a fixed-options program",
         false,
         2,
         {{0, sun, {true, 1, 0, 3}, sunB}, {1, {left, 90.0f, 0, 2, false}}}},
    };
    for (const MixedCase& c : cases) {
        SCOPED_TRACE(c.mName);
        beginSceneFrame();
        Sun suns[3];
        LocalShadow locals[3];
        uShadow* shadows[3] = {};
        for (u32 i = 0; i < c.mCount; ++i) {
            const MixedShadow& m = c.mShadows[i];
            if (m.mLocal.mCone < 0.0f) {
                setUpSun(suns[i], m.mSun, m.mTowardsSun);
                suns[i].mShadowGroup = m.mSlot / 2;
                if (suns[i].mpDepthMap != nullptr) suns[i].renderShadowMap(mDraw);
                shadows[i] = &suns[i];
            } else {
                makeLocal(locals[i], m.mLocal);
                shadows[i] = locals[i].get();
            }
            ASSERT_NE(shadows[i]->mpDepthMap, nullptr);
        }
        clearLightMask();
        for (u32 i = 0; i < c.mCount; ++i) shadows[i]->applyToScenePass(mDraw, c.mShadows[i].mSlot);
        const u32 first = nShadowReceiverSlots::sceneHandle(0, nShadowReceiverSlots::SCENE_OPTIONS);
        EXPECT_EQ(mDraw.getSlot(first).mpValue == mDraw.getDefault(nShadowShader::kGeneralReceiverVariant),
                  c.mGeneral)
            << "the general receiver serves only what no fixed-options program does";
        drawFloor(kPictureReceiverTechnique);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the receiver program is found";
        // Cleared down to the first, which a fixed-options program serves
        // alone, the slot gets its own option back.
        for (u32 i = c.mCount; i-- > 1;) shadows[i]->clearScenePassSlot(mDraw, c.mShadows[i].mSlot);
        u32 options[8] = {};
        shadows[0]->getShaderOptions(options);
        const u32 own = nShadowReceiverSlots::sceneHandle(c.mShadows[0].mSlot, nShadowReceiverSlots::SCENE_OPTIONS);
        EXPECT_EQ(mDraw.getSlot(own).mpValue, mDraw.getDefault(options[2])) << "a lone shadow's own option";
        shadows[0]->clearScenePassSlot(mDraw, c.mShadows[0].mSlot);
        const uLightSpaceShadow::Camera camera = uLightSpaceShadow::cameraOf(mDraw);
        SunFootprint footprints[3];
        bool groups[2] = {};
        for (u32 i = 0; i < c.mCount; ++i) {
            if (c.mShadows[i].mLocal.mCone < 0.0f) footprints[i] = footprintOf(suns[i], camera);
            groups[c.mShadows[i].mSlot / 2] = true;
        }
        // With both groups each group's own channel, else all in red.
        u32 channels[3] = {};
        for (u32 i = 0; i < c.mCount; ++i) channels[i] = groups[0] && groups[1] ? c.mShadows[i].mSlot / 2 : 0;
        expectChannelFootprints(executeAndReadLightMask(), channels, c.mCount,
                                [&](u32 i, const KxVector3& p, f32 depth) {
                                    const MixedShadow& m = c.mShadows[i];
                                    u32 cascade = 0;
                                    return m.mLocal.mCone < 0.0f
                                               ? footprintSide(footprints[i], p, depth, m.mSun.mReach, cascade)
                                               : localSide(m.mLocal, p);
                                });
    }
}

// A range-limited spot shadow whose box ends at the middle of its
// footprint (x below the cut lies outside) is drawn by the general
// receiver: shadow inside the box, none outside, alone or beside a spot of
// its options in the other group, which a fixed-options program would
// otherwise serve.
TEST_F(UnmappedLocalShadowPictureTest, ARangeLimitedShadowInAScenePassSlotCastsOnlyInsideItsBox) {
    makeScene(kPictureSceneLightMask);
    const KxVector3 left{-30.0f, 100.0f, 0.0f, 0.0f}, right{30.0f, 100.0f, 0.0f, 0.0f};
    const LocalSetting clipped{left, 90.0f, 0, 1, false}, beside{right, 90.0f, 0, 1, false};
    // The footprint's middle on the floor, where the box begins.
    const f32 cut = left.x - left.x * left.y / (left.y - kPictureBoxTop);
    constexpr f32 kRangeCutMargin = 1.5f;
    const struct {
        const char* mName;
        u32 mClippedSlot;
        bool mBeside;
    } cases[] = {{"alone in slot 0", 0, false}, {"in slot 2 beside a spot in slot 0", 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        beginSceneFrame();
        LocalShadow locals[2];
        makeLocal(locals[0], clipped);
        if (c.mBeside) makeLocal(locals[1], beside);
        uShadow* shadow = locals[0].get();
        ASSERT_NE(shadow->mpDepthMap, nullptr);
        KxOBB box{KxMatrix44::identity(), {200.0f, 400.0f, 400.0f, 0.0f}};
        box.coord.m[3][0] = cut + 200.0f;
        shadow->setRangeOBB(box);
        shadow->LimitRangeEnable = true;
        clearLightMask();
        shadow->applyToScenePass(mDraw, c.mClippedSlot);
        if (c.mBeside) locals[1].get()->applyToScenePass(mDraw, 0);
        const u32 first = nShadowReceiverSlots::sceneHandle(c.mClippedSlot, nShadowReceiverSlots::SCENE_OPTIONS);
        EXPECT_EQ(mDraw.getSlot(first).mpValue, mDraw.getDefault(nShadowShader::kGeneralReceiverVariant));
        drawFloor(kPictureReceiverTechnique);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the receiver program is found";
        shadow->clearScenePassSlot(mDraw, c.mClippedSlot);
        if (c.mBeside) locals[1].get()->clearScenePassSlot(mDraw, 0);
        const u32 channels[2] = {c.mBeside ? 1u : 0u, 0};
        const LocalSetting settings[2] = {clipped, beside};
        expectChannelFootprints(executeAndReadLightMask(), channels, c.mBeside ? 2 : 1,
                                [&](u32 i, const KxVector3& p, f32) {
                                    if (i == 0 && p.x < cut + kRangeCutMargin)
                                        return p.x < cut - kRangeCutMargin ? 1 : 0;
                                    return localSide(settings[i], p);
                                });
    }
}

// A spot or point shadow in each group's first slot (0 and 2), of one
// setting: group 0's footprint in the mask's red, group 1's in its green.
TEST_F(UnmappedLocalShadowPictureTest, ShadowsOfBothGroupsGoIntoTheirGroupsChannels) {
    makeScene(kPictureSceneLightMask);
    const KxVector3 left{-30.0f, 100.0f, 0.0f, 0.0f}, right{30.0f, 100.0f, 0.0f, 0.0f};
    // The spot's cone, or 0 for a point shadow; map type, PCF, managed.
    const LocalSetting kinds[] = {{left, 90.0f, 0, 1, false}, {left, 90.0f, 1, 0, true},
                                  {left, 0.0f, 0, 3, false},  {left, 0.0f, 1, 0, true}};
    for (const LocalSetting& kind : kinds) {
        SCOPED_TRACE(testing::Message() << (kind.mCone == 0.0f ? "point" : "spot") << ", map type " << kind.mMapType
                                        << ", PCF " << kind.mPcf << (kind.mManaged ? ", managed" : ""));
        LocalSetting settings[2] = {kind, kind};
        settings[1].mLight = right;
        beginSceneFrame();
        LocalShadow locals[2];
        for (u32 i = 0; i < 2; ++i) {
            makeLocal(locals[i], settings[i]);
            ASSERT_NE(locals[i].get()->mpDepthMap, nullptr);
        }
        clearLightMask();
        for (u32 i = 0; i < 2; ++i) locals[i].get()->applyToScenePass(mDraw, 2 * i);
        drawFloor(kPictureReceiverTechnique);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the receiver program is found";
        for (u32 i = 0; i < 2; ++i) locals[i].get()->clearScenePassSlot(mDraw, 2 * i);
        const std::vector<u8> picture = executeAndReadLightMask();
        for (u32 group = 0; group < 2; ++group) expectLocalFootprints(picture, &settings[group], 1, group);
    }
}

TEST_F(ShadowMapPictureTest, APointAtlasHoldsSixFacesAndMarginsCopiedFromTheirNeighbours) {
    uPictureSceneShadow<uPointShadow> point;
    point.mShadowMapType = 0;
    point.mLightPos = KxVector3{0.0f, 60.0f, 0.0f, 0.0f};
    point.mShadowViewDistance = 300.0f;
    point.NearClipDistance = 1.0f;
    point.setMapSize(32);
    point.mInitialised = true;
    point.createResources();
    ASSERT_NE(point.mpDepthMap, nullptr);
    point.renderShadowMap(mDraw);
    execute();
    const std::vector<f32> atlas = readDepths(point.mpDepthMap);
    KxMatrix44 projection;
    point.computeFaceProjection(projection);
    u32 compared = 0;
    for (u32 face = 0; face < 6; ++face) {
        KxMatrix44 view;
        point.computeFaceView(face, view);
        compared += expectFace(atlas, 96, uPointShadow::faceViewport(face, 32), view, projection, point.mLightPos, 300.0f);
    }
    EXPECT_GT(compared, 1000u);
    // Margins are texel copies: face 2's left strip from face 1's top edge
    // (transposed), its bottom strip from face 4's top edge (direct).
    auto at = [&](u32 x, u32 y) { return atlas[size_t(y) * 96 + x]; };
    for (u32 a = 0; a < 8; ++a) {
        for (u32 b = 0; b < 16; ++b) {
            EXPECT_EQ(at(64 + a, 8 + b), at(40 + b, 15 - a)) << "left " << a << " " << b;
            EXPECT_EQ(at(72 + b, 24 + a), at(40 + b, 40 + a)) << "bottom " << a << " " << b;
        }
    }
}

}  // namespace

namespace {

// Casters drawn as a unit draws them: with the shadow's rasterizer state,
// whose scissor holds them to the pass's footprint.
class uPictureStableShadow : public uPictureSceneShadow<uStableShadow> {
public:
    void stableShadowHook(cDraw& draw, const void* data) override {
        draw.setRasterizerState(getRasterizerState(0));
        uPictureSceneShadow<uStableShadow>::stableShadowHook(draw, data);
    }
};

// The stable kind's three cascades of the box on the floor: each tile of
// the map holds, texel by texel, the light box's device depth inside the
// scissor of its cascade's footprint (with its margin) and the cleared 1
// outside it; in the scene pass the floor drawn with the receivers reads
// unlit in the box's footprint and lit elsewhere, each pixel by the
// cascade its view depth picks.
// Cascade atlases are cascades x map size high: beyond the device's side
// none is made and the shadow draws nothing; a cascade mode of 0 makes one
// tile. A cascade atlas has one level; one variance map has its mip chain.
TEST_F(ShadowMapPictureTest, AStableAtlasIsAsHighAsItsCascadesWithinTheDeviceLimit) {
    const struct {
        bool cascades;
        u32 mode, height, mapType, levels;
    } cases[] = {{true, 3, 1536, 0, 1}, {true, 2, 1024, 0, 1}, {false, 3, 512, 0, 1}, {true, 0, 512, 0, 1},
                 {true, 8, 4096, 0, 1}, {true, 3, 1536, 1, 1},  {false, 3, 512, 1, 7},  {true, 33, 0, 0, 0},
                 {true, 0xFFFFFFFFu, 0, 0, 0}};
    for (const auto& c : cases) {
        uStableShadow shadow;
        shadow.mShadowMapType = c.mapType;
        shadow.mCascadeEnable = c.cascades;
        shadow.mCascadeMode = c.mode;
        shadow.setMapSize(512);
        shadow.mInitialised = true;
        shadow.createResources();
        if (c.height == 0) {
            EXPECT_EQ(shadow.mpDepthMap, nullptr) << c.mode;
            continue;
        }
        ASSERT_NE(shadow.mpDepthMap, nullptr) << c.mode;
        EXPECT_EQ(shadow.mpDepthMap->getHeight(), c.height) << c.mode;
        EXPECT_EQ(shadow.mpDepthMap->getLevelCount(), c.levels) << c.mode << " map type " << c.mapType;
        shadow.releaseResources();
    }
}

TEST_F(ShadowReceiverPictureTest, AStableThreeCascadeShadowHoldsEachFootprintAndLeavesTheBoxsShadowUnlit) {
    makeScene(kPictureSceneLightMask);
    auto setUpStable = [](uPictureStableShadow& sun, u32 mapSize, bool floorCasts) {
        sun.mFloorCasts = floorCasts;
        sun.mLightDir = KxVector3{0.3f, 0.9f, 0.3f, 0.0f}.normalized();
        sun.mShadowViewDistance = 150.0f;
        sun.mBackforwardViewDistance = 100.0f;
        // All three cascades reach the floor in view.
        sun.mCascadeSplitCustomizeEnable = true;
        sun.mThreshold0 = 0.45f;
        sun.mThreshold1 = 0.7f;
        sun.setMapSize(mapSize);
        sun.mInitialised = true;
        sun.createResources();
    };
    // The map, with the floor casting so that every tile texel has a depth.
    beginSceneFrame();
    constexpr u32 kMapSide = 128;
    uPictureStableShadow mapped;
    setUpStable(mapped, kMapSide, true);
    ASSERT_NE(mapped.mpDepthMap, nullptr);
    ASSERT_EQ(mapped.mpDepthMap->getHeight(), 3 * kMapSide);
    mapped.renderShadowMap(mDraw);
    const uStableShadow::Camera camera = uLightSpaceShadow::cameraOf(mDraw);
    execute();
    const std::vector<f32> depths = readDepths(mapped.mpDepthMap);
    u32 clippedTexels = 0;
    for (u32 i = 0; i < 3; ++i) {
        const uStableShadow::Cascade cascade = mapped.fitCascade(camera, i, 3);
        const KxMatrix44 light = cascade.mView * cascade.mProjection;
        const KxMatrix44 inverse = kxInverseOrIdentity(light);
        const cDraw::Rect tile{0, s32(kMapSide * i), s32(kMapSide), s32(kMapSide * (i + 1))};
        const cDraw::Rect scissor = mapped.footprintScissor(cascade.mProjection, cascade.mCorners, tile);
        // The casters clip against the tightened box: the floor in the
        // scissor's margin beyond it leaves no depth either.
        KxMatrix44 tightened;
        uStableShadow::tightenProjection(cascade.mProjection, cascade.mCorners, tightened);
        const f32 texelScale[2] = {tightened.m[0][0] / cascade.mProjection.m[0][0],
                                   tightened.m[1][1] / cascade.mProjection.m[1][1]};
        u32 drawn = 0, cleared = 0, clipped = 0;
        for (s32 y = tile.mTop; y < tile.mBottom; ++y) {
            for (s32 x = tile.mLeft; x < tile.mRight; ++x) {
                const f32 value = depths[size_t(y) * kMapSide + x];
                if (x < scissor.mLeft || x >= scissor.mRight || y < scissor.mTop || y >= scissor.mBottom) {
                    EXPECT_EQ(value, 1.0f) << "cascade " << i << " outside its footprint " << x << ", " << y;
                    ++cleared;
                    continue;
                }
                const f32 nx = (f32(x - tile.mLeft) + 0.5f) / f32(kMapSide) * 2.0f - 1.0f;
                const f32 ny = 1.0f - (f32(y - tile.mTop) + 0.5f) / f32(kMapSide) * 2.0f;
                // The texel centre in the tightened box's device space, and
                // a texel of it there.
                const f32 tx = (nx - cascade.mProjection.m[3][0]) * texelScale[0] + tightened.m[3][0];
                const f32 ty = (ny - cascade.mProjection.m[3][1]) * texelScale[1] + tightened.m[3][1];
                const f32 reach[2] = {2.0f * texelScale[0] / f32(kMapSide), 2.0f * texelScale[1] / f32(kMapSide)};
                if (std::fabs(tx) > 1.0f + reach[0] || std::fabs(ty) > 1.0f + reach[1]) {
                    EXPECT_EQ(value, 1.0f) << "cascade " << i << " beyond its clip planes " << x << ", " << y;
                    ++clipped;
                    continue;
                }
                if (std::fabs(tx) > 1.0f - reach[0] || std::fabs(ty) > 1.0f - reach[1]) continue;
                KxVector3 hit{};
                bool nearEdge = false;
                const bool found = pictureSceneHit(pictureUnproject(inverse, nx, ny, -1.0f),
                                                   pictureUnproject(inverse, nx, ny, 2.0f), 3.0f, hit, nearEdge);
                if (nearEdge) continue;
                const f32 expected = found ? std::clamp(pictureDeviceDepth(light, hit), 0.0f, 1.0f) : 1.0f;
                if (expected > 0.999f) continue;
                EXPECT_NEAR(value, expected, 2e-3f) << "cascade " << i << " at " << x << ", " << y;
                ++drawn;
            }
        }
        EXPECT_GT(drawn, 500u) << "cascade " << i;
        EXPECT_GT(cleared, 0u) << "cascade " << i << "'s footprint covers only some of its tile";
        clippedTexels += clipped;
    }
    EXPECT_GT(clippedTexels, 0u) << "the clip planes lie inside the scissors' margins";

    // The receivers, with only the box casting.
    beginSceneFrame();
    uPictureStableShadow sun;
    setUpStable(sun, kPictureReceiverMapSize, false);
    ASSERT_NE(sun.mpDepthMap, nullptr);
    sun.renderShadowMap(mDraw);
    drawReceivingFloor(sun);
    f32 ends[3];
    KxMatrix44 lights[3];
    for (u32 i = 0; i < 3; ++i) {
        const uStableShadow::Cascade cascade = sun.fitCascade(camera, i, 3);
        ends[i] = cascade.mEnd;
        lights[i] = cascade.mView * cascade.mProjection;
    }
    expectCascadeFootprint(executeAndReadLightMask(), 3, ends, lights, ends[2], false, 2);
}

}  // namespace


namespace {

// The projection shadows' pictures: a texture of four quadrants thrown on
// the floor, whose depth comes from the g-buffer pass of a deferred scene,
// into scene target 6 holding kHeld.
class ProjectionShadowPictureTest : public ShadowReceiverPictureTest {
protected:
    static constexpr u32 kQuadrants[4] = {0xFF2080F0, 0x20F04010, 0x80102060, 0x40C0C0C0};
    static constexpr f32 kHeld[4] = {0.25f, 0.5f, 0.75f, 0.375f};

    void SetUp() override {
        ShadowReceiverPictureTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        makeScene(kPictureSceneLightMask | kPictureSceneReadableDepth | kPictureSceneDeferred);
        ASSERT_NE(mpTargets->mpDepthStencilRO, nullptr);
        mTexture.emplace();
        ASSERT_TRUE(PrimitivePictureTest::loadTexture(*mTexture, kQuadrants));
    }
    void TearDown() override {
        // The texture goes before the device does.
        mTexture.reset();
        ShadowReceiverPictureTest::TearDown();
    }
    // The shadow drawn with the texture over the held floor; its constants
    // into `words`, the read-back mask returned.
    std::vector<u8> drawOverHeldFloor(uProjectionTexture& shadow, f32 (&words)[uProjectionTexture::CONSTANT_WORDS]) {
        beginSceneFrame();
        drawFloorDepthAndHold(kHeld);
        shadow.mpTexture = &*mTexture;
        // The flag is the projector's draw's alone.
        mDraw.setContextFlags(mDraw.getContextFlags() & ~cDraw::CTX_NO_SHADER);
        shadow.draw(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the projection program is found";
        shadow.buildConstants(words);
        shadow.mpTexture = nullptr;
        std::vector<u8> picture = executeAndReadLightMask();
        EXPECT_EQ(picture.size(), size_t(kPictureReceiverSize) * kPictureReceiverSize * 4);
        return picture;
    }
    // Calls `visit(x, y, u, v)` for the floor pixels in view with the
    // projector's texture coordinate (u, v) there.
    template <class Visit>
    void forProjectedFloor(const f32 (&words)[uProjectionTexture::CONSTANT_WORDS], Visit visit) const {
        for (u32 y = 0; y < kPictureReceiverSize; ++y) {
            for (u32 x = 0; x < kPictureReceiverSize; ++x) {
                KxVector3 p;
                if (!floorPointAt(x, y, p)) continue;
                f32 h[4];
                for (u32 j = 0; j < 4; ++j) h[j] = p.x * words[4 + j] + p.y * words[8 + j] + p.z * words[12 + j] + words[16 + j];
                visit(x, y, h[0] / h[3], h[1] / h[3]);
            }
        }
    }
    // forProjectedFloor away from the square's edges and the quadrants'
    // (pixels there may read either side), with whether (u, v) lies inside
    // the square.
    template <class Visit>
    void forProjectedSquare(const f32 (&words)[uProjectionTexture::CONSTANT_WORDS], Visit visit) const {
        forProjectedFloor(words, [&](u32 x, u32 y, f32 u, f32 v) {
            const f32 edge = std::fmin(std::fmin(std::fabs(u), std::fabs(u - 1.0f)),
                                       std::fmin(std::fabs(v), std::fabs(v - 1.0f)));
            if (edge < 0.03f || std::fabs(u - 0.5f) < 0.03f || std::fabs(v - 0.5f) < 0.03f) return;
            visit(x, y, u, v, u > 0.0f && u < 1.0f && v > 0.0f && v < 1.0f);
        });
    }
    // Pixel (x, y) reads, in each channel the group writes, the larger of
    // the held value and the projected texel at (u, v) (its channel shader's
    // channel, or the texel itself), the held value elsewhere or outside
    // the texture (`inside` false).
    static void expectBlend(const std::vector<u8>& picture, u32 x, u32 y, f32 u, f32 v, bool inside, u32 group,
                            u32 channel) {
        const u8 mask = uProjectionShadow::blendKeyOf(group).mWriteMask[0];
        const u32 colour = kQuadrants[(v < 0.5f ? 0 : 2) + (u < 0.5f ? 0 : 1)];
        for (u32 k = 0; k < 4; ++k) {
            const f32 texel = f32((colour >> (8 * (channel < 3 ? channel : k))) & 0xFF) / 255.0f;
            const f32 expected = inside && (mask >> k & 1) != 0 ? std::fmax(kHeld[k], texel) : kHeld[k];
            EXPECT_NEAR(f32(picture[(size_t(y) * kPictureReceiverSize + x) * 4 + k]) / 255.0f, expected, 2.0f / 255.0f)
                << x << ", " << y << " channel " << k << (inside ? " inside" : " outside");
        }
    }

    std::optional<rTexture> mTexture;
};

// A projection shadow thrown straight down on the whole floor: scene
// target 6, read back, holds in the channels its shadow group writes the
// larger of what the target held and the projected texel, and what it held
// in the others; group 0 writes nothing.
TEST_F(ProjectionShadowPictureTest, AProjectionShadowKeepsTheLargerOfTheTargetAndTheProjectedTexel) {
    const struct {
        u32 group, channel;
    } cases[] = {{3, 3}, {1, 0}, {2, 2}, {3, 1}, {0, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "group " << c.group << ", channel " << c.channel);
        uProjectionShadow shadow;
        shadow.mShadowGroup = c.group;
        shadow.mChannel = c.channel;
        shadow.setCameraPos(KxVector3{0.0f, 200.0f, 0.0f, 0.0f});
        shadow.setCameraDir(KxVector3{0.0f, -1.0f, 0.0f, 0.0f});
        shadow.setUpVector(KxVector3{0.0f, 0.0f, -1.0f, 0.0f});
        shadow.mWidth = shadow.mHeight = 2.0f * kPictureFloorHalf;
        shadow.mNear = 10.0f;
        shadow.mFar = 400.0f;
        shadow.mFadeInEnd = 10.0f;
        shadow.mFadeOutStart = 400.0f;
        f32 words[uProjectionTexture::CONSTANT_WORDS];
        const std::vector<u8> picture = drawOverHeldFloor(shadow, words);
        if (HasFailure()) return;
        u32 compared = 0;
        forProjectedFloor(words, [&](u32 x, u32 y, f32 u, f32 v) {
            // Pixels near a quadrant's edge may read either side.
            if (std::fabs(u - 0.5f) < 0.025f || std::fabs(v - 0.5f) < 0.025f) return;
            expectBlend(picture, x, y, u, v, true, c.group, c.channel);
            ++compared;
        });
        EXPECT_GT(compared, 4000u);
    }
}

// A narrow perspective projector in front of the camera draws its frustum's
// volume rather than the whole viewport: floor pixels outside its square
// keep what scene target 6 held, those inside get the channel blend. The
// wide projector above reaches behind the camera, so it takes the viewport.
TEST_F(ProjectionShadowPictureTest, ANarrowProjectionShadowDrawsItsFrustumAndLeavesThePixelsOutsideIt) {
    const struct {
        u32 group, channel;
    } cases[] = {{3, 3}, {1, 0}, {2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "group " << c.group << ", channel " << c.channel);
        uProjectionShadow shadow;
        shadow.mShadowGroup = c.group;
        shadow.mChannel = c.channel;
        shadow.mProjectionMode = 1;
        shadow.mFov = 30.0f;
        shadow.setCameraPos(KxVector3{10.0f, 100.0f, -20.0f, 0.0f});
        shadow.setCameraDir(KxVector3{0.0f, -1.0f, 0.0f, 0.0f});
        shadow.setUpVector(KxVector3{0.0f, 0.0f, -1.0f, 0.0f});
        // The volume ends just below the floor: drawn elsewhere on the
        // screen, it would miss the floor's pixels inside the square.
        shadow.mNear = 10.0f;
        shadow.mFar = 102.0f;
        shadow.mFadeInEnd = 10.0f;
        shadow.mFadeOutStart = 102.0f;
        beginSceneFrame();
        f32 hull[8][2];
        ASSERT_TRUE(shadow.projectHull(mDraw, hull)) << "every corner lies before the camera";
        uProjectionShadow wide;
        wide.setCameraPos(KxVector3{0.0f, 200.0f, 0.0f, 0.0f});
        wide.setCameraDir(KxVector3{0.0f, -1.0f, 0.0f, 0.0f});
        wide.setUpVector(KxVector3{0.0f, 0.0f, -1.0f, 0.0f});
        wide.mWidth = wide.mHeight = 2.0f * kPictureFloorHalf;
        wide.mFar = 400.0f;
        EXPECT_FALSE(wide.projectHull(mDraw, hull));
        f32 words[uProjectionTexture::CONSTANT_WORDS];
        const std::vector<u8> picture = drawOverHeldFloor(shadow, words);
        if (HasFailure()) return;
        u32 inside = 0, outside = 0;
        forProjectedSquare(words, [&](u32 x, u32 y, f32 u, f32 v, bool in) {
            expectBlend(picture, x, y, u, v, in, c.group, c.channel);
            (in ? inside : outside) += 1;
        });
        EXPECT_GT(inside, 300u);
        EXPECT_GT(outside, 3000u);
    }
}

// The colour projection of a plain projector, recorded into the held target
// in place of its usual pass: floor pixels inside the projected square take
// the 2 x 2 checker's colour at the place T = view-projection x B gives them,
// alpha-blended over what the target held; pixels outside keep the floor's
// colour. The orthographic one reaches behind the camera's near plane and
// takes the whole viewport, the narrow perspective one its frustum's volume.
TEST_F(ProjectionShadowPictureTest, AProjectorThrowsTheCheckerOnTheFloorWithinItsSquareOnly) {
    const struct {
        bool perspective;
        KxVector3 position;
        f32 far;
        bool hull;
    } cases[] = {{false, {0.0f, 200.0f, 40.0f, 0.0f}, 400.0f, false}, {true, {10.0f, 100.0f, -20.0f, 0.0f}, 102.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.perspective ? "perspective" : "orthographic");
        uProjectionTexture projector;
        projector.setDrawPass(kPictureReceiverTarget);
        projector.mProjectionMode = c.perspective ? 1 : 0;
        projector.mFov = 30.0f;
        projector.mWidth = projector.mHeight = kPictureFloorHalf;
        projector.setCameraPos(c.position);
        projector.setCameraDir(KxVector3{0.0f, -1.0f, 0.0f, 0.0f});
        projector.setUpVector(KxVector3{0.0f, 0.0f, -1.0f, 0.0f});
        projector.mNear = projector.mFadeInEnd = 10.0f;
        projector.mFar = projector.mFadeOutStart = c.far;
        beginSceneFrame();
        f32 hull[8][2];
        EXPECT_EQ(projector.projectHull(mDraw, hull), c.hull);
        f32 words[uProjectionTexture::CONSTANT_WORDS];
        const std::vector<u8> picture = drawOverHeldFloor(projector, words);
        if (HasFailure()) return;
        u32 inside = 0, outside = 0;
        forProjectedSquare(words, [&](u32 x, u32 y, f32 u, f32 v, bool in) {
            const u32 colour = kQuadrants[(v < 0.5f ? 0 : 2) + (u < 0.5f ? 0 : 1)];
            const f32 alpha = f32(colour >> 24) / 255.0f;
            for (u32 k = 0; k < 3; ++k) {
                const f32 texel = f32((colour >> (8 * k)) & 0xFF) / 255.0f;
                const f32 expected = in ? texel * alpha + kHeld[k] * (1.0f - alpha) : kHeld[k];
                EXPECT_NEAR(f32(picture[(size_t(y) * kPictureReceiverSize + x) * 4 + k]) / 255.0f, expected, 2.0f / 255.0f)
                    << x << ", " << y << " channel " << k << (in ? " inside" : " outside");
            }
            (in ? inside : outside) += 1;
        });
        EXPECT_GT(inside, 300u);
        EXPECT_GT(outside, 1000u);
    }
}

}  // namespace

namespace {

// The uniform shadow's box around the camera's target, received on the
// floor in the scene pass through the light pass's slots: unlit in the
// box's footprint, lit elsewhere, with a depth map's PCF kinds and a
// variance map.
TEST_F(ShadowReceiverPictureTest, AUniformShadowLeavesTheBoxsFootprintUnlitInTheScenePass) {
    makeScene(kPictureSceneLightMask);
    const struct {
        u32 mapType, pcf;
        s32 reach;
    } cases[] = {{0, 0, 2}, {0, 1, 2}, {0, 2, 2}, {1, 0, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "map type " << c.mapType << ", PCF " << c.pcf);
        beginSceneFrame();
        uPictureSceneShadow<uUniformShadow> sun;
        sun.mFloorCasts = false;
        sun.mLightDir = KxVector3{0.3f, 0.9f, 0.3f, 0.0f}.normalized();
        setUpDirectional(sun, c.mapType, c.pcf);
        ASSERT_NE(sun.mpDepthMap, nullptr);
        sun.renderShadowMap(mDraw);
        drawReceivingFloor(sun);
        const uUniformShadow::LightBox box = sun.computeLightBox(uUniformShadow::targetOf(mDraw));
        ASSERT_TRUE(box.mValid);
        const f32 depth = sun.getBoxDepth();
        const f32 ends[3] = {depth, depth, depth};
        const KxMatrix44 lights[3] = {box.mView * box.mProjection, box.mView * box.mProjection,
                                      box.mView * box.mProjection};
        expectCascadeFootprint(executeAndReadLightMask(), 1, ends, lights, depth, false, c.reach);
    }
}

}  // namespace

namespace {

// Stable shadows (one map, two cascades or three) and uniform shadows
// handed over through the scene pass's slots, served by a program of fixed
// options: alone in shadow group 1's first slot, beside a far spot shadow
// (its share 1) in its group's second slot, two of one setting in a
// group's two slots (the union of their footprints unlit), or one in each
// group's first slot (group 0's footprint in the mask's red, group 1's in
// its green); a stable pair of different cascade counts goes to the
// general receiver, which reads each from its block.
TEST_F(ShadowReceiverPictureTest, StableAndUniformShadowsLeaveTheirFootprintsThroughTheScenePassSlots) {
    makeScene(kPictureSceneLightMask);
    enum : u32 { kSlotsAlone, kSlotsBesideSpot, kSlotsSameGroup, kSlotsBothGroups, kSlotsMixedCascades };
    const struct {
        bool uniform;
        u32 cascades, mapType, pcf;
        s32 reach;
        u32 firstSlot, pairing;
    } cases[] = {{false, 1, 0, 1, 2, 2, kSlotsAlone},         {true, 1, 1, 0, 3, 2, kSlotsAlone},
                 {true, 1, 0, 2, 2, 0, kSlotsAlone},          {false, 2, 0, 1, 2, 0, kSlotsAlone},
                 {false, 2, 1, 0, 3, 2, kSlotsAlone},         {false, 1, 0, 2, 2, 0, kSlotsBesideSpot},
                 {true, 1, 0, 0, 2, 2, kSlotsBesideSpot},     {false, 1, 1, 0, 3, 2, kSlotsBesideSpot},
                 {false, 2, 0, 2, 2, 2, kSlotsBesideSpot},    {true, 1, 0, 1, 2, 0, kSlotsSameGroup},
                 {false, 1, 0, 3, 2, 2, kSlotsSameGroup},     {true, 1, 1, 0, 3, 2, kSlotsSameGroup},
                 {false, 3, 0, 1, 2, 2, kSlotsSameGroup},     {false, 1, 0, 0, 2, 0, kSlotsBothGroups},
                 {true, 1, 0, 2, 2, 0, kSlotsBothGroups},     {false, 1, 1, 0, 3, 0, kSlotsBothGroups},
                 {false, 2, 0, 1, 2, 0, kSlotsBothGroups},    {false, 2, 0, 1, 2, 0, kSlotsMixedCascades}};
    const KxVector3 towards[2] = {KxVector3{0.3f, 0.9f, 0.3f, 0.0f}.normalized(),
                                  KxVector3{-0.35f, 0.9f, -0.1f, 0.0f}.normalized()};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.uniform ? "uniform" : "stable") << ", " << c.cascades
                                        << " cascades, map type " << c.mapType << ", PCF " << c.pcf << ", slot "
                                        << c.firstSlot << ", pairing " << c.pairing);
        beginSceneFrame();
        const u32 count = c.pairing == kSlotsAlone || c.pairing == kSlotsBesideSpot ? 1 : 2;
        const u32 slots[2] = {c.firstSlot, c.pairing == kSlotsBothGroups ? 2 : c.firstSlot + 1};
        // The mixed pair's second has one map.
        const u32 cascades[2] = {c.cascades, c.pairing == kSlotsMixedCascades ? 1 : c.cascades};
        uPictureSceneShadow<uStableShadow> stables[2];
        uPictureSceneShadow<uUniformShadow> uniforms[2];
        uShadow* shadows[2] = {};
        for (u32 i = 0; i < count; ++i) {
            uShadow& shadow = c.uniform ? static_cast<uShadow&>(uniforms[i]) : static_cast<uShadow&>(stables[i]);
            stables[i].mFloorCasts = uniforms[i].mFloorCasts = false;
            stables[i].mLightDir = uniforms[i].mLightDir = towards[i];
            setStableCascades(stables[i], cascades[i], false);
            shadow.mShadowGroup = slots[i] / 2;
            setUpDirectional(shadow, c.mapType, c.pcf);
            ASSERT_NE(shadow.mpDepthMap, nullptr);
            shadow.renderShadowMap(mDraw);
            shadows[i] = &shadow;
        }
        uPictureSceneShadow<uSpotShadow> spot;
        if (c.pairing == kSlotsBesideSpot) {
            renderFarSpot(spot);
            if (HasFatalFailure()) return;
        }
        clearLightMask();
        for (u32 i = 0; i < count; ++i) shadows[i]->applyToScenePass(mDraw, slots[i]);
        if (c.pairing == kSlotsBesideSpot) spot.applyToScenePass(mDraw, c.firstSlot + 1);
        const u32 first = nShadowReceiverSlots::sceneHandle(c.firstSlot, nShadowReceiverSlots::SCENE_OPTIONS);
        EXPECT_EQ(mDraw.getSlot(first).mpValue == mDraw.getDefault(nShadowShader::kGeneralReceiverVariant),
                  c.pairing == kSlotsMixedCascades)
            << "a program of fixed options serves the slots unless their options differ";
        drawFloor(kPictureReceiverTechnique);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the receiver program is found";
        if (c.pairing == kSlotsBesideSpot) spot.clearScenePassSlot(mDraw, c.firstSlot + 1);
        for (u32 i = 0; i < count; ++i) shadows[i]->clearScenePassSlot(mDraw, slots[i]);
        SunFootprint footprints[2];
        const uLightSpaceShadow::Camera camera = uLightSpaceShadow::cameraOf(mDraw);
        for (u32 i = 0; i < count; ++i) {
            SunFootprint& f = footprints[i];
            if (c.uniform) {
                const uUniformShadow::LightBox box = uniforms[i].computeLightBox(uUniformShadow::targetOf(mDraw));
                ASSERT_TRUE(box.mValid);
                f.mFar = uniforms[i].getBoxDepth();
                for (f32& end : f.mEnds) end = f.mFar;
                f.mLights[0] = box.mView * box.mProjection;
                continue;
            }
            f.mCascades = cascades[i];
            for (u32 k = 0; k < 3; ++k) {
                const uStableShadow::Cascade cascade =
                    stables[i].fitCascade(camera, std::min(k, cascades[i] - 1), cascades[i]);
                f.mEnds[k] = cascade.mEnd;
                f.mLights[k] = cascade.mView * cascade.mProjection;
            }
            f.mFar = f.mEnds[cascades[i] - 1];
        }
        const u32 channels[2] = {0, c.pairing == kSlotsBothGroups ? 1u : 0u};
        expectChannelFootprints(executeAndReadLightMask(), channels, count, [&](u32 i, const KxVector3& p, f32 depth) {
            u32 cascade = 0;
            return footprintSide(footprints[i], p, depth, c.reach, cascade);
        });
    }
}

}  // namespace

namespace {

// The stable kind's deferred shadow: one map, two cascades (hard or smooth
// borders) and three, resolved from the scene's depth into its group's
// channel (red for group 0, green for group 1) with the box's footprint
// unlit; the other channel keeps what the mask held, and with several
// shadows in the scene the channel keeps the larger shadow.
TEST_F(ShadowReceiverPictureTest, ADeferredStableShadowResolvesIntoItsGroupsChannel) {
    makeScene(kPictureSceneLightMask | kPictureSceneReadableDepth | kPictureSceneDeferred);
    ASSERT_NE(mpTargets->mpDepthStencilRO, nullptr);
    const struct {
        u32 cascades, mapType, pcf;
        s32 reach;
        bool smooth;
        u32 group;
        bool several;
    } cases[] = {{1, 0, 1, 2, false, 0, false}, {1, 1, 0, 3, false, 1, false}, {2, 0, 2, 2, false, 1, false},
                 {2, 0, 1, 2, true, 0, true},   {3, 0, 1, 2, false, 1, true},  {1, 0, 0, 2, false, 1, true}};
    constexpr f32 kHeld = 0.5f;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cascades << " cascades, map type " << c.mapType << ", PCF " << c.pcf
                                        << (c.smooth ? ", smooth" : "") << ", group " << c.group
                                        << (c.several ? ", several shadows" : ""));
        std::unique_ptr<sScene, PictureSceneDelete> scene(c.several ? kxNew<sScene>() : nullptr);
        uPictureStableShadow sun, other;
        beginResolveFrame(scene.get(), sun, other, c.group, kHeld);
        sun.mDeferredShadow = true;
        sun.mFloorCasts = false;
        sun.mLightDir = KxVector3{0.3f, 0.9f, 0.3f, 0.0f}.normalized();
        setStableCascades(sun, c.cascades, c.smooth);
        setUpDirectional(sun, c.mapType, c.pcf);
        ASSERT_NE(sun.mpDepthMap, nullptr);
        sun.renderShadowMap(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the resolve program is found";
        const uStableShadow::Camera camera = uLightSpaceShadow::cameraOf(mDraw);
        f32 ends[3];
        KxMatrix44 lights[3];
        for (u32 i = 0; i < 3; ++i) {
            const uStableShadow::Cascade cascade = sun.fitCascade(camera, std::min(i, c.cascades - 1), c.cascades);
            ends[i] = cascade.mEnd;
            lights[i] = cascade.mView * cascade.mProjection;
        }
        const std::vector<u8> picture = executeAndReadLightMask();
        expectCascadeFootprint(picture, c.cascades, ends, lights, ends[c.cascades - 1], c.smooth, c.reach, c.group,
                               c.several ? kHeld : 0.0f);
        expectChannelHeld(picture, 1 - c.group, kHeld);
    }
}

}  // namespace
namespace {

// Two stable cascades stack two tiles in the map: received through the
// light pass, each cascade's taps stay within its half of the map, so the
// box's footprint is unlit in both (read as thirds, cascade 0's lower rows
// were cut off), with hard or smooth borders and as a variance map.
TEST_F(ShadowReceiverPictureTest, AStableTwoCascadeShadowReadsEachCascadeWithinItsHalfOfTheMap) {
    makeScene(kPictureSceneLightMask);
    const struct {
        bool smooth;
        u32 mapType;
        s32 reach;
    } cases[] = {{false, 0, 2}, {true, 0, 2}, {false, 1, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.smooth ? "smooth" : "hard") << ", map type " << c.mapType);
        beginSceneFrame();
        uPictureStableShadow sun;
        sun.mFloorCasts = false;
        sun.mLightDir = KxVector3{0.3f, 0.9f, 0.3f, 0.0f}.normalized();
        setStableCascades(sun, 2, c.smooth);
        setUpDirectional(sun, c.mapType, 1);
        ASSERT_NE(sun.mpDepthMap, nullptr);
        sun.renderShadowMap(mDraw);
        drawReceivingFloor(sun);
        const uStableShadow::Camera camera = uLightSpaceShadow::cameraOf(mDraw);
        f32 ends[3];
        KxMatrix44 lights[3];
        for (u32 i = 0; i < 3; ++i) {
            const uStableShadow::Cascade cascade = sun.fitCascade(camera, std::min(i, 1u), 2);
            ends[i] = cascade.mEnd;
            lights[i] = cascade.mView * cascade.mProjection;
        }
        // Variance cascades have no smooth borders.
        expectCascadeFootprint(executeAndReadLightMask(), 2, ends, lights, ends[1], c.smooth && c.mapType == 0,
                               c.reach);
    }
}

}  // namespace
