// The deferred light pass on the headless device, in the frame's deferred
// scene branch (its clears, the depth copy the pass reads, the light-pass
// flags): a generated floor and box filled into the scene's G-buffer and
// depth, then point, spot, capsule and cuboid lights drawn through their
// volumes into "LightAccumulation0" (marked and lit from outside, lit from
// inside, and lit in one draw) and an infinite light through the screen
// quad, and the floor and box drawn again by the rigid model program, which
// adds the accumulated light in the main pass. The read-back accumulation
// and the composed picture are compared at every pixel with the values the
// documented formula gives from the lights' own rows, the surface under the
// pixel and its normal; a light behind the camera draws nothing. With two
// accumulation targets the second takes the specular light, and with
// translucency the translucent pair is lit as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fx/light/LightPassSlots.h"
#include "fx/light/uAreaLights.h"
#include "fx/light/uGlobalLights.h"
#include "fx/light/uLocalLights.h"
#include "fx/shadow/uPointShadow.h"
#include "fx/shadow/uSpotShadow.h"
#include "app/unit/sUnit.h"
#include "core/property/KxPropertyList.h"
#include "fx/support/LightVolumeDraws.h"
#include "geometry/shape/KxMatrixOps.h"
#include "platform/gpu/SwapChain.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"
#include "render/objects/DrawScene.h"
#include "render/scene/sScene.h"
#include "render/support/RootPackageRender.h"

