// The reflective shadow map on the headless device at 1280 x 720, with the
// build's shader package: a floor and a wall lit by a slanted directional
// light are drawn into the map through their materials' map pass, and the
// indirect light the chain adds into the light accumulation is drawn over a
// frame whose G-buffer and depth the test lays out itself. The map is
// compared with what reflective_map.frag gives for the two surfaces, the
// accumulation with the reduction, gather, blurs and upsampling of
// indirect_*.frag worked out here from the map read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "app/unit/sUnit.h"
#include "core/math/KxMatrix44.h"
#include "core/object/KxDefineClass.h"
#include "fx/light/uGlobalLights.h"
#include "fx/screen/uReflectiveShadowMap.h"
#include "fx/support/ScreenPictureSupport.h"
#include "fx/support/ScreenUnitFrameFixture.h"
#include "geometry/shape/KxMatrixOps.h"
#include "render/material/DrawMaterialKinds.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/support/MaterialBlocks.h"

namespace nRsmPicture {

using RSM = uReflectiveShadowMap;

constexpr u32 kWidth = 1280, kHeight = 720;
constexpr u32 kRigidLayout = 3140;

// A flat rectangle: corner + a x edgeA + b x edgeB for a, b in 0..1.
struct Surface {
    KxVector3 corner, edgeA, edgeB, normal;
    f32 colour[3];
};
// The floor y = 0 and the wall z = -1 behind it, facing +z.
const Surface kSurfaces[2] = {
    {{-3.0f, 0.0f, -1.0f}, {6.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 4.0f}, {0.0f, 1.0f, 0.0f}, {0.8f, 0.6f, 0.4f}},
    {{-3.0f, 0.0f, -1.0f}, {6.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.9f, 0.9f, 0.9f}},
};

// The nearest surface along o + t d (t >= 0); -1 for none.
struct Hit {
    s32 surface = -1;
    f32 t = 0.0f;
    KxVector3 point;
};
Hit castRay(const KxVector3& o, const KxVector3& d) {
    Hit best;
    for (s32 s = 0; s < 2; ++s) {
        const Surface& f = kSurfaces[s];
        const f32 facing = f.normal.dot(d);
        if (std::fabs(facing) < 1e-9f) continue;
        const f32 t = f.normal.dot(f.corner - o) / facing;
        if (t < 0.0f || (best.surface >= 0 && t >= best.t)) continue;
        const KxVector3 p = o + d * t;
        const f32 a = (p - f.corner).dot(f.edgeA) / f.edgeA.dot(f.edgeA);
        const f32 b = (p - f.corner).dot(f.edgeB) / f.edgeB.dot(f.edgeB);
        if (a < 0.0f || a > 1.0f || b < 0.0f || b > 1.0f) continue;
        best = {s, t, p};
    }
    return best;
}

KxVector4 times(const KxVector4& p, const KxMatrix44& m) {
    f32 out[4];
    for (u32 c = 0; c < 4; ++c) out[c] = p.x * m.m[0][c] + p.y * m.m[1][c] + p.z * m.m[2][c] + p.w * m.m[3][c];
    return {out[0], out[1], out[2], out[3]};
}

KxMatrix44 matrixAt(const f32* words) {
    KxMatrix44 m;
    std::memcpy(m.m, words, sizeof(m.m));
    return m;
}

// Rounded to a half float's 11 significant bits, as the reduced buffers keep it.
f32 toHalf(f32 v) {
    if (v == 0.0f || !std::isfinite(v)) return v;
    int e;
    const f32 m = std::frexp(v, &e);
    return std::ldexp(std::round(m * 2048.0f) / 2048.0f, e);
}

f32 fromHalf(u16 h) {
    const u32 exponent = h >> 10 & 31, mantissa = h & 1023;
    const f32 v = exponent == 0 ? std::ldexp(f32(mantissa), -24) : std::ldexp(f32(mantissa | 1024), s32(exponent) - 25);
    return (h & 0x8000) != 0 ? -v : v;
}

u8 unorm(f32 v) { return u8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace nRsmPicture

// A unit of the test that draws the two surfaces in the map's pass, each
// through a material of the model technique (rigid vertices in world
// space, both windings, so that no culling can drop a side), the skinned
// and rigid models' material class.
class uTestMapSurfaces : public cUnit {
    KX_DECLARE_CLASS(uTestMapSurfaces)

public:
    uTestMapSurfaces() { setDrawMode(0x4000); }
    void draw(cDraw& draw) override {
        using namespace nRsmPicture;
        draw.setMaterialSelector(12);
        for (u32 s = 0; s < 2; ++s) {
            draw.beginMaterial(mpMaterials[s]);
            draw.setStreamLayout(0, draw.identityOf(kRigidLayout));
            draw.setTopology(3);
            draw.beginDraw();
            if (void* memory = draw.allocVertices(12, 28)) writeSurface(kSurfaces[s], static_cast<u8*>(memory));
            draw.endDraw();
            draw.endMaterial();
        }
    }
    nDraw::Material* mpMaterials[2] = {};

private:
    static void writeSurface(const nRsmPicture::Surface& f, u8* out) {
        const KxVector3 corners[4] = {f.corner, f.corner + f.edgeA, f.corner + f.edgeA + f.edgeB, f.corner + f.edgeB};
        const u32 order[12] = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
        const s8 normal[4] = {s8(std::lround(f.normal.x * 127.0f)), s8(std::lround(f.normal.y * 127.0f)),
                              s8(std::lround(f.normal.z * 127.0f)), 0};
        const s8 tangent[4] = {127, 0, 0, 0};
        for (u32 i = 0; i < 12; ++i, out += 28) {
            const KxVector3& p = corners[order[i]];
            const f32 position[3] = {p.x, p.y, p.z}, coord[2] = {0.0f, 0.0f};
            std::memcpy(out, position, 12);
            std::memcpy(out + 12, normal, 4);
            std::memcpy(out + 16, tangent, 4);
            std::memcpy(out + 20, coord, 8);
        }
    }
};

KX_DEFINE_CLASS(uTestMapSurfaces, cUnit, 0);

namespace nRsmPicture {

class ReflectiveShadowMapPictureTest : public ScreenUnitFrameTest {
protected:
    void SetUp() override {
        ScreenUnitFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        render().mScreenSize[0] = kWidth;
        render().mScreenSize[1] = kHeight;
        mView.setLookAtRH({0.0f, 1.2f, 2.5f}, {0.0f, 0.6f, -1.0f}, {0.0f, 1.0f, 0.0f});
        mProjection.setPerspectiveFovRH(0.1f, 100.0f, 3.14159265f / 3.0f, f32(kWidth) / f32(kHeight));
        layOutFrame();
        mpGBuffer = textureOf(7, mGBufferBytes.data());
        mpFrameDepth = textureOf(14, mDepths.data());
        mpAccumulation = makeTexture(kWidth, kHeight, 7, nDraw::kUsageRenderTarget);
        mpMainDepth = makeTexture(kWidth, kHeight, 15, nDraw::kUsageDepthStencil);
        mScene.mSceneFlags = 0x4000;
        mScene.mColorTargets[4][0] = mpGBuffer;
        mScene.mColorTargets[7][0] = mpAccumulation;
        mScene.mDepthTargets[7] = mpMainDepth;
        mScene.mpReadDepth = mpFrameDepth;
        mScene.mLightAccumulationCount = 1;

        mpUnits.reset(kxNew<sUnit>());
        mpUnits->getMoveLine(0).setDraw(true);
        auto* surfaces = kxNew<uTestMapSurfaces>();
        for (u32 s = 0; s < 2; ++s) surfaces->mpMaterials[s] = makeMaterial(kSurfaces[s].colour);
        surfaces->setBeFlag(cUnit::BE_ALIVE);
        surfaces->setDraw(true);
        surfaces->setShown(true);
        ASSERT_TRUE(mpUnits->addUnit(0, surfaces, 0));

        mpLight = addUnit<uInfiniteLight>();
        mpLight->mDir = KxVector3{0.0f, 2.0f, 1.0f, 0.0f}.normalized();
        mpLight->mColor = {1.0f, 0.9f, 0.8f, 0.0f};
        mpUnit = addUnit<RSM>();
        mpUnit->mpTargetLight.set(mpLight);
        mpUnit->setMapSize(256);
        mpUnit->mViewDistance = 6.0f;
        mpUnit->mBackwardViewDistance = 2.0f;
        mpUnit->mGatherSize = 24.0f;
        mpUnit->mGatherStep = 1.5f;
        mpUnit->mDistanceBias = 0.01f;
        mpUnit->mLightingIntensity = 3.0f;
    }
    void TearDown() override {
        if (!IsSkipped()) {
            mUnits.clear();
            mpUnits.reset();
            mScene.mpReadDepth = nullptr;  // the scene would release it too
            for (nDraw::Material* material : mMaterials) material->release();
            for (nDraw::Texture* texture : {mpGBuffer, mpFrameDepth, mpAccumulation, mpMainDepth}) {
                if (texture != nullptr) texture->release();
            }
        }
        ScreenUnitFrameTest::TearDown();
    }

    nDraw::Texture* textureOf(u32 format, const void* data) {
        return nDraw::allocate<nDraw::Texture>(kWidth, kHeight, 1u, 1u, format, u32(nDraw::kUsageStatic), 0u,
                                               static_cast<nDraw::Texture*>(nullptr), data);
    }
    nDraw::Material* makeMaterial(const f32 (&colour)[3]) {
        std::vector<f32> settings(44, 0.0f);
        settings[0] = colour[0], settings[1] = colour[1], settings[2] = colour[2], settings[12] = 1.0f;
        nMaterialTest::ParameterBlock block;
        block.addConstants(0x222, settings);
        auto* material = nDraw::allocate<nDraw::MaterialSkin>();
        EXPECT_TRUE(block.buildInto(*material));
        mMaterials.push_back(material);
        return material;
    }

    // The frame's G-buffer (n / 2 + 1 / 2 in bytes) and device depth of the
    // two surfaces under the viewer, 1 where the sky is.
    void layOutFrame() {
        const KxMatrix44 viewProjection = mView * mProjection;
        const KxMatrix44 inverse = kxInverseOrIdentity(viewProjection);
        mGBufferBytes.assign(size_t(kWidth) * kHeight * 4, 0);
        mDepths.assign(size_t(kWidth) * kHeight, 1.0f);
        for (u32 y = 0; y < kHeight; ++y) {
            for (u32 x = 0; x < kWidth; ++x) {
                const f32 nx = (f32(x) + 0.5f) / f32(kWidth) * 2.0f - 1.0f, ny = 1.0f - (f32(y) + 0.5f) / f32(kHeight) * 2.0f;
                const KxVector4 a = times({nx, ny, 0.0f, 1.0f}, inverse), b = times({nx, ny, 1.0f, 1.0f}, inverse);
                const KxVector3 near{a.x / a.w, a.y / a.w, a.z / a.w}, far{b.x / b.w, b.y / b.w, b.z / b.w};
                const Hit hit = castRay(near, far - near);
                if (hit.surface < 0) continue;
                const size_t i = size_t(y) * kWidth + x;
                const KxVector4 c = times({hit.point.x, hit.point.y, hit.point.z, 1.0f}, viewProjection);
                mDepths[i] = c.z / c.w;
                const KxVector3& n = kSurfaces[hit.surface].normal;
                const f32 encoded[3] = {n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f};
                for (u32 k = 0; k < 3; ++k) mGBufferBytes[i * 4 + k] = unorm(encoded[k]);
                mGBufferBytes[i * 4 + 3] = 255;
            }
        }
    }

    // One frame: the light followed, the targets made, the accumulation
    // cleared and the unit drawn with the viewer's camera.
    void drawUnitFrame() {
        mpUnit->update();
        mpUnit->postMove();
        ASSERT_TRUE(mpUnit->targetsReady());
        beginTargetFrame(4 * kItems);
        // The clear first and over the whole frame: the context keeps the
        // last frame's draw order and viewport.
        mDraw.setSceneTarget(0, false);
        mDraw.setBasePriority(0);
        mDraw.setPassMask(1);
        mDraw.setRenderTarget(mpAccumulation->getRenderTargetView(0), mpMainDepth->getDepthStencilView(0), 0);
        f32 viewWords[16], projectionWords[16];
        std::memcpy(viewWords, mView.m, sizeof(viewWords));
        std::memcpy(projectionWords, mProjection.m, sizeof(projectionWords));
        mDraw.setCamera(viewWords, projectionWords, cDraw::Rect{0, 0, s32(kWidth), s32(kHeight)}, 2.0f);
        const f32 clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        mDraw.clear(0x31, clear, 1.0f, 0);
        mDraw.setScene(&mScene);
        mpUnit->draw(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the programs are found";
        EXPECT_EQ(mDraw.getStackDepth(), 0u);
        render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
        render().endFrame();
    }
    std::vector<u8> readTexture(const nDraw::Texture* texture) {
        return readBack(texture->getHandle(), 0, texture->getWidth() * 4, texture->getHeight());
    }

    // The light camera and the block the draw used.
    RSM::LightCamera lightCamera() const { return mpUnit->buildLightCamera(mView, mProjection); }
    void lightingBlock(f32 (&words)[RSM::LIGHTING_BLOCK_WORDS]) const { mpUnit->fillLightingBlock(lightCamera(), words); }

    struct UnitsDelete {
        void operator()(sUnit* units) const { kxDelete(units); }
    };
    std::unique_ptr<sUnit, UnitsDelete> mpUnits;
    std::vector<nDraw::Material*> mMaterials;
    uInfiniteLight* mpLight = nullptr;
    RSM* mpUnit = nullptr;
    KxMatrix44 mView, mProjection;
    std::vector<u8> mGBufferBytes;
    std::vector<f32> mDepths;
    nDraw::Texture* mpGBuffer = nullptr;
    nDraw::Texture* mpFrameDepth = nullptr;
    nDraw::Texture* mpAccumulation = nullptr;
    nDraw::Texture* mpMainDepth = nullptr;
};

// ---- What the package's formulas give ----

// The frame's view of a texel: the places of indirect_common.glsl.
struct Viewer {
    KxMatrix44 inverseProjection, inverseView;
    KxVector2 ndc(s32 x, s32 y) const {
        return {(f32(x) + 0.5f) / f32(kWidth) * 2.0f - 1.0f, 1.0f - (f32(y) + 0.5f) / f32(kHeight) * 2.0f};
    }
    f32 viewDepth(const KxVector2& ndc, f32 depth) const {
        const KxVector4 p = times({ndc.x, ndc.y, depth, 1.0f}, inverseProjection);
        return -p.z / p.w;
    }
    KxVector3 worldAt(const KxVector2& ndc, f32 depth) const {
        const KxVector4 q = times({ndc.x, ndc.y, 0.0f, 1.0f}, inverseProjection);
        const f32 s = depth / -(q.z / q.w);
        const KxVector4 w = times({q.x / q.w * s, q.y / q.w * s, q.z / q.w * s, 1.0f}, inverseView);
        return {w.x, w.y, w.z};
    }
};

// A reduced buffer of four floats a texel.
struct Reduced {
    u32 w = 0, h = 0;
    std::vector<f32> v;
    f32* at(u32 x, u32 y) { return &v[(size_t(y) * w + x) * 4]; }
    const f32* at(u32 x, u32 y) const { return &v[(size_t(y) * w + x) * 4]; }
};

f32 normalWeight(const f32* a, const f32* b, f32 factor) {
    return factor > 0.0f ? std::pow(std::max(a[0] * b[0] + a[1] * b[1] + a[2] * b[2], 0.0f), factor) : 1.0f;
}

// The blur of indirect_blur.frag with radius r across (or down).
Reduced blurred(const Reduced& light, const Reduced& g, s32 radius, bool down, f32 depthFactor, f32 normalFactor) {
    static const f32 kBinomial[4][7] = {{1}, {1, 2, 1}, {1, 4, 6, 4, 1}, {1, 6, 15, 20, 15, 6, 1}};
    Reduced out{light.w, light.h, std::vector<f32>(light.v.size(), 0.0f)};
    for (u32 y = 0; y < light.h; ++y) {
        for (u32 x = 0; x < light.w; ++x) {
            const f32* centre = g.at(x, y);
            if (centre[3] <= 0.0f) continue;
            f32 sum[3] = {}, total = 0.0f;
            for (s32 k = -radius; k <= radius; ++k) {
                const u32 ax = down ? x : u32(std::clamp(s32(x) + k, 0, s32(light.w) - 1));
                const u32 ay = down ? u32(std::clamp(s32(y) + k, 0, s32(light.h) - 1)) : y;
                const f32* tap = g.at(ax, ay);
                if (tap[3] <= 0.0f) continue;
                const f32 w = kBinomial[radius][k + radius] * normalWeight(centre, tap, normalFactor) /
                              (1.0f + depthFactor * std::fabs(tap[3] - centre[3]));
                for (u32 c = 0; c < 3; ++c) sum[c] += light.at(ax, ay)[c] * w;
                total += w;
            }
            f32* o = out.at(x, y);
            for (u32 c = 0; c < 3; ++c) o[c] = toHalf(total > 0.0f ? sum[c] / total : 0.0f);
            o[3] = 1.0f;
        }
    }
    return out;
}

// The map holds, texel by texel, what the surface the light camera sees
// there reflects (its colour times the cosine to the light), its normal and
// its depth in 16 bits over the two alpha bytes; texels away from the two
// surfaces stay cleared.
TEST_F(ReflectiveShadowMapPictureTest, TheMapHoldsTheReflectedLightNormalsAndDepthsOfTheLitSurfaces) {
    drawUnitFrame();
    const std::vector<u8> flux = readTexture(mpUnit->mRSMBuffer0), normals = readTexture(mpUnit->mRSMBuffer1);
    nScreenPicture::writePicture(flux, 256, 256, "rsm_flux.png");
    nScreenPicture::writePicture(normals, 256, 256, "rsm_normals.png");
    f32 words[RSM::LIGHTING_BLOCK_WORDS];
    lightingBlock(words);
    const KxMatrix44 fromMap = matrixAt(words + 16);
    const KxVector3 light = mpLight->mDir;
    const auto hitAt = [&](f32 u, f32 v) {
        const KxVector4 a = times({u, v, 0.0f, 1.0f}, fromMap), b = times({u, v, 1.0f, 1.0f}, fromMap);
        const KxVector3 p0{a.x / a.w, a.y / a.w, a.z / a.w}, p1{b.x / b.w, b.y / b.w, b.z / b.w};
        return castRay(p0, p1 - p0);
    };
    u32 checked[2] = {}, empty = 0, wrong = 0;
    for (u32 j = 0; j < 256; ++j) {
        for (u32 i = 0; i < 256; ++i) {
            const f32 u = (f32(i) + 0.5f) / 256.0f, v = (f32(j) + 0.5f) / 256.0f;
            const Hit hit = hitAt(u, v);
            // Texels within two of a border between surfaces (or the sky) are left out.
            bool edge = false;
            for (const f32 d : {-2.0f, 2.0f}) {
                edge |= hitAt(u + d / 256.0f, v).surface != hit.surface || hitAt(u, v + d / 256.0f).surface != hit.surface;
            }
            if (edge) continue;
            const u8* a = &flux[(size_t(j) * 256 + i) * 4];
            const u8* b = &normals[(size_t(j) * 256 + i) * 4];
            if (hit.surface < 0) {
                ++empty;
                wrong += (a[0] | a[1] | a[2] | a[3] | b[0] | b[1] | b[2] | b[3]) != 0;
                continue;
            }
            const Surface& s = kSurfaces[hit.surface];
            const f32 cosine = std::max(s.normal.dot(light), 0.0f);
            const f32 n[3] = {s.normal.x, s.normal.y, s.normal.z};
            bool ok = true;
            for (u32 c = 0; c < 3; ++c) {
                ok &= std::abs(s32(a[c]) - s32(unorm(s.colour[c] * cosine))) <= 1;
                ok &= std::abs(s32(b[c]) - s32(unorm(n[c] * 0.5f + 0.5f))) <= 1;
            }
            const s32 depth = s32(a[3]) * 256 + s32(b[3]);
            ok &= std::abs(depth - s32(std::lround(hit.t * 65535.0f))) <= 4;
            wrong += !ok;
            ++checked[hit.surface];
        }
    }
    EXPECT_GT(checked[0], 4000u) << "floor texels";
    EXPECT_GT(checked[1], 1000u) << "wall texels";
    EXPECT_GT(empty, 0u);
    EXPECT_EQ(wrong, 0u);
}

// The light the chain adds into the accumulation equals the chain worked
// out here from the map and the reduced G-buffer read back (the reduction
// itself checked against the frame), to 3 in 255 on all but 0.1% of the
// pixels and to 8 in 255 everywhere (the half floats of the reduced light
// and the order of the sums): the wall lit by the floor near their
// meeting, the floor dimly by the wall, nothing where the sky is. Three
// settings cover three of the gather variants, the three blur sizes and
// both upsamplings.
class ReflectiveShadowMapChainTest : public ReflectiveShadowMapPictureTest {
protected:
    // One frame's accumulation against the chain worked out here.
    void checkChain(const char* picture) {
        drawUnitFrame();
        const std::vector<u8> accumulation = readTexture(mpAccumulation);
        std::vector<u8> shown = accumulation;
        for (size_t i = 3; i < shown.size(); i += 4) shown[i] = 255;  // the light leaves alpha as it was
        if (picture != nullptr) nScreenPicture::writePicture(shown, kWidth, kHeight, picture);
        const std::vector<u8> flux = readTexture(mpUnit->mRSMBuffer0), normals = readTexture(mpUnit->mRSMBuffer1);
        f32 words[RSM::LIGHTING_BLOCK_WORDS];
        lightingBlock(words);
        const KxMatrix44 toMap = matrixAt(words), fromMap = matrixAt(words + 16);
        const Viewer viewer{kxInverseOrIdentity(mProjection), kxInverseOrIdentity(mView)};
        const f32 k = mpUnit->getUpsamplingScale();
        const u32 rw = mpUnit->mGBufferReduction->getWidth(), rh = mpUnit->mGBufferReduction->getHeight();
        ASSERT_EQ(rw, 320u);
        ASSERT_EQ(rh, 180u);
        const auto frameNormal = [&](size_t i, f32* n) {
            for (u32 c = 0; c < 3; ++c) n[c] = f32(mGBufferBytes[i * 4 + c]) / 255.0f * 2.0f - 1.0f;
            const f32 length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            for (u32 c = 0; c < 3; ++c) n[c] /= length;
        };
    
        // Reduction.
        Reduced g{rw, rh, std::vector<f32>(size_t(rw) * rh * 4, 0.0f)};
        const auto frameTexel = [&](u32 x, u32 y) {
            return std::pair<s32, s32>{std::min(s32(std::floor((f32(x) + 0.5f) * 2.0f * k)), s32(kWidth) - 1),
                                       std::min(s32(std::floor((f32(y) + 0.5f) * 2.0f * k)), s32(kHeight) - 1)};
        };
        for (u32 y = 0; y < rh; ++y) {
            for (u32 x = 0; x < rw; ++x) {
                const auto [tx, ty] = frameTexel(x, y);
                const size_t i = size_t(ty) * kWidth + tx;
                if (mDepths[i] >= 1.0f) continue;
                f32* out = g.at(x, y);
                frameNormal(i, out);
                for (u32 c = 0; c < 3; ++c) out[c] = toHalf(out[c]);
                out[3] = toHalf(viewer.viewDepth(viewer.ndc(tx, ty), mDepths[i]));
            }
        }
        // The device's reduction agrees; the rest works from what it holds,
        // so that its rounding cannot move a tap across a map texel.
        const std::vector<u8> reducedBytes =
            readBack(mpUnit->mGBufferReduction->getHandle(), 0, rw * 8, rh);
        u32 reducedWrong = 0;
        for (size_t i = 0; i < g.v.size(); ++i) {
            u16 half;
            std::memcpy(&half, &reducedBytes[i * 2], 2);
            const f32 value = fromHalf(half);
            reducedWrong += std::fabs(value - g.v[i]) > 2e-3f * std::max(1.0f, std::fabs(g.v[i]));
            g.v[i] = value;
        }
        EXPECT_EQ(reducedWrong, 0u) << "the reduced G-buffer";
        // The reduced light carries each texel's view depth in its alpha,
        // bit for bit (0 where there is no surface), which the upsampling
        // weighs by instead of reading the reduced G-buffer again.
        const std::vector<u8> lightBytes = readBack(mpUnit->mDiffuseBufferReduction->getHandle(), 0, rw * 8, rh);
        u32 depthWrong = 0;
        for (size_t i = 0; i < size_t(rw) * rh; ++i) {
            u16 half;
            std::memcpy(&half, &lightBytes[i * 8 + 6], 2);
            depthWrong += fromHalf(half) != g.v[i * 4 + 3];
        }
        EXPECT_EQ(depthWrong, 0u) << "the reduced light's depth";
    
        // Gather.
        Reduced gathered{rw, rh, std::vector<f32>(g.v.size(), 0.0f)};
        const f32 step = mpUnit->mGatherStep;
        static constexpr s32 kReaches[4] = {2, 3, 4, 1};
        const s32 reach = kReaches[mpUnit->mGatherType < 4 ? mpUnit->mGatherType : 0];
        const f32 spacing = std::max(step, mpUnit->mGatherSize * 0.5f / f32(reach));
        const s32 count = (2 * reach + 1) * (2 * reach + 1);
        const f32 size = f32(mpUnit->getMapSize());
        for (u32 y = 0; y < rh; ++y) {
            for (u32 x = 0; x < rw; ++x) {
                const f32* r = g.at(x, y);
                if (r[3] <= 0.0f) continue;
                const auto [tx, ty] = frameTexel(x, y);
                const KxVector3 p = viewer.worldAt(viewer.ndc(tx, ty), r[3]);
                const KxVector4 m = times({p.x, p.y, p.z, 1.0f}, toMap);
                const f32 cx = m.x / m.w * size, cy = m.y / m.w * size;
                f32 sum[3] = {};
                for (s32 j = -reach; j <= reach; ++j) {
                    for (s32 i = -reach; i <= reach; ++i) {
                        const s32 kx = s32(std::floor(cx + f32(i) * spacing)), ky = s32(std::floor(cy + f32(j) * spacing));
                        if (kx < 0 || ky < 0 || kx >= s32(size) || ky >= s32(size)) continue;
                        const u8* a = &flux[(size_t(ky) * u32(size) + u32(kx)) * 4];
                        const u8* b = &normals[(size_t(ky) * u32(size) + u32(kx)) * 4];
                        const f32 z = (f32(a[3]) * 256.0f + f32(b[3])) / 65535.0f;
                        const KxVector4 xw = times({(f32(kx) + 0.5f) / size, (f32(ky) + 0.5f) / size, z, 1.0f}, fromMap);
                        const KxVector3 v{xw.x / xw.w - p.x, xw.y / xw.w - p.y, xw.z / xw.w - p.z};
                        const KxVector3 np{f32(b[0]) / 255.0f * 2.0f - 1.0f, f32(b[1]) / 255.0f * 2.0f - 1.0f,
                                           f32(b[2]) / 255.0f * 2.0f - 1.0f};
                        const f32 spread = v.dot(v) + mpUnit->mDistanceBias;
                        const f32 shade = std::max(-np.dot(v), 0.0f) * std::max(r[0] * v.x + r[1] * v.y + r[2] * v.z, 0.0f) /
                                          std::max(spread * spread, 1e-12f);
                        for (u32 c = 0; c < 3; ++c) sum[c] += f32(a[c]) / 255.0f * shade;
                    }
                }
                const f32 colour[3] = {mpLight->mColor.x, mpLight->mColor.y, mpLight->mColor.z};
                f32* o = gathered.at(x, y);
                for (u32 c = 0; c < 3; ++c) o[c] = toHalf(colour[c] * mpUnit->mLightingIntensity * sum[c] / f32(count));
                o[3] = 1.0f;
            }
        }
    
        // The two blurs (blur sizes 0-2: radius 1-3), then the upsampling.
        ASSERT_LT(mpUnit->mBlurSize, 3u);
        const s32 radius = s32(mpUnit->mBlurSize) + 1;
        const Reduced blurredAcross = blurred(gathered, g, radius, false, mpUnit->mBlurFactorDepth, mpUnit->mBlurFactorNormal);
        const Reduced light = blurred(blurredAcross, g, radius, true, mpUnit->mBlurFactorDepth, mpUnit->mBlurFactorNormal);
        u32 far = 0, worst = 0, wallLit = 0, skyLit = 0;
        f32 brightest = 0.0f;
        std::vector<u8> expected(accumulation.size(), 0);
        for (u32 y = 0; y < kHeight; ++y) {
            for (u32 x = 0; x < kWidth; ++x) {
                const size_t i = size_t(y) * kWidth + x;
                f32 e[3] = {};
                if (mDepths[i] < 1.0f) {
                    f32 n[3];
                    frameNormal(i, n);
                    const f32 d = viewer.viewDepth(viewer.ndc(s32(x), s32(y)), mDepths[i]);
                    const f32 fx = (f32(x) + 0.5f) / (2.0f * k) - 0.5f, fy = (f32(y) + 0.5f) / (2.0f * k) - 0.5f;
                    const f32 bx = std::floor(fx), by = std::floor(fy);
                    f32 sum[3] = {}, total = 0.0f;
                    for (u32 c = 0; c < 4; ++c) {
                        const u32 ox = c & 1, oy = c >> 1;
                        const u32 ax = u32(std::clamp(s32(bx) + s32(ox), 0, s32(rw) - 1));
                        const u32 ay = u32(std::clamp(s32(by) + s32(oy), 0, s32(rh) - 1));
                        const f32* r = g.at(ax, ay);
                        if (r[3] <= 0.0f) continue;
                        const f32 wx = ox != 0 ? fx - bx : 1.0f - (fx - bx), wy = oy != 0 ? fy - by : 1.0f - (fy - by);
                        f32 w = wx * wy / (1.0f + mpUnit->mUpsamplingFactorDepth * std::fabs(r[3] - d));
                        if (mpUnit->mUpsamplingType != 0) w *= normalWeight(n, r, mpUnit->mUpsamplingFactorNormal);
                        for (u32 ch = 0; ch < 3; ++ch) sum[ch] += light.at(ax, ay)[ch] * w;
                        total += w;
                    }
                    for (u32 ch = 0; ch < 3; ++ch) e[ch] = total > 0.0f ? sum[ch] / total : 0.0f;
                }
                for (u32 ch = 0; ch < 3; ++ch) {
                    expected[i * 4 + ch] = unorm(e[ch]);
                    const u32 diff = u32(std::abs(s32(accumulation[i * 4 + ch]) - s32(unorm(e[ch]))));
                    worst = std::max(worst, diff);
                    far += ch == 0 && diff > 3;
                    brightest = std::max(brightest, e[ch]);
                }
                expected[i * 4 + 3] = 255;
                if (mDepths[i] >= 1.0f) skyLit += (accumulation[i * 4] | accumulation[i * 4 + 1] | accumulation[i * 4 + 2]) != 0;
                else if (mGBufferBytes[i * 4 + 2] == 255) wallLit += accumulation[i * 4] > 20;
            }
        }
        if (picture != nullptr) {
            nScreenPicture::writePicture(expected, kWidth, kHeight, "rsm_indirect_light_expected.png");
        }
        EXPECT_GT(brightest, 0.2f) << "the chain adds a visible light";
        EXPECT_GT(wallLit, 5000u) << "the wall above the floor is lit";
        EXPECT_EQ(skyLit, 0u);
        EXPECT_LT(far, kWidth * kHeight / 1000) << "pixels further than 3 in 255 from the computed light";
        EXPECT_LE(worst, 8u);
    }
};

TEST_F(ReflectiveShadowMapChainTest, TheIndirectLightInTheAccumulationFollowsTheDocumentedChain) {
    checkChain("rsm_indirect_light.png");
    // The other gather variants, blur sizes and the normal-weighing upsampling.
    const u32 settings[][3] = {{2, 0, 1}, {3, 2, 0}};  // gather type, blur size, upsampling type
    for (const auto& c : settings) {
        SCOPED_TRACE(testing::Message() << "gather " << c[0] << ", blur " << c[1] << ", upsampling " << c[2]);
        mpUnit->mGatherType = c[0];
        mpUnit->mBlurSize = c[1];
        mpUnit->mUpsamplingType = c[2];
        checkChain(nullptr);
    }
}

}  // namespace nRsmPicture
