// A light shaft drawn on the headless device with the root archive's shaft
// program: a projector straight above a floor whose depth the scene's
// readable depth holds; the read-back main target holds its earlier colour
// plus the light the shaft formula of the package's notes gives at each
// pixel, computed here from the shaft's own block, with the camera outside
// and inside the shaft and for several sample counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fx/shadow/uLightShaft.h"
#include "geometry/shape/KxMatrixOps.h"
#include "render/objects/DrawScene.h"
#include "render/support/PrimitivePictureTest.h"
#include "render/support/RootPackageRender.h"
#include "render/texture/rTexture.h"

namespace {

constexpr u32 kShaftPictureSize = 96;
constexpr f32 kShaftFloorHalf = 100.0f;
constexpr u32 kShaftMeshLayout = 42;
constexpr u32 kShaftFillTechnique = 1537;
constexpr u32 kShaftTriangleList = 3;
constexpr u32 kShaftGBufferTarget = 4;
constexpr u32 kShaftSceneFlags = 0x10 | 0x4000;  // readable depth, deferred
constexpr u32 kShaftCookieSize = 4;
constexpr u32 kShaftCookie[4] = {0xFF2080F0, 0xFFF04010, 0xFF102060, 0xFFC0C0C0};
constexpr f32 kShaftHeld[4] = {0.125f, 0.25f, 0.0625f, 0.5f};

struct ShaftMeshVertex {
    f32 position[3], normal[3], coord[2];
};

struct ShaftSceneRelease {
    void operator()(nDraw::Scene* scene) const { scene->release(); }
};

KxVector3 shaftPoint(const KxVector4& p, const KxMatrix44& m) {
    f32 out[4];
    for (u32 j = 0; j < 4; ++j) out[j] = p.x * m.m[0][j] + p.y * m.m[1][j] + p.z * m.m[2][j] + p.w * m.m[3][j];
    return {out[0] / out[3], out[1] / out[3], out[2] / out[3], 0.0f};
}

f32 shaftPlane(const KxVector4& plane, const KxVector3& p) { return plane.x * p.x + plane.y * p.y + plane.z * p.z + plane.w; }

// The light the shaft adds at one pixel, by the package's notes, from the
// camera to the surface; false where a sample lies so near a cookie
// quadrant's edge that the device may read either side.
bool shaftFormula(const KxVector4 (&rows)[uLightShaft::BLOCK_ROWS], const KxVector3& camera,
                  const KxVector3& surface, u32 samples, f32 (&light)[3]) {
    f32 t0 = 0.0f, t1 = 1.0f;
    for (u32 i = 0; i < 6; ++i) {
        const f32 d0 = shaftPlane(rows[8 + i], camera), d1 = shaftPlane(rows[8 + i], surface);
        if (d0 > 0.0f && d1 > 0.0f) t1 = -1.0f;
        else if (d0 > 0.0f) t0 = std::max(t0, d0 / (d0 - d1));
        else if (d1 > 0.0f) t1 = std::min(t1, d0 / (d0 - d1));
    }
    std::fill(light, light + 3, 0.0f);
    if (t1 <= t0) return true;
    f32 sum[3] = {};
    for (u32 k = 0; k < samples; ++k) {
        const f32 t = t0 + (f32(k) + 0.5f) * (t1 - t0) / f32(samples);
        const KxVector3 x = camera + (surface - camera) * t;
        f32 h[4];
        for (u32 j = 0; j < 4; ++j) {
            const f32* c = &rows[0].x;
            h[j] = x.x * c[j] + x.y * c[4 + j] + x.z * c[8 + j] + c[12 + j];
        }
        const f32 u = h[0] / h[3] * kShaftCookieSize, v = h[1] / h[3] * kShaftCookieSize;
        if (std::fabs(u - 2.0f) < 0.05f || std::fabs(v - 2.0f) < 0.05f) return false;
        const u32 colour = kShaftCookie[(v < 2.0f ? 0 : 2) + (u < 2.0f ? 0 : 1)];
        const f32 decay = std::clamp(rows[6].x * h[3] + rows[6].y, 0.0f, 1.0f);
        for (u32 c = 0; c < 3; ++c) sum[c] += f32((colour >> (8 * c)) & 0xFF) / 255.0f * decay;
    }
    const f32 inside = (t1 - t0) * (surface - camera).length() / rows[6].z;
    const f32 colour[3] = {rows[7].x, rows[7].y, rows[7].z};
    for (u32 c = 0; c < 3; ++c) light[c] = colour[c] * rows[7].w * inside * sum[c] / f32(samples);
    return true;
}

class LightShaftPictureTest : public RootPackageRender {
protected:
    void SetUp() override {
        RootPackageRender::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mItems.assign(4096, nDraw::SortItem{});
        nDraw::Scene::Param param{};
        param.mWidth = param.mHeight = kShaftPictureSize;
        param.mSceneFlags = kShaftSceneFlags;
        param.mLightAccumulationCount = 1;
        mpTargets.reset(nDraw::allocate<nDraw::Scene>(param));
        ASSERT_NE(mpTargets, nullptr);
        ASSERT_NE(mpTargets->mpDepthStencilRO, nullptr);
        ASSERT_NE(mpTargets->mpRTMainTarget, nullptr);
        ASSERT_TRUE(PrimitivePictureTest::loadTexture(mCookie.emplace(), kShaftCookie));
        mShaft.mPosition = {0.0f, 150.0f, 0.0f, 0.0f};
        mShaft.mLookAt = {0.0f, 0.0f, 0.0f, 0.0f};
        mShaft.mLSFar = 200.0f;
        mShaft.mDecayStart = 100.0f;
        mShaft.mColor = {1.0f, 0.75f, 0.5f, 2.0f};
        mShaft.setCookieTexture(&*mCookie);
    }
    void TearDown() override {
        mShaft.setCookieTexture(nullptr);
        if (render().isFrameBegun()) render().endFrame();
        // The textures go before the device does.
        mCookie.reset();
        mpTargets.reset();
        RootPackageRender::TearDown();
    }
    // A frame seen from `eye` towards `target`: the floor's depth in the
    // scene's readable depth, the main target cleared to the held colour.
    void beginFrame(const KxVector3& eye, const KxVector3& target) {
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
        mDraw.beginFrame(mItems.data(), u32(mItems.size()));
        mDraw.setViewportNumber(0);
        mDraw.setScene(mpTargets.get());
        mEye = eye;
        mView.setLookAtRH(eye, target, KxVector3{0.0f, 1.0f, 0.0f, 0.0f});
        mProjection.setPerspectiveFovRH(1.0f, 1000.0f, 1.0471976f, 1.0f);
        mInverse = kxInverseOrIdentity(mView * mProjection);
        const s32 side = s32(kShaftPictureSize);
        mDraw.setCamera(*reinterpret_cast<const f32(*)[16]>(&mView.m[0][0]),
                        *reinterpret_cast<const f32(*)[16]>(&mProjection.m[0][0]), cDraw::Rect{0, 0, side, side},
                        100.0f);
        mDraw.setSceneTarget(kShaftGBufferTarget, true);
        const f32 black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        mDraw.clear(0x31, black, 1.0f, 0);
        drawFloor();
        mDraw.copyTarget(mpTargets->mpDepthStencilRO, 4, 0);
        mDraw.setSceneTarget(uLightShaft::SCENE_TARGET, true);
        mDraw.clear(0x1, kShaftHeld, 1.0f, 0);
    }
    void drawFloor() {
        mDraw.setTechnique(mDraw.identityOf(kShaftFillTechnique), 0);
        mDraw.setStreamLayout(0, mDraw.identityOf(kShaftMeshLayout));
        mDraw.setTopology(kShaftTriangleList);
        const f32 h = kShaftFloorHalf;
        const f32 corners[4][2] = {{-h, -h}, {h, -h}, {-h, h}, {h, h}};
        ShaftMeshVertex floor[12];
        u32 n = 0;
        for (u32 k : {0u, 1u, 2u, 1u, 3u, 2u, 0u, 2u, 1u, 1u, 2u, 3u}) {
            floor[n++] = {{corners[k][0], 0.0f, corners[k][1]}, {0, 1, 0}, {0, 0}};
        }
        mDraw.writeTargetRecord();
        mDraw.beginDraw();
        if (void* vertices = mDraw.allocVertices(n, sizeof(ShaftMeshVertex))) std::memcpy(vertices, floor, sizeof(floor));
        mDraw.endDraw();
    }
    std::vector<u8> executeAndReadMain() {
        const u32 top = mDraw.sortItems();
        render().setFrameItems(render().getParity(), mDraw.getItems(), top);
        render().endFrame();
        return readBack(mpTargets->mpRTMainTarget->getHandle(), 0, kShaftPictureSize * 4, kShaftPictureSize);
    }
    // The surface pixel (x, y) shows: the floor, or the far plane beyond
    // it; false within a unit of the floor's edge.
    bool surfaceAt(u32 x, u32 y, KxVector3& surface) const {
        const f32 nx = (f32(x) + 0.5f) / f32(kShaftPictureSize) * 2.0f - 1.0f;
        const f32 ny = 1.0f - (f32(y) + 0.5f) / f32(kShaftPictureSize) * 2.0f;
        const KxVector3 far = shaftPoint({nx, ny, 1.0f, 1.0f}, mInverse);
        const KxVector3 ray = far - mEye;
        const f32 t = ray.y < 0.0f ? -mEye.y / ray.y : 2.0f;
        if (t > 1.0f) {
            surface = far;
            return true;
        }
        surface = mEye + ray * t;
        const f32 edge = std::fmax(std::fabs(surface.x), std::fabs(surface.z));
        if (std::fabs(edge - kShaftFloorHalf) < 1.0f) return false;
        if (edge > kShaftFloorHalf) surface = far;
        return true;
    }