namespace {

constexpr u32 kLitSize = 64;
constexpr u32 kLitFillTechnique = 1537;
constexpr u32 kLitMeshLayout = 42;
constexpr u32 kLitTriangleList = 3;
constexpr u32 kLitGBufferTarget = 4;
constexpr u32 kLitMainTarget = 12;
constexpr u32 kLitGroupMaskTarget = 6;
// The shadow-group mask's shadow of groups 0 and 1 (red, green), as its
// eight-bit target holds them.
constexpr f32 kLitGroupShadow[2] = {128.0f / 255.0f, 64.0f / 255.0f};
constexpr u32 kLitUnitPriority = 1;
// The rigid model program: technique, vertex layout, material and
// harmonics blocks, and the accumulation option the material binds for one
// accumulation target, with its texture.
constexpr u32 kLitModelTechnique = 2938;
constexpr u32 kLitModelLayout = 3140;
constexpr u32 kLitMaterialBlock = 546;
constexpr u32 kLitLightingBlock = 561;
constexpr u32 kLitAccumulationOption = 1429;
constexpr u32 kLitAccumulationOne = 1436;
constexpr u32 kLitAccumulationTwo = 1437;
constexpr u32 kLitAccumulationTexture = 897;
constexpr u32 kLitSpecularTexture = 898;
// A translucent model's scene target.
constexpr u32 kLitTranslucentTarget = 17;
// The Blinn-Phong power of the second accumulation target's specular light.
constexpr f32 kLitSpecularPower = 16.0f;
constexpr f32 kLitFloorHalf = 100.0f;
// The box: centre and half size.
constexpr f32 kLitBox[4] = {-25.0f, 10.0f, 10.0f, 10.0f};

struct LitMeshVertex {
    f32 position[3], normal[3], coord[2];
};

// The rigid model vertex: normal and tangent as signed bytes.
struct LitModelVertex {
    f32 position[3];
    s8 normal[4], tangent[4];
    f32 coord[2];
};
static_assert(sizeof(LitModelVertex) == 28);

LitModelVertex litModelVertex(const LitMeshVertex& v) {
    LitModelVertex out{{v.position[0], v.position[1], v.position[2]}, {}, {127, 0, 0, 127}, {v.coord[0], v.coord[1]}};
    for (u32 k = 0; k < 3; ++k) out.normal[k] = s8(std::lround(v.normal[k] * 127.0f));
    return out;
}

// A square face: centre c, normal n, half axes u and v (u x v along n).
void appendLitFace(std::vector<LitMeshVertex>& out, const KxVector3& c, const KxVector3& n, const KxVector3& u,
                   const KxVector3& v) {
    const KxVector3 corners[4] = {c - u - v, c + u - v, c + u + v, c - u + v};
    for (u32 k : {0u, 1u, 2u, 0u, 2u, 3u}) {
        out.push_back({{corners[k].x, corners[k].y, corners[k].z}, {n.x, n.y, n.z}, {0, 0}});
    }
}

std::vector<LitMeshVertex> litSceneMesh() {
    std::vector<LitMeshVertex> mesh;
    appendLitFace(mesh, {0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, kLitFloorHalf, 0}, {kLitFloorHalf, 0, 0, 0});
    const KxVector3 centre{kLitBox[0], kLitBox[1], kLitBox[2], 0};
    const f32 h = kLitBox[3];
    const KxVector3 axes[3] = {{h, 0, 0, 0}, {0, h, 0, 0}, {0, 0, h, 0}};
    for (u32 a = 0; a < 3; ++a) {
        const KxVector3& u = axes[(a + 1) % 3];
        const KxVector3& v = axes[(a + 2) % 3];
        const KxVector3 n = axes[a] * (1.0f / h);
        appendLitFace(mesh, centre + axes[a], n, u, v);
        appendLitFace(mesh, centre - axes[a], n * -1.0f, v, u);
    }
    return mesh;
}

// The surface the camera ray meets: the box's faces or the floor; false when
// it meets neither. `nearEdge` when the hit lies within `margin` of an edge
// of the box's faces (where a pixel may show either side).
bool litSceneHit(const KxVector3& eye, const KxVector3& ray, KxVector3& hit, KxVector3& normal, bool& nearEdge) {
    nearEdge = false;
    f32 best = 1e30f;
    const f32 lo[3] = {kLitBox[0] - kLitBox[3], kLitBox[1] - kLitBox[3], kLitBox[2] - kLitBox[3]};
    const f32 hi[3] = {kLitBox[0] + kLitBox[3], kLitBox[1] + kLitBox[3], kLitBox[2] + kLitBox[3]};
    const f32 e[3] = {eye.x, eye.y, eye.z}, r[3] = {ray.x, ray.y, ray.z};
    const f32 margin = 1.5f;
    for (u32 a = 0; a < 3; ++a) {
        if (std::fabs(r[a]) < 1e-6f) continue;
        for (f32 plane : {lo[a], hi[a]}) {
            const f32 t = (plane - e[a]) / r[a];
            if (t <= 0.0f) continue;
            f32 p[3] = {e[0] + r[0] * t, e[1] + r[1] * t, e[2] + r[2] * t};
            bool inside = true, edge = false;
            for (u32 b = 0; b < 3; ++b) {
                if (b == a) continue;
                if (p[b] < lo[b] - margin || p[b] > hi[b] + margin) inside = false;
                if (std::fabs(p[b] - lo[b]) < margin || std::fabs(p[b] - hi[b]) < margin) edge = true;
            }
            if (!inside) continue;
            if (edge) nearEdge = true;
            if (t >= best) continue;
            if (p[(a + 1) % 3] < lo[(a + 1) % 3] || p[(a + 1) % 3] > hi[(a + 1) % 3] || p[(a + 2) % 3] < lo[(a + 2) % 3] ||
                p[(a + 2) % 3] > hi[(a + 2) % 3]) {
                continue;
            }
            best = t;
            hit = {p[0], p[1], p[2], 0.0f};
            f32 n[3] = {0, 0, 0};
            n[a] = plane == lo[a] ? -1.0f : 1.0f;
            normal = {n[0], n[1], n[2], 0.0f};
        }
    }
    if (std::fabs(ray.y) > 1e-6f) {
        const f32 t = -eye.y / ray.y;
        const KxVector3 p = eye + ray * t;
        if (t > 0.0f && t < best && std::fabs(p.x) <= kLitFloorHalf && std::fabs(p.z) <= kLitFloorHalf) {
            best = t;
            hit = p;
            normal = {0, 1, 0, 0};
        }
    }
    return best < 1e30f;
}

// What a light brings to a surface point before the surface's facing: its
// colour times the falloff, and the unit direction towards the light.
struct LitReach {
    KxVector3 colour;
    KxVector3 towards;
};

// A light's reach at a surface point by the documented formula, from the
// light's rows (block A).
LitReach litReach(const uLight& light, const KxVector3& p) {
    const KxVector4* rows = light.getBlock(uLight::FORM_A, light.getHalf());
    const KxVector3 colour{rows[2].x, rows[2].y, rows[2].z, 0.0f};
    const KxVector3 along = KxVector3{rows[1].x, rows[1].y, rows[1].z, 0.0f};
    if (!light.isLocal()) return {colour, along.normalized()};
    if (light.isKindOf(&uCuboidLight::DTI)) {
        f32 q[4];
        const f32 in[4] = {p.x, p.y, p.z, 1.0f};
        for (u32 j = 0; j < 4; ++j) {
            q[j] = 0.0f;
            for (u32 i = 0; i < 4; ++i) q[j] += in[i] * (&rows[8 + i].x)[j];
        }
        const f32 u = q[0] / q[3], v = q[1] / q[3], z = q[2] / q[3];
        if (z < 0.0f || z > 1.0f) return {{}, along.normalized()};
        const f32 e = 2.0f * std::max(std::fabs(u - 0.5f), std::fabs(v - 0.5f));
        f32 a = std::clamp((rows[3].x - e) / std::max(rows[3].x - rows[3].y, 1.1920929e-7f), 0.0f, 1.0f);
        if (rows[3].z > 0.0f) a *= std::clamp(z / rows[3].z, 0.0f, 1.0f);
        if (rows[3].w < 1.0f) a *= std::clamp((1.0f - z) / (1.0f - rows[3].w), 0.0f, 1.0f);
        return {colour * a, along.normalized()};
    }
    const KxVector3 a{rows[0].x, rows[0].y, rows[0].z, 0.0f};
    KxVector3 source = a;
    if (light.isKindOf(&uCapsuleLight::DTI)) {
        const KxVector3 axis = along - a;
        const f32 t = std::clamp((p - a).dot(axis) / std::max(axis.dot(axis), 1e-12f), 0.0f, 1.0f);
        source = a + axis * t;
    }
    const KxVector3 towards = source - p;
    const f32 d = towards.length();
    const KxVector3 l = towards * (1.0f / std::max(d, 1.1920929e-7f));
    f32 falloff = std::clamp(1.0f - (d - rows[3].x) * rows[3].y, 0.0f, 1.0f);
    if (light.isKindOf(&uSpotLight::DTI)) {
        falloff *= std::clamp(((l * -1.0f).dot(along) - rows[3].z) * rows[3].w, 0.0f, 1.0f);
    }
    return {colour * falloff, l};
}

// One light's contribution at a surface point: its reach times the facing.
KxVector3 litContribution(const uLight& light, const KxVector3& p, const KxVector3& n) {
    const LitReach reach = litReach(light, p);
    return reach.colour * std::max(n.dot(reach.towards), 0.0f);
}

// The specular light the second accumulation target takes: the reach times
// max(dot(N, H), 0)^16, H half way between the light's and the eye's
// directions, nothing where the surface faces away from the light.
KxVector3 litSpecular(const uLight& light, const KxVector3& p, const KxVector3& n, const KxVector3& eye) {
    const LitReach reach = litReach(light, p);
    if (n.dot(reach.towards) <= 0.0f) return {};
    const KxVector3 halfway = (reach.towards + (eye - p).normalized()).normalized();
    return reach.colour * std::pow(std::max(n.dot(halfway), 0.0f), kLitSpecularPower);
}

// The box alone, where the caster pass draws its units.
template <class Kind>
class LitBoxCaster : public Kind {
public:
    void stableShadowHook(cDraw& draw, const void*) override {
        std::vector<LitMeshVertex> mesh = litSceneMesh();
        mesh.erase(mesh.begin(), mesh.begin() + 6);
        draw.setStreamLayout(0, draw.identityOf(kLitMeshLayout));
        draw.setTopology(kLitTriangleList);
        draw.beginDraw();
        if (void* vertices = draw.allocVertices(u32(mesh.size()), sizeof(LitMeshVertex))) {
            std::memcpy(vertices, mesh.data(), mesh.size() * sizeof(LitMeshVertex));
        }
        draw.endDraw();
    }
};

class uLitBoxSpotShadow : public LitBoxCaster<uSpotShadow> {
    KX_DECLARE_CLASS(uLitBoxSpotShadow)
};
KX_DEFINE_CLASS(uLitBoxSpotShadow, uSpotShadow, 0);

class uLitBoxPointShadow : public LitBoxCaster<uPointShadow> {
    KX_DECLARE_CLASS(uLitBoxPointShadow)
};
KX_DEFINE_CLASS(uLitBoxPointShadow, uPointShadow, 0);

// Whether the segment from p to the light meets the box grown by `grow`
// (p itself on a face of the box does not count).
bool litBoxShadows(const KxVector3& p, const KxVector3& light, f32 grow) {
    const f32 a[3] = {p.x, p.y, p.z}, b[3] = {light.x, light.y, light.z};
    f32 enter = 1e-3f, leave = 1.0f;
    for (u32 k = 0; k < 3; ++k) {
        const f32 lo = kLitBox[k] - kLitBox[3] - grow, hi = kLitBox[k] + kLitBox[3] + grow;
        const f32 d = b[k] - a[k];
        if (std::fabs(d) < 1e-6f) {
            if (a[k] < lo || a[k] > hi) return false;
            continue;
        }
        f32 t0 = (lo - a[k]) / d, t1 = (hi - a[k]) / d;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    return enter < leave && leave > 0.05f;
}

// A mapped shadow's filter: the map type, the PCF type of a depth map, the
// map size and how far the filter reaches in world units.
struct LitShadowFilter {
    u32 mMapType;
    u32 mPcf;
    u32 mMapSize;
    f32 mReach;
};
// Every PCF kind's taps reach less than two texels (about 3 units at 128);
// a variance map's five-tap blur and bilinear read less than three (about
// 2.3 units at 256).
constexpr LitShadowFilter kLitShadowFilters[] = {
    {0, 0, 128, 3.0f}, {0, 1, 128, 3.0f}, {0, 2, 128, 3.0f}, {0, 3, 128, 3.0f}, {1, 0, 256, 3.0f}};

class LightPassPictureTest : public RootPackageRender {
protected:
    struct UnitDelete {
        void operator()(cUnit* unit) const { kxDelete(unit); }
    };

    void SetUp() override {
        RootPackageRender::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mpScene = kxNew<sScene>();
        nDraw::Scene::Param param{};
        param.mWidth = param.mHeight = kLitSize;
        // Deferred, with the readable depth and the shadow-group mask.
        param.mSceneFlags = nLightPassSlots::SCENE_DEFERRED | 0x10 | 0x4 | mTranslucentFlags;
        param.mLightAccumulationCount = mAccumulationCount;
        param.mTransparentSizeMode = mTransparentSizeMode;
        mpTargets = nDraw::allocate<nDraw::Scene>(param);
        render().mDeferredLightingHybridLighting = false;
        mItems.assign(8192, nDraw::SortItem{});
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        mUnits.clear();
        if (mpTargets != nullptr) mpTargets->release();
        if (mpScene != nullptr) kxDelete(mpScene);
        RootPackageRender::TearDown();
    }
    template <class T>
    T* add() {
        T* unit = kxNew<T>();
        unit->setBeFlag(cUnit::BE_ALIVE);
        unit->setDraw(true);
        unit->setShown(true);
        unit->setDrawView(1);
        mUnits.emplace_back(unit);
        return unit;
    }
    void beginFrame() {
        render().beginFrame();
        render().openFrameReserve();
        render().closeFrameReserve();
        mDraw.beginFrame(mItems.data(), u32(mItems.size()));
        mDraw.setViewportNumber(0);
        mDraw.setScene(mpTargets);
        mView.setLookAtRH(mEye, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f});
        mProjection.setPerspectiveFovRH(1.0f, 1000.0f, 1.0471976f, 1.0f);
        f32 viewWords[16], projectionWords[16];
        std::memcpy(viewWords, mView.m, sizeof(viewWords));
        std::memcpy(projectionWords, mProjection.m, sizeof(projectionWords));
        const cDraw::Rect whole{0, 0, s32(kLitSize), s32(kLitSize)};
        mDraw.setCamera(viewWords, projectionWords, whole, 100.0f);
        // The frame's deferred scene branch: its clears, the depth copy
        // the light pass reads and the light-pass flags.
        mDraw.setSceneTarget(kLitMainTarget, true);
        mDraw.setViewport(whole);
        mDraw.beginSceneBranch(mpTargets, 1, "Scene");
    }
    // The floor and box into the G-buffer and depth, among the branch's
    // units (the branch copies the depth where the light pass reads it).
    void fillGBuffer() {
        mDraw.setSceneTarget(kLitGBufferTarget, false);
        mDraw.setBasePriority(kLitUnitPriority);
        mDraw.setTechnique(mDraw.identityOf(kLitFillTechnique), 0);
        mDraw.setStreamLayout(0, mDraw.identityOf(kLitMeshLayout));
        mDraw.setTopology(kLitTriangleList);
        const std::vector<LitMeshVertex> mesh = litSceneMesh();
        mDraw.beginDraw();
        if (void* vertices = mDraw.allocVertices(u32(mesh.size()), sizeof(LitMeshVertex))) {
            std::memcpy(vertices, mesh.data(), mesh.size() * sizeof(LitMeshVertex));
        }
        mDraw.endDraw();
        // The scene-pass receivers' shadow of both groups everywhere, where
        // a test asks for it (lights are of group 0 by default).
        if (!mShadowOfGroups) return;
        mDraw.setSceneTarget(kLitGroupMaskTarget, false);
        mDraw.setBasePriority(kLitUnitPriority);
        const f32 shadowOfGroups[4] = {kLitGroupShadow[0], kLitGroupShadow[1], 0.0f, 0.0f};
        mDraw.clear(0xF, shadowOfGroups, 1.0f, 0);
    }
    // The floor and box in the main pass with the rigid model program, as a
    // model's material draws them in a deferred frame: base colour `base`,
    // irradiance `ambient` from the harmonics block, the accumulated light
    // added; with `translucent` as a translucent model, over the
    // translucent pair.
    void drawComposed(const f32 (&base)[3], f32 ambient, bool translucent = false) {
        mDraw.setSceneTarget(translucent ? kLitTranslucentTarget : kLitMainTarget, false);
        mDraw.setBasePriority(kLitUnitPriority);
        f32 material[44] = {};
        std::copy(base, base + 3, material);
        material[12] = 1.0f;
        mDraw.setConstants(kLitMaterialBlock, material, 44);
        // Word 3 of each channel's first-order row: the constant term of
        // the irradiance, which the program takes at two thirds.
        f32 lighting[40] = {};
        for (u32 c = 0; c < 3; ++c) lighting[8 + 4 * c + 3] = ambient * 1.5f;
        mDraw.setConstants(kLitLightingBlock, lighting, 40);
        // What the material binds in a deferred main pass, where it also
        // leaves out the draw's copies into the extra targets.
        mDraw.setContextFlags(mDraw.getContextFlags() & ~cDraw::CTX_EXTRA_PASSES);
        mDraw.bindDefault(kLitAccumulationOption, mAccumulationCount == 2 ? kLitAccumulationTwo : kLitAccumulationOne);
        mDraw.bindObject(kLitAccumulationTexture,
                         translucent ? mpTargets->mpLightAccumulationTrans0 : mpTargets->mpLightAccumulation0);
        if (mAccumulationCount == 2) {
            mDraw.bindObject(kLitSpecularTexture,
                             translucent ? mpTargets->mpLightAccumulationTrans1 : mpTargets->mpLightAccumulation1);
        }
        mDraw.setTechnique(mDraw.identityOf(kLitModelTechnique), 0);
        mDraw.setStreamLayout(0, mDraw.identityOf(kLitModelLayout));
        mDraw.setTopology(kLitTriangleList);
        const std::vector<LitMeshVertex> mesh = litSceneMesh();
        mDraw.beginDraw();
        if (auto* out = static_cast<LitModelVertex*>(mDraw.allocVertices(u32(mesh.size()), sizeof(LitModelVertex)))) {
            for (size_t i = 0; i < mesh.size(); ++i) out[i] = litModelVertex(mesh[i]);
        }
        mDraw.endDraw();
    }
    uPointLight* addPoint(const KxVector3& position, f32 start, f32 end, const KxVector3& colour) {
        uPointLight* light = add<uPointLight>();
        light->mPos = position;
        light->mStart = start;
        light->mEnd = end;
        light->setColor(colour);
        return light;
    }
    // A spot light looking straight down.
    uSpotLight* addSpotDown(const KxVector3& position, f32 cone, f32 end, const KxVector3& colour) {
        uSpotLight* light = add<uSpotLight>();
        light->mPos = position;
        light->mDir = {0.0f, -1.0f, 0.0f, 0.0f};
        light->mCone = cone;
        light->mSpread = 10.0f;
        light->mStart = 10.0f;
        light->mEnd = end;
        light->setColor(colour);
        return light;
    }
    // `shadow` mapped to `light`, its map of `size` made.
    template <class Kind>
    void mapShadowTo(Kind& shadow, uLight& light, u32 size) {
        shadow.mLightPos = static_cast<uRangedLight&>(light).mPos;
        shadow.mShadowViewDistance = 200.0f;
        shadow.mShadowDepthBias = 0.02f;
        shadow.mMappedToLight = true;
        shadow.mpTargetLight.set(&light);
        shadow.setMapSize(size);
        shadow.mInitialised = true;
        shadow.createResources();
        ASSERT_NE(shadow.mpDepthMap, nullptr);
        light.update();
        mpScene->update();
    }
    // Renders the shadow and its light's shadowed pass, then compares floor
    // and box-top pixels two map texels (about 3 units here) in from the
    // box's footprint, either way, with the unlit value inside and the
    // formula outside.
    // `reach`: how far the map's filter reaches, in world units here;
    // `lightScale`: the light's share left by its shadow groups.
    void expectFootprint(uShadow& shadow, uLight& light, f32 reach = 3.0f, f32 lightScale = 1.0f) {
        beginFrame();
        fillGBuffer();
        shadow.renderShadowMap(mDraw);
        EXPECT_NE(mDraw.getPassFlags() & cDraw::PASS_LIGHT_SHADOWED, 0u) << "the deferred branch draws shadowed lights";
        const u32 draws = volumeDraws(&light);
        EXPECT_TRUE(draws == 1 || draws == 2) << draws;
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the shadowed light program is found";
        const std::vector<u8> picture = executeAndReadAccumulation();
        ASSERT_EQ(picture.size(), size_t(kLitSize) * kLitSize * 4);
        const KxVector3 source = static_cast<uRangedLight&>(light).mPos;
        u32 shadowed = 0, lit = 0;
        for (u32 y = 0; y < kLitSize; ++y) {
            for (u32 x = 0; x < kLitSize; ++x) {
                KxVector3 hit{}, normal{};
                bool nearEdge = false;
                if (!litSceneHit(mEye, rayThrough(x, y), hit, normal, nearEdge) || nearEdge || normal.y < 0.5f) {
                    continue;
                }
                const bool inside = litBoxShadows(hit, source, -reach);
                const bool outside = !litBoxShadows(hit, source, reach);
                if (!inside && !outside) continue;
                const KxVector3 full = litContribution(light, hit, normal) * lightScale;
                const f32 scale = inside ? 0.0f : 1.0f;
                for (u32 k = 0; k < 3; ++k) {
                    const f32 expected = std::min((&full.x)[k] * scale, 1.0f);
                    EXPECT_NEAR(channelOf(picture, x, y, k), expected, 2.0f / 255.0f)
                        << x << ", " << y << (inside ? " in the footprint" : " outside it") << " channel " << k;
                }
                if (inside && full.x > 0.05f) ++shadowed;
                if (outside && full.x > 0.05f) ++lit;
            }
        }
        EXPECT_GT(shadowed, 20u) << "the footprint is in view and the light reaches it";
        EXPECT_GT(lit, 300u);
    }
    // The footprint with each filter of the table, the map remade for each,
    // then with the shadow managed.
    void expectFootprintOfEachFilter(uShadow& shadow, uLight& light) {
        for (const LitShadowFilter& filter : kLitShadowFilters) {
            SCOPED_TRACE(testing::Message() << "map type " << filter.mMapType << ", PCF " << filter.mPcf);
            shadow.setShadowMapType(filter.mMapType);
            shadow.setMapSize(filter.mMapSize);
            ASSERT_NE(shadow.mpDepthMap, nullptr);
            shadow.setPCFType(filter.mPcf);
            expectFootprint(shadow, light, filter.mReach);
        }
        // Managed by the shadow system (strength 1 as it left it), with the
        // last filter.
        SCOPED_TRACE("managed");
        shadow.setManagedType(uShadow::MANAGED_VISIBILITY);
        ASSERT_NE(shadow.mpDepthMap, nullptr);
        expectFootprint(shadow, light, kLitShadowFilters[std::size(kLitShadowFilters) - 1].mReach);
    }
    // The camera ray through pixel x, y.
    KxVector3 rayThrough(u32 x, u32 y) const {
        const KxMatrix44 inverse = kxInverseOrIdentity(mView * mProjection);
        const f32 in[4] = {(f32(x) + 0.5f) / f32(kLitSize) * 2.0f - 1.0f, 1.0f - (f32(y) + 0.5f) / f32(kLitSize) * 2.0f,
                           0.5f, 1.0f};
        f32 far[4];
        for (u32 j = 0; j < 4; ++j) {
            far[j] = in[0] * inverse.m[0][j] + in[1] * inverse.m[1][j] + in[2] * inverse.m[2][j] + inverse.m[3][j];
        }
        return (KxVector3{far[0] / far[3], far[1] / far[3], far[2] / far[3], 0.0f} - mEye).normalized();
    }
    // Calls `visit(x, y, hit, normal)` for the pixels whose ray meets the
    // floor or the box away from an edge.
    template <class Visit>
    void forSceneHits(Visit visit) const {
        for (u32 y = 0; y < kLitSize; ++y) {
            for (u32 x = 0; x < kLitSize; ++x) {
                KxVector3 hit{}, normal{};
                bool nearEdge = false;
                if (litSceneHit(mEye, rayThrough(x, y), hit, normal, nearEdge) && !nearEdge) visit(x, y, hit, normal);
            }
        }
    }
    static f32 channelOf(const std::vector<u8>& picture, u32 x, u32 y, u32 k) {
        return f32(picture[(size_t(y) * kLitSize + x) * 4 + k]) / 255.0f;
    }
    std::vector<u8> executeAndReadAccumulation() {
        mDraw.endBranch();
        const u32 top = mDraw.sortItems();
        render().setFrameItems(render().getParity(), mDraw.getItems(), top);
        render().endFrame();
        return readBack(mpTargets->mpLightAccumulation0->getHandle(), 0, kLitSize * 4, kLitSize);
    }
    // The second accumulation target, after executeAndReadAccumulation.
    std::vector<u8> readSpecular() {
        return readBack(mpTargets->mpLightAccumulation1->getHandle(), 0, kLitSize * 4, kLitSize);
    }
    // The point of depth `depth` under pixel x, y of a picture `size` wide.
    KxVector3 unprojected(u32 x, u32 y, f32 depth, u32 size) const {
        const KxMatrix44 inverse = kxInverseOrIdentity(mView * mProjection);
        const f32 in[4] = {(f32(x) + 0.5f) / f32(size) * 2.0f - 1.0f, 1.0f - (f32(y) + 0.5f) / f32(size) * 2.0f,
                           depth, 1.0f};
        f32 out[4];
        for (u32 j = 0; j < 4; ++j) {
            out[j] = in[0] * inverse.m[0][j] + in[1] * inverse.m[1][j] + in[2] * inverse.m[2][j] + inverse.m[3][j];
        }
        return {out[0] / out[3], out[1] / out[3], out[2] / out[3], 0.0f};
    }
    // The main target the model program composed into.
    std::vector<u8> readComposed() {
        return readBack(mpTargets->mpRTMainTarget->getHandle(), 0, kLitSize * 4, kLitSize);
    }
    // The volume draws the light recorded in this pass.
    u32 volumeDraws(uLight* light) { return lightVolumeDraws(mDraw, light); }

    KxVector3 mEye{0.0f, 80.0f, 120.0f, 0.0f};
    bool mShadowOfGroups = false;
    s32 mAccumulationCount = 1;
    u32 mTranslucentFlags = 0;
    s32 mTransparentSizeMode = 0;
    KxMatrix44 mView, mProjection;
    sScene* mpScene = nullptr;
    nDraw::Scene* mpTargets = nullptr;
    std::vector<std::unique_ptr<cUnit, UnitDelete>> mUnits;
    std::vector<nDraw::SortItem> mItems;
    cDraw mDraw;
};

TEST_F(LightPassPictureTest, LocalAndGlobalLightsAddTheDocumentedFalloffIntoTheAccumulation) {
    ASSERT_NE(mpTargets->mpLightAccumulation0, nullptr);
    ASSERT_NE(mpTargets->mpGBuffer, nullptr);
    uPointLight* point = addPoint({25.0f, 15.0f, 20.0f, 0.0f}, 5.0f, 45.0f, {0.6f, 0.3f, 0.1f, 0.0f});
    uSpotLight* spot = addSpotDown({-25.0f, 70.0f, 10.0f, 0.0f}, 50.0f, 100.0f, {0.2f, 0.5f, 0.2f, 0.0f});
    uCapsuleLight* capsule = add<uCapsuleLight>();
    capsule->mPos0 = {-40.0f, 8.0f, -40.0f, 0.0f};
    capsule->mPos1 = {40.0f, 8.0f, -40.0f, 0.0f};
    capsule->mStart = 2.0f;
    capsule->mEnd = 25.0f;
    capsule->setColor({0.1f, 0.2f, 0.6f, 0.0f});
    // Small and far: one volume draw without the mark.
    uPointLight* small = addPoint({45.0f, 3.0f, -70.0f, 0.0f}, 1.0f, 9.0f, {0.5f, 0.5f, 0.0f, 0.0f});
    // Holding the camera: marked, then lit from inside.
    uPointLight* around = addPoint({0.0f, 60.0f, 100.0f, 0.0f}, 0.0f, 110.0f, {0.15f, 0.1f, 0.05f, 0.0f});
    // A beam across the floor's near half.
    uCuboidLight* beam = add<uCuboidLight>();
    beam->mPos = {10.0f, 60.0f, 40.0f, 0.0f};
    beam->mDir = {0.0f, -1.0f, 0.0f, 0.0f};
    beam->mUpDir = {0.0f, 0.0f, -1.0f, 0.0f};
    beam->mWidth = 60.0f;
    beam->mHeight = 40.0f;
    beam->mIncreaseStart = 10.0f;
    beam->mIncreaseEnd = 20.0f;
    beam->mDecreaseStart = 50.0f;
    beam->mDecreaseEnd = 70.0f;
    beam->mSpread = 0.3f;
    beam->setColor({0.0f, 0.3f, 0.3f, 0.0f});
    // A global light: the screen quad.
    uInfiniteLight* sun = add<uInfiniteLight>();
    sun->mDir = KxVector3{0.3f, 0.8f, 0.5f, 0.0f}.normalized();
    sun->setColor({0.1f, 0.1f, 0.15f, 0.0f});
    // Behind the camera, out of the view.
    uPointLight* behind = addPoint({0.0f, 80.0f, 250.0f, 0.0f}, 5.0f, 30.0f, {1.0f, 1.0f, 1.0f, 0.0f});
    for (auto& unit : mUnits) unit->update();

    beginFrame();
    fillGBuffer();
    EXPECT_NE(mDraw.getPassFlags() & cDraw::PASS_LIGHT, 0u) << "the deferred branch draws the light pass";
    for (uLight* light : {static_cast<uLight*>(point), static_cast<uLight*>(spot), static_cast<uLight*>(capsule),
                          static_cast<uLight*>(beam)}) {
        const u32 draws = volumeDraws(light);
        EXPECT_TRUE(draws == 1 || draws == 2) << light->getDTI()->getName() << ": " << draws;
    }
    EXPECT_EQ(volumeDraws(small), 1u);
    EXPECT_EQ(volumeDraws(sun), 1u);
    EXPECT_EQ(volumeDraws(around), 2u);
    EXPECT_EQ(volumeDraws(behind), 0u);
    const f32 base[3] = {0.8f, 0.6f, 0.4f};
    const f32 ambient = 0.25f;
    drawComposed(base, ambient);
    EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the fill, light and model programs are found";
    const std::vector<u8> picture = executeAndReadAccumulation();
    ASSERT_EQ(picture.size(), size_t(kLitSize) * kLitSize * 4);
    const std::vector<u8> composed = readComposed();
    ASSERT_EQ(composed.size(), picture.size());

    // A person can look at it: "light_accumulation.png" in the test folder.
    const char* folder = std::getenv("KX_TEST_TMP");
    const std::string written =
        std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/light_accumulation.png";
    std::vector<u8> opaque = picture;
    for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
    EXPECT_TRUE(nGpu::writePng(written, nGpu::Image{kLitSize, kLitSize, opaque}));
    std::vector<u8> composedOpaque = composed;
    for (size_t i = 3; i < composedOpaque.size(); i += 4) composedOpaque[i] = 255;
    const std::string composedFile =
        std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/light_composed.png";
    EXPECT_TRUE(nGpu::writePng(composedFile, nGpu::Image{kLitSize, kLitSize, composedOpaque}));

    u32 compared = 0, lit = 0, unlit = 0, beamLit = 0;
    for (u32 y = 0; y < kLitSize; ++y) {
        for (u32 x = 0; x < kLitSize; ++x) {
            KxVector3 hit{}, normal{};
            bool nearEdge = false;
            if (!litSceneHit(mEye, rayThrough(x, y), hit, normal, nearEdge) || nearEdge) continue;
            const KxVector3 local = litContribution(*point, hit, normal) +
                                    litContribution(*spot, hit, normal) +
                                    litContribution(*capsule, hit, normal) +
                                    litContribution(*small, hit, normal) +
                                    litContribution(*around, hit, normal) + litContribution(*beam, hit, normal);
            beamLit += litContribution(*beam, hit, normal).y > 0.05f ? 1 : 0;
            const KxVector3 sum = local + litContribution(*sun, hit, normal);
            const f32 expected[3] = {std::min(sum.x, 1.0f), std::min(sum.y, 1.0f), std::min(sum.z, 1.0f)};
            for (u32 k = 0; k < 3; ++k) {
                EXPECT_NEAR(channelOf(picture, x, y, k), expected[k], 2.0f / 255.0f)
                    << x << ", " << y << " channel " << k;
                // The model program: base x (irradiance + accumulated light).
                const f32 lit = std::min(base[k] * (ambient + expected[k]), 1.0f);
                EXPECT_NEAR(channelOf(composed, x, y, k), lit, 2.0f / 255.0f)
                    << x << ", " << y << " composed, channel " << k;
            }
            ++compared;
            (local.x + local.y + local.z > 0.05f ? lit : unlit) += 1;
        }
    }
    EXPECT_GT(compared, 2500u);
    EXPECT_GT(lit, 300u) << "the local lights reach the floor and the box";
    EXPECT_GT(unlit, 300u) << "and leave the rest to the global light";
    EXPECT_GT(beamLit, 100u) << "the beam is in view";
}

// A spot light above the box with its spot shadow mapped to it: floor
// pixels whose way to the light the box blocks read the unlit value (the
// light's strength 1 takes all of it), the others the light-pass formula,
// with each PCF kind of a depth map and with a variance map.
TEST_F(LightPassPictureTest, AMappedSpotShadowLeavesTheBoxesFootprintUnlit) {
    uSpotLight* spot = addSpotDown({-45.0f, 70.0f, -15.0f, 0.0f}, 90.0f, 150.0f, {0.9f, 0.8f, 0.7f, 0.0f});
    uLitBoxSpotShadow* shadow = add<uLitBoxSpotShadow>();
    shadow->mLightDir = spot->mDir;
    shadow->mLightCone = 90.0f;
    mapShadowTo(*shadow, *spot, 128);
    expectFootprintOfEachFilter(*shadow, *spot);
}

// The same for a point light and its point shadow's atlas: the footprint
// lies on the floor under the light's -y face.
TEST_F(LightPassPictureTest, AMappedPointShadowLeavesTheBoxesFootprintUnlit) {
    uPointLight* point = addPoint({-45.0f, 45.0f, -15.0f, 0.0f}, 10.0f, 150.0f, {0.9f, 0.8f, 0.7f, 0.0f});
    uLitBoxPointShadow* shadow = add<uLitBoxPointShadow>();
    shadow->mShadowMapType = 0;
    mapShadowTo(*shadow, *point, 128);
    expectFootprintOfEachFilter(*shadow, *point);
}

// Lights of shadow groups 0, 1 or both take the variants that read the
// shadow-group mask: the light is darkened by each of its groups' weight
// times the mask's shadow of that group (red, green).
TEST_F(LightPassPictureTest, ShadowGroupLightsAreDarkenedByTheirGroupsShareOfTheMask) {
    const struct {
        f32 group0, group1;
    } cases[] = {{1.0f, 0.0f}, {0.0f, 0.5f}, {0.5f, 1.0f}, {0.0f, 0.0f}};
    mShadowOfGroups = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "groups " << c.group0 << ", " << c.group1);
        uPointLight* point = addPoint({10.0f, 25.0f, 20.0f, 0.0f}, 5.0f, 80.0f, {0.8f, 0.7f, 0.6f, 0.0f});
        point->mShadowGroup0 = c.group0;
        point->mShadowGroup1 = c.group1;
        point->update();
        beginFrame();
        fillGBuffer();
        const u32 draws = volumeDraws(point);
        EXPECT_TRUE(draws == 1 || draws == 2) << draws;
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the group's light program is found";
        const std::vector<u8> picture = executeAndReadAccumulation();
        ASSERT_EQ(picture.size(), size_t(kLitSize) * kLitSize * 4);
        const f32 scale = (1.0f - c.group0 * kLitGroupShadow[0]) * (1.0f - c.group1 * kLitGroupShadow[1]);
        u32 lit = 0;
        for (u32 y = 0; y < kLitSize; ++y) {
            for (u32 x = 0; x < kLitSize; ++x) {
                KxVector3 hit{}, normal{};
                bool nearEdge = false;
                if (!litSceneHit(mEye, rayThrough(x, y), hit, normal, nearEdge) || nearEdge) continue;
                const KxVector3 expected = litContribution(*point, hit, normal) * scale;
                for (u32 k = 0; k < 3; ++k) {
                    EXPECT_NEAR(channelOf(picture, x, y, k), std::min((&expected.x)[k], 1.0f), 2.0f / 255.0f)
                        << x << ", " << y << " channel " << k;
                }
                lit += expected.x > 0.05f ? 1 : 0;
            }
        }
        EXPECT_GT(lit, 300u);
        mUnits.clear();
    }
}

