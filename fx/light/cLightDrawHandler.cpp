#include "fx/light/cLightDrawHandler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "app/unit/uCoord.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "fx/light/LightPassSlots.h"
#include "fx/light/uAreaLights.h"
#include "fx/light/uLocalLights.h"
#include "geometry/pair/KxBoxBox.h"
#include "render/device/sRender.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/scene/SceneDrawSlots.h"
#include "render/scene/sScene.h"

namespace {

// Mode value of a scene target set whose light pass takes the odd stencil
// references (bits 20-23 of its flag word).
constexpr u32 kLightDrawStencilOddMode = 2;
constexpr f32 kLightDrawShortest = 1.1920929e-7f;

const f32 kLightDrawQuad[4][3] = {{-1, 1, 0}, {-1, -1, 0}, {1, 1, 0}, {1, -1, 0}};
const f32 kLightDrawCubeCorners[8][3] = {{-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1},
                                         {-1, 1, 1},  {1, 1, 1},  {1, -1, 1},  {-1, -1, 1}};
const u16 kLightDrawCubeIndices[36] = {0, 1, 2, 0, 2, 3, 1, 5, 6, 1, 6, 2, 5, 4, 7, 5, 7, 6,
                                       4, 0, 3, 4, 3, 7, 4, 5, 1, 4, 1, 0, 3, 2, 6, 3, 6, 7};

bool lightDrawOddStencil(const cDraw& draw) {
    const nDraw::Scene* scene = draw.getScene();
    return scene != nullptr && (scene->mSceneFlags >> 20 & 0xF) == kLightDrawStencilOddMode;
}

// Where the scene's lights draw (low byte of the group) and what the
// volume reads; common to the quad and the shaped volumes.
void bindLightDrawCommon(cDraw& draw, const uLight& light) {
    if (sScene* scene = sScene::getInstance()) {
        scene->setLightGroupConstant(draw, light.mGroup);
        draw.bindObject(nLightPassSlots::TEXTURE_LIGHT_PASS, scene->getSystemTexture(sScene::TEX_DITHER));
    }
}

f32 lightViewDepth(const cDraw& draw, const KxFloat3& p) {
    const f32* v = draw.getViewMatrix();
    return std::fabs(p.x * v[2] + p.y * v[6] + p.z * v[10] + v[14]);
}

KxOBB lightDrawObbOfBox(const sScene::Box& box) {
    KxOBB obb{KxMatrix44::identity(), {}};
    obb.coord.m[3][0] = (box.minpos.x + box.maxpos.x) / 2.0f;
    obb.coord.m[3][1] = (box.minpos.y + box.maxpos.y) / 2.0f;
    obb.coord.m[3][2] = (box.minpos.z + box.maxpos.z) / 2.0f;
    obb.extent = {(box.maxpos.x - box.minpos.x) / 2.0f, (box.maxpos.y - box.minpos.y) / 2.0f,
                  (box.maxpos.z - box.minpos.z) / 2.0f, 0.0f};
    return obb;
}

// The box from three unit axes, a centre and half extents.
KxOBB lightDrawObbOfAxes(const KxVector3 (&axes)[3], const KxVector3& centre, const KxVector3& extent) {
    KxOBB box{KxMatrix44::identity(), extent};
    for (u32 i = 0; i < 3; ++i) {
        box.coord.m[i][0] = axes[i].x;
        box.coord.m[i][1] = axes[i].y;
        box.coord.m[i][2] = axes[i].z;
        box.coord.m[i][3] = 0.0f;
    }
    box.coord.m[3][0] = centre.x;
    box.coord.m[3][1] = centre.y;
    box.coord.m[3][2] = centre.z;
    box.coord.m[3][3] = 1.0f;
    return box;
}

template <class T>
cLightDrawHandler* makeLightDrawHandler() {
    KxAllocator* allocator = kxAllocatorOf(&cUnit::DTI);
    void* block = allocator != nullptr ? allocator->allocTagged(sizeof(T), alignof(T) < 16 ? 16 : alignof(T),
                                                                 cUnit::DTI.getId())
                                       : nullptr;
    return block != nullptr ? ::new (block) T() : nullptr;
}

}  // namespace

// ---- The handler base ----