    std::vector<nDraw::SortItem> mItems;
    cDraw mDraw;
    std::unique_ptr<nDraw::Scene, ShaftSceneRelease> mpTargets;
    std::optional<rTexture> mCookie;
    uLightShaft mShaft;
    KxVector3 mEye;
    KxMatrix44 mView, mProjection, mInverse;
};

// Seen from outside and from inside the shaft (the volume then cut in
// front of the camera and closed there), with the default sample count,
// an explicit one and one past the option's values (its default): each
// pixel holds the held colour plus the formula's light; outside the
// branch of pass bit 1 nothing is drawn.
TEST_F(LightShaftPictureTest, ThePixelsGainTheLightOfTheShaftFormula) {
    const struct {
        const char* what;
        KxVector3 eye, target;
        u32 numPlane, samples;
        u16 passMask;
    } cases[] = {
        {"outside", {0.0f, 60.0f, 160.0f, 0.0f}, {0.0f, 40.0f, 0.0f, 0.0f}, 16, 16, 1},
        {"inside", {3.0f, 100.0f, 4.0f, 0.0f}, {40.0f, 0.0f, 30.0f, 0.0f}, 16, 16, 1},
        {"five samples", {0.0f, 60.0f, 160.0f, 0.0f}, {0.0f, 40.0f, 0.0f, 0.0f}, 5, 5, 1},
        {"past the option's values", {0.0f, 60.0f, 160.0f, 0.0f}, {0.0f, 40.0f, 0.0f, 0.0f}, 40, 16, 1},
        {"another pass", {0.0f, 60.0f, 160.0f, 0.0f}, {0.0f, 40.0f, 0.0f, 0.0f}, 16, 16, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        beginFrame(c.eye, c.target);
        mShaft.mNumPlane = c.numPlane;
        const uLightShaft::Projector projector = mShaft.placeProjector();
        uLightShaft::Volume volume;
        const KxVector3 direction = (c.target - c.eye).normalized();
        uLightShaft::buildVolume(projector.mCorners, c.eye, direction, 1.0f, volume);
        ASSERT_TRUE(volume.mVisible);
        const bool inside = std::string(c.what) == "inside";
        EXPECT_EQ(volume.mClipCount >= 3, inside) << "only the camera inside cuts the volume";
        KxVector4 rows[uLightShaft::BLOCK_ROWS];
        mShaft.writeConstants(projector, c.eye, rows);
        mDraw.setPassMask(c.passMask);
        mDraw.setContextFlags(mDraw.getContextFlags() & ~cDraw::CTX_NO_SHADER);
        mShaft.draw(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the shaft program is found";
        const std::vector<u8> picture = executeAndReadMain();
        ASSERT_EQ(picture.size(), size_t(kShaftPictureSize) * kShaftPictureSize * 4);
        const bool drawn = c.passMask == 1;
        u32 compared = 0, lit = 0;
        for (u32 y = 0; y < kShaftPictureSize; ++y) {
            for (u32 x = 0; x < kShaftPictureSize; ++x) {
                KxVector3 surface;
                f32 light[3];
                if (!surfaceAt(x, y, surface) || !shaftFormula(rows, c.eye, surface, c.samples, light)) continue;
                if (!drawn) std::fill(light, light + 3, 0.0f);
                for (u32 k = 0; k < 4; ++k) {
                    const f32 expected = std::min(kShaftHeld[k] + (k < 3 ? light[k] : 0.0f), 1.0f);
                    EXPECT_NEAR(f32(picture[(size_t(y) * kShaftPictureSize + x) * 4 + k]) / 255.0f, expected,
                                3.0f / 255.0f)
                        << x << ", " << y << " channel " << k;
                }
                ++compared;
                lit += light[0] > 0.05f ? 1 : 0;
            }
        }
        // Pixels whose samples lie near a cookie quadrant's edge are left out.
        EXPECT_GT(compared, kShaftPictureSize * kShaftPictureSize * 2 / 3);
        if (drawn) {
            EXPECT_GT(lit, 200u) << "the shaft covers part of the picture";
        }
    }
}

}  // namespace