// A mapped shadow's light of shadow group 0 takes the shadowed group
// variant: its footprint stays unlit, the rest darkened by the group.
TEST_F(LightPassPictureTest, AMappedShadowsLightOfAShadowGroupIsDarkenedByTheMaskToo) {
    uSpotLight* spot = addSpotDown({-45.0f, 70.0f, -15.0f, 0.0f}, 90.0f, 150.0f, {0.9f, 0.8f, 0.7f, 0.0f});
    spot->mShadowGroup0 = 1.0f;
    mShadowOfGroups = true;
    uLitBoxSpotShadow* shadow = add<uLitBoxSpotShadow>();
    shadow->mLightDir = spot->mDir;
    shadow->mLightCone = 90.0f;
    mapShadowTo(*shadow, *spot, 128);
    expectFootprint(*shadow, *spot, 3.0f, 1.0f - kLitGroupShadow[0]);
}

// With an accumulation count of 2 the light pass writes the diffuse light
// into "LightAccumulation0" and the specular light into "LightAccumulation1";
// the model program adds the diffuse light under the base colour and the
// specular light over it.
class LightPassTwoTargetsTest : public LightPassPictureTest {
protected:
    LightPassTwoTargetsTest() { mAccumulationCount = 2; }
};

TEST_F(LightPassTwoTargetsTest, TheSecondTargetTakesTheSpecularLightAndTheModelProgramAddsIt) {
    ASSERT_NE(mpTargets->mpLightAccumulation1, nullptr);
    uPointLight* point = addPoint({25.0f, 15.0f, 20.0f, 0.0f}, 5.0f, 60.0f, {0.3f, 0.25f, 0.15f, 0.0f});
    uSpotLight* spot = addSpotDown({-25.0f, 70.0f, 10.0f, 0.0f}, 50.0f, 100.0f, {0.2f, 0.5f, 0.2f, 0.0f});
    // Facing the camera's way down: its highlight lies on the floor.
    uInfiniteLight* sun = add<uInfiniteLight>();
    sun->mDir = KxVector3{0.0f, 0.8f, -0.6f, 0.0f}.normalized();
    sun->setColor({0.1f, 0.1f, 0.15f, 0.0f});
    for (auto& unit : mUnits) unit->update();
    uLight* lights[] = {point, spot, sun};

    beginFrame();
    fillGBuffer();
    for (uLight* light : lights) {
        const u32 draws = volumeDraws(light);
        EXPECT_TRUE(draws == 1 || draws == 2) << light->getDTI()->getName() << ": " << draws;
    }
    const f32 base[3] = {0.5f, 0.4f, 0.3f};
    const f32 ambient = 0.2f;
    drawComposed(base, ambient);
    EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the light and model programs are found";
    const std::vector<u8> diffuse = executeAndReadAccumulation();
    const std::vector<u8> specular = readSpecular();
    const std::vector<u8> composed = readComposed();
    ASSERT_EQ(diffuse.size(), size_t(kLitSize) * kLitSize * 4);
    ASSERT_EQ(specular.size(), diffuse.size());
    ASSERT_EQ(composed.size(), diffuse.size());

    u32 compared = 0, highlighted = 0;
    forSceneHits([&](u32 x, u32 y, const KxVector3& hit, const KxVector3& normal) {
        KxVector3 lit{}, shine{};
        for (const uLight* light : lights) {
            lit = lit + litContribution(*light, hit, normal);
            shine = shine + litSpecular(*light, hit, normal, mEye);
        }
        for (u32 k = 0; k < 3; ++k) {
            const f32 d = std::min((&lit.x)[k], 1.0f), s = std::min((&shine.x)[k], 1.0f);
            EXPECT_NEAR(channelOf(diffuse, x, y, k), d, 2.0f / 255.0f) << x << ", " << y << " channel " << k;
            EXPECT_NEAR(channelOf(specular, x, y, k), s, 2.0f / 255.0f) << x << ", " << y << " specular, channel " << k;
            // The composition of what the targets hold under the pixel.
            const f32 held = base[k] * (ambient + channelOf(diffuse, x, y, k)) + channelOf(specular, x, y, k);
            EXPECT_NEAR(channelOf(composed, x, y, k), std::min(held, 1.0f), 2.0f / 255.0f)
                << x << ", " << y << " composed, channel " << k;
        }
        ++compared;
        highlighted += shine.x > 0.05f ? 1 : 0;
    });
    EXPECT_GT(compared, 2500u);
    EXPECT_GT(highlighted, 50u) << "the lights leave highlights in view";
}