cLightDrawHandler* cLightDrawHandler::create(const uLight& light) {
    if (!light.isLocal()) return makeLightDrawHandler<cGlobalLightDrawHandler>();
    if (light.isKindOf(&uPointLight::DTI)) return makeLightDrawHandler<cPointLightDrawHandler>();
    if (light.isKindOf(&uCapsuleLight::DTI)) return makeLightDrawHandler<cCapsuleLightDrawHandler>();
    if (light.isKindOf(&uSpotLight::DTI)) return makeLightDrawHandler<cSpotLightDrawHandler>();
    if (light.isKindOf(&uCuboidLight::DTI)) return makeLightDrawHandler<cCuboidLightDrawHandler>();
    return makeLightDrawHandler<cBoxLightDrawHandler>();
}

void cLightDrawHandler::destroy(cLightDrawHandler* handler) {
    if (handler == nullptr) return;
    handler->~cLightDrawHandler();
    kxAllocatorOf(&cUnit::DTI)->free(handler);
}

void cLightDrawHandler::setDrawPassBits(uLight& light, bool on) {
    const u32 mode = light.getDrawMode();
    light.setDrawMode(on ? mode | DRAW_PASS_BITS : mode & ~DRAW_PASS_BITS);
}

// ---- Global lights ----

void cGlobalLightDrawHandler::updateFromLight(uLight* light) {
    if (light == nullptr) return;
    const sRender* render = sRender::getInstance();
    const bool hybrid = render != nullptr && render->mDeferredLightingHybridLighting;
    setDrawPassBits(*light, light->mKeyA != 0 && !hybrid);
}

void cGlobalLightDrawHandler::drawVolume(cDraw& draw, const uLight& light, bool) const {
    using namespace nLightPassSlots;
    bindLightDrawCommon(draw, light);
    applyDepthState(draw, DEPTH_GLOBAL, lightDrawOddStencil(draw) ? 9 : 8);
    applyRasterAndBlend(draw, RASTER_GLOBAL, BLEND_GLOBAL);
    draw.setTechnique(draw.identityOf(TECHNIQUE), 0);
    draw.setStreamLayout(0, draw.identityOf(LAYOUT_VOLUME));
    draw.setTopology(TOPOLOGY_STRIP);
    draw.record(&light);
    draw.beginDraw();
    if (void* vertices = draw.allocVertices(4, VERTEX_STRIDE)) std::memcpy(vertices, kLightDrawQuad, sizeof(kLightDrawQuad));
    draw.endDraw();
}

// ---- Shaped lights ----

void cShapedLightDrawHandler::updateFromLight(uLight* light) {
    if (light == nullptr) return;
    const bool drawn = light->mKeyA != 0 && light->isLocal();
    setDrawPassBits(*light, drawn);
    if (drawn) fitToLight(*light);
}

bool cShapedLightDrawHandler::fadeOfDepth(const uLight& light, f32 depth, f32& fade) {
    fade = 1.0f;
    const sRender* render = sRender::getInstance();
    if (render == nullptr || !render->mDeferredLightingFadeOutLighting || (light.getAttr() & uLight::ATTR_FADE_OUT) == 0) {
        return true;
    }
    const f32 distance = render->getLightFadeOutDistance();
    if (depth > distance) return false;
    fade = std::clamp(5.0f / distance * (distance - depth), 0.0f, 1.0f);
    return true;
}

bool cShapedLightDrawHandler::isCulled(cDraw& draw, const uLight& light) const {
    if (!light.isLocal()) return false;
    const KxSphere& sphere = light.mSphere;
    const f32 s[4] = {sphere.pos.x, sphere.pos.y, sphere.pos.z, sphere.r};
    if (draw.cullSphere(s) < 0 || draw.isOccludedSphere(s)) return true;
    const f32 depth = lightViewDepth(draw, sphere.pos);
    f32 fade = 1.0f;
    if (!fadeOfDepth(light, depth, fade)) return true;
    const sRender* render = sRender::getInstance();
    const f32 range[4] = {fade, depth - sphere.r, depth + sphere.r, render != nullptr ? render->getLightPassFactor() : 1.0f};
    draw.setConstants(nLightPassSlots::RANGE, range, 4);
    return false;
}