// With translucency the light pass draws the light a second time, at half
// the size, into "LightAccumulationTrans0" and "Trans1" from the translucent
// G-buffer and its depth ("DSFBuffer", red): here cleared to an upward
// normal and one depth, lit by a global light.
class LightPassTranslucentTest : public LightPassPictureTest {
protected:
    LightPassTranslucentTest() {
        mAccumulationCount = 2;
        mTranslucentFlags = nLightPassSlots::SCENE_TRANSLUCENT;
    }
    // The translucent G-buffer's depth ("DSFBuffer", red).
    static constexpr f32 kTranslucentDepth = 0.5f;
    // Opens the frame with the translucent G-buffer cleared and the global
    // light drawn into both pairs.
    uInfiniteLight* lightTheTranslucentPair() {
        uInfiniteLight* sun = add<uInfiniteLight>();
        sun->mDir = KxVector3{0.0f, 0.8f, -0.6f, 0.0f}.normalized();
        sun->setColor({0.4f, 0.5f, 0.6f, 0.0f});
        sun->update();
        beginFrame();
        mDraw.setSceneTarget(8, false);
        mDraw.setBasePriority(kLitUnitPriority);
        const f32 up[4] = {0.5f, 1.0f, 0.5f, 1.0f};
        const f32 near[4] = {kTranslucentDepth, 0.0f, 0.0f, 0.0f};
        mDraw.clear(0x1, up, 1.0f, 0);
        mDraw.clear(0x2, near, 1.0f, 0);
        EXPECT_EQ(volumeDraws(sun), 2u) << "the translucent and the main pass";
        return sun;
    }
};

TEST_F(LightPassTranslucentTest, TheTranslucentPairTakesTheDiffuseAndTheSpecularLight) {
    ASSERT_NE(mpTargets->mpLightAccumulationTrans0, nullptr);
    ASSERT_NE(mpTargets->mpLightAccumulationTrans1, nullptr);
    uInfiniteLight* sun = lightTheTranslucentPair();
    EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the light program is found";
    executeAndReadAccumulation();
    constexpr u32 half = kLitSize / 2;
    const std::vector<u8> diffuse = readBack(mpTargets->mpLightAccumulationTrans0->getHandle(), 0, half * 4, half);
    const std::vector<u8> specular = readBack(mpTargets->mpLightAccumulationTrans1->getHandle(), 0, half * 4, half);
    ASSERT_EQ(diffuse.size(), size_t(half) * half * 4);
    ASSERT_EQ(specular.size(), diffuse.size());

    // The normal as the eight-bit G-buffer holds it: its halves round up.
    const f32 tilt = 128.0f / 255.0f * 2.0f - 1.0f;
    const KxVector3 normal = KxVector3{tilt, 1.0f, tilt, 0.0f}.normalized();
    const f32 depth = kTranslucentDepth;
    u32 highlighted = 0;
    for (u32 y = 0; y < half; ++y) {
        for (u32 x = 0; x < half; ++x) {
            const KxVector3 surface = unprojected(x, y, depth, half);
            const KxVector3 lit = litContribution(*sun, surface, normal);
            const KxVector3 shine = litSpecular(*sun, surface, normal, mEye);
            for (u32 k = 0; k < 3; ++k) {
                const size_t at = (size_t(y) * half + x) * 4 + k;
                EXPECT_NEAR(diffuse[at] / 255.0f, (&lit.x)[k], 2.0f / 255.0f) << x << ", " << y << " channel " << k;
                EXPECT_NEAR(specular[at] / 255.0f, (&shine.x)[k], 2.0f / 255.0f)
                    << x << ", " << y << " specular, channel " << k;
            }
            highlighted += shine.x > 0.05f ? 1 : 0;
        }
    }
    EXPECT_GT(highlighted, 20u) << "the highlight is in view";
}