KxOBB cShapedLightDrawHandler::cameraNearBox(const cDraw& draw) {
    const f32* inverseView = draw.getInverseViewMatrix();
    const f32* p = draw.getInverseProjectionMatrix();
    // (1, 1, 0, 1) through the inverse projection (row vectors).
    f32 corner[4];
    for (u32 j = 0; j < 4; ++j) corner[j] = p[j] + p[4 + j] + p[12 + j];
    if (corner[3] > 0.0f) {
        for (u32 j = 0; j < 3; ++j) corner[j] /= corner[3];
    }
    KxOBB box{KxMatrix44::identity(), {std::fabs(corner[0]), std::fabs(corner[1]), std::fabs(corner[2]), 0.0f}};
    std::memcpy(&box.coord.m[0][0], inverseView, sizeof(f32) * 16);
    return box;
}

bool cShapedLightDrawHandler::takesTwoPasses(bool inside, f32 radius, f32 depth, bool firstPass, f32 threshold) {
    if (inside) return true;
    const f32 ratio = radius / std::max(depth, kLightDrawShortest);
    return ratio * ratio * (firstPass ? 0.25f : 1.0f) >= threshold;
}

void cShapedLightDrawHandler::drawVolume(cDraw& draw, const uLight& light, bool firstPass) const {
    using namespace nLightPassSlots;
    const bool inside = isCameraInside(draw, &light);
    f32 transposed[16];
    const KxMatrix44& m = getMatrix();
    for (u32 r = 0; r < 4; ++r) {
        for (u32 c = 0; c < 4; ++c) transposed[c * 4 + r] = m.m[r][c];
    }
    draw.setConstants(OBJECT, transposed, 16);
    bindLightDrawCommon(draw, light);
    const u8 reference = lightDrawOddStencil(draw) ? 5 : 4;
    draw.setTechnique(draw.identityOf(TECHNIQUE), 0);
    const sRender* render = sRender::getInstance();
    const f32 threshold = render != nullptr ? render->mDeferredLightingLodThreshold : 0.057f;
    if (takesTwoPasses(inside, light.mSphere.r, lightViewDepth(draw, light.mSphere.pos), firstPass, threshold)) {
        // Options bind as the package's programs are keyed (cDraw::bindDefault).
        draw.bindDefault(PIXEL, PIXEL_MARK);
        const f32 black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        draw.clear(32, black, 1.0f, firstPass ? 0 : 1);
        applyDepthState(draw, DEPTH_LIGHT, reference & 1);
        applyRasterAndBlend(draw, firstPass ? RASTER_MARK_FIRST : RASTER_MARK, BLEND_MARK);
        draw.record(&light);
        drawGeometry(draw);
        applyDepthState(draw, DEPTH_LIGHT, reference);
        applyRasterAndBlend(draw, inside ? RASTER_INSIDE : RASTER_OUTSIDE, inside ? BLEND_INSIDE : BLEND_OUTSIDE);
    } else {
        applyDepthState(draw, DEPTH_LIGHT, reference);
        applyRasterAndBlend(draw, RASTER_OUTSIDE, BLEND_OUTSIDE);
    }
    draw.bindDefault(PIXEL, PIXEL);
    draw.record(&light);
    drawGeometry(draw);
}

// ---- Point and spot lights ----

void cPointLightDrawHandler::fitToLight(const uLight& light) {
    const auto& point = static_cast<const uRangedLight&>(light);
    mVolume.setup(point.getWorldPosition(), point.mEnd);
}

bool cPointLightDrawHandler::isCameraInside(const cDraw& draw, const uLight* light) const {
    return light != nullptr && mVolume.overlaps(cameraNearBox(draw));
}

void cSpotLightDrawHandler::fitToLight(const uLight& light) {
    const auto& spot = static_cast<const uSpotLight&>(light);
    mVolume.setup(spot.getWorldPosition(), spot.getWorldDirection(), spot.mCone, spot.mEnd);
}

bool cSpotLightDrawHandler::isCameraInside(const cDraw& draw, const uLight* light) const {
    return light != nullptr && mVolume.overlaps(cameraNearBox(draw));
}

// ---- Box lights ----

void cBoxLightDrawHandler::setMatrixFromBox(const KxOBB& box) {
    const f32 extent[3] = {box.extent.x, box.extent.y, box.extent.z};
    mMatrix = KxMatrix44::identity();
    for (u32 i = 0; i < 3; ++i) {
        for (u32 c = 0; c < 3; ++c) mMatrix.m[i][c] = box.coord.m[i][c] * extent[i];
        mMatrix.m[i][3] = 0.0f;
    }
    for (u32 c = 0; c < 3; ++c) mMatrix.m[3][c] = box.coord.m[3][c];
    mMatrix.m[3][3] = 1.0f;
}