// A translucent model composed over the translucent pair: a global light
// lights the pair (the translucent G-buffer cleared to an upward normal and
// one depth), then the floor and box drawn as a translucent model read the
// pair's texel under each pixel, (x / 2, y / 2) at half size, (x, y) at full
// size: base x (ambient + diffuse) + specular.
class LightPassTranslucentModelTest : public LightPassTranslucentTest {
protected:
    void expectComposition(u32 pairSize) {
        ASSERT_NE(mpTargets->mpLightAccumulationTrans0, nullptr);
        ASSERT_NE(mpTargets->mpLightAccumulationTrans1, nullptr);
        lightTheTranslucentPair();
        const f32 base[3] = {0.5f, 0.4f, 0.3f};
        const f32 ambient = 0.2f;
        drawComposed(base, ambient, true);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the light and model programs are found";
        executeAndReadAccumulation();
        const std::vector<u8> diffuse = readBack(mpTargets->mpLightAccumulationTrans0->getHandle(), 0, pairSize * 4, pairSize);
        const std::vector<u8> specular = readBack(mpTargets->mpLightAccumulationTrans1->getHandle(), 0, pairSize * 4, pairSize);
        const std::vector<u8> composed = readComposed();
        ASSERT_EQ(diffuse.size(), size_t(pairSize) * pairSize * 4);
        ASSERT_EQ(specular.size(), diffuse.size());
        ASSERT_EQ(composed.size(), size_t(kLitSize) * kLitSize * 4);
        const u32 step = kLitSize / pairSize;
        u32 compared = 0, highlighted = 0;
        forSceneHits([&](u32 x, u32 y, const KxVector3&, const KxVector3&) {
            const size_t at = (size_t(y / step) * pairSize + x / step) * 4;
            for (u32 k = 0; k < 3; ++k) {
                const f32 held = base[k] * (ambient + diffuse[at + k] / 255.0f) + specular[at + k] / 255.0f;
                EXPECT_NEAR(channelOf(composed, x, y, k), std::min(held, 1.0f), 2.0f / 255.0f)
                    << x << ", " << y << " channel " << k;
            }
            ++compared;
            highlighted += specular[at] > 13 ? 1 : 0;
        });
        EXPECT_GT(compared, 2500u);
        EXPECT_GT(highlighted, 50u) << "the pair's highlight lies under the model";
    }
};