void cBoxLightDrawHandler::fitToLight(const uLight& light) { setMatrixFromBox(lightDrawObbOfBox(light.mBox)); }

bool cBoxLightDrawHandler::isCameraInside(const cDraw& draw, const uLight* light) const {
    return light != nullptr && KxCollision::isHitOBBOBB(lightDrawObbOfBox(light->mBox), cameraNearBox(draw));
}

bool cBoxLightDrawHandler::drawUnitCube(cDraw& draw) {
    draw.setStreamLayout(0, draw.identityOf(nLightPassSlots::LAYOUT_VOLUME));
    draw.setTopology(nLightPassSlots::TOPOLOGY_LIST);
    draw.beginDraw();
    u16* indices = nullptr;
    void* vertices = draw.allocIndexedVertices(0, 8, 36, nLightPassSlots::VERTEX_STRIDE, &indices);
    if (vertices != nullptr && indices != nullptr) {
        std::memcpy(vertices, kLightDrawCubeCorners, sizeof(kLightDrawCubeCorners));
        std::memcpy(indices, kLightDrawCubeIndices, sizeof(kLightDrawCubeIndices));
    }
    draw.endDraw();
    return vertices != nullptr && indices != nullptr;
}

void cOrientedLightDrawHandler::setBox(const KxOBB& box) {
    mBox = box;
    setMatrixFromBox(box);
}

bool cOrientedLightDrawHandler::isCameraInside(const cDraw& draw, const uLight* light) const {
    return light != nullptr && KxCollision::isHitOBBOBB(mBox, cameraNearBox(draw));
}

void cCapsuleLightDrawHandler::fitToLight(const uLight& light) {
    const auto& capsule = static_cast<const uCapsuleLight&>(light);
    const KxVector3 a = capsule.getWorldEnd(1) - capsule.getWorldEnd(0);
    const f32 length = a.length();
    const KxVector3 axis = length >= kLightDrawShortest ? a * (1.0f / length) : KxVector3{0.0f, 0.0f, 1.0f, 0.0f};
    // The shortest turn from +Z onto the axis; a half turn about X for an
    // axis pointing almost straight down, where that turn is undefined.
    KxQuaternion turn{1.0f, 0.0f, 0.0f, 0.0f};
    if (axis.z >= -0.999f) {
        const f32 k = std::sqrt(2.0f + 2.0f * axis.z);
        turn = {-axis.y / k, axis.x / k, 0.0f, k / 2.0f};
    }
    const KxMatrix44 r = uCoord::rotationOf(turn);
    const KxVector3 axes[3] = {{r.m[0][0], r.m[0][1], r.m[0][2], 0.0f},
                               {r.m[1][0], r.m[1][1], r.m[1][2], 0.0f},
                               {r.m[2][0], r.m[2][1], r.m[2][2], 0.0f}};
    const KxVector3 centre = (capsule.getWorldEnd(0) + capsule.getWorldEnd(1)) * 0.5f;
    setBox(lightDrawObbOfAxes(axes, centre, {capsule.mEnd, capsule.mEnd, length / 2.0f + capsule.mEnd, 0.0f}));
}

void cCuboidLightDrawHandler::fitToLight(const uLight& light) {
    const auto& cuboid = static_cast<const uCuboidLight&>(light);
    // The axes of a right-handed look-at along mDir: the view looks down -z.
    const KxVector3 z = -cuboid.mDir.normalized();
    const KxVector3 x = cuboid.mUpDir.cross(z).normalized();
    const KxVector3 axes[3] = {x, z.cross(x), z};
    const f32 depth = (cuboid.mIncreaseStart + cuboid.mDecreaseEnd) / 2.0f;
    const KxVector3 centre = cuboid.mPos - z * depth;
    const KxVector3 extent{cuboid.mWidth / 2.0f, cuboid.mHeight / 2.0f,
                           (cuboid.mDecreaseEnd - cuboid.mIncreaseStart) / 2.0f, 0.0f};
    setBox(lightDrawObbOfAxes(axes, centre, extent));
}