TEST_F(LightPassTranslucentModelTest, AHalfSizeModeReadsThePairAtHalfThePixel) { expectComposition(kLitSize / 2); }

class LightPassFullSizeTranslucentModelTest : public LightPassTranslucentModelTest {
protected:
    LightPassFullSizeTranslucentModelTest() { mTransparentSizeMode = 2; }
};

TEST_F(LightPassFullSizeTranslucentModelTest, TheFullSizeModeReadsThePairAtThePixel) {
    expectComposition(kLitSize);
}

// A whole frame of the render system over a deferred primary scene: the
// camera system's viewport opens the scene branch, and the unit manager's
// lights find the light-pass flags there and draw their volumes; a light
// behind the camera draws nothing. (The pass's pictures are the tests
// above, which open the frame's scene branch on a target set of their own.)
class LightPassFrameTest : public RootPackageRender {
protected:
    void SetUp() override {
        RootPackageRender::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The option a configuration sets: a deferred primary scene with
        // the readable depth.
        KxPropertyList options;
        render().buildPropertyList(options);
        KxProperty* attribute = options.findByName("SceneAttribute");
        ASSERT_NE(attribute, nullptr);
        attribute->setU32(nLightPassSlots::SCENE_DEFERRED | 0x10);
        render().applyDisplayChanges();
        render().mDeferredLightingHybridLighting = false;
        mpScene.reset(kxNew<sScene>());
        mpUnits.reset(kxNew<sUnit>());
        mpCameras.reset(kxNew<sCamera>());
        mpCamera.reset(kxNew<uFreeCamera>());
        mpCamera->mCameraPos = {0.0f, 80.0f, 120.0f, 0.0f};
        mpCamera->mTargetPos = {0.0f, 0.0f, 0.0f, 0.0f};
        mpCamera->mNearPlane = 1.0f;
        mpCamera->mFarPlane = 1000.0f;
        sCamera::Viewport& viewport = mpCameras->getViewport(0);
        viewport.mVisible = true;
        viewport.mMode = sCamera::MODE_FULL;
        mpCameras->setViewportCamera(0, mpCamera.get());
    }
    void TearDown() override {
        mpCamera.reset();
        mpCameras.reset();
        mpUnits.reset();
        mpScene.reset();
        RootPackageRender::TearDown();
    }
    uPointLight* addPoint(const KxVector3& position) {
        uPointLight* light = kxNew<uPointLight>();
        EXPECT_TRUE(mpUnits->addUnit(0, light, 0));
        light->setBeFlag(cUnit::BE_ALIVE);
        light->setDraw(true);
        light->setShown(true);
        // Drawn in the scene branch (pass bit 1) of viewport 0.
        light->setDrawMode(1);
        light->setDrawView(1);
        light->mPos = position;
        light->mStart = 5.0f;
        light->mEnd = 40.0f;
        light->setColor({0.8f, 0.7f, 0.6f, 0.0f});
        return light;
    }
    u32 recordsOf(const uLight* light) {
        const cDraw& draw = render().mDraw;
        u32 count = 0;
        for (u32 i = 0; i < draw.getRecordCount(); ++i) count += draw.getRecord(i) == light ? 1 : 0;
        return count;
    }

    Owned<sScene> mpScene;
    Owned<sUnit> mpUnits;
    Owned<sCamera> mpCameras;
    Owned<uFreeCamera> mpCamera;
};

TEST_F(LightPassFrameTest, TheLightsOfACameraViewportsDeferredFrameDrawTheirVolumes) {
    ASSERT_NE(render().mpPrimaryScene, nullptr);
    ASSERT_NE(render().mpPrimaryScene->mpLightAccumulation0, nullptr) << "the primary scene is deferred";
    uPointLight* inView = addPoint({10.0f, 25.0f, 20.0f, 0.0f});
    uPointLight* behind = addPoint({0.0f, 80.0f, 250.0f, 0.0f});
    // The unit manager's pass moves the lights (their halves flip); their
    // updates write the rows the frame's draws read.
    mpUnits->update();
    for (uPointLight* light : {inView, behind}) light->update();
    mpCamera->move();
    mpCameras->updateViewports();
    mpScene->update();
    render().beginFrame();
    render().drawFrame();
    const u32 draws = recordsOf(inView);
    EXPECT_TRUE(draws == 1 || draws == 2) << draws;
    EXPECT_EQ(recordsOf(behind), 0u);
    render().endFrame();
}

}  // namespace
