// The soft body's winds, sampled on the processor once a draw around the
// target's bounding box: the scene's grass-wind constants for the draw, the
// directional winds summed into one with up to eight point winds, or the
// wind field taken once at the middle of the body.
#include <cmath>

#include "geometry/pair/KxBoxHits.h"
#include "physics/secondary/uSimSoftBody.h"
#include "render/scene/SceneUnits.h"
#include "render/scene/SceneWindKind.h"
#include "render/scene/sScene.h"

namespace {

KxVector3 xyz(const KxVector4& v) { return {v.x, v.y, v.z, 0.0f}; }

// The sphere around a wind's box: its centre and half its diagonal.
bool boundingSphereOf(const cSceneWind& wind, KxSphere& sphere) {
    sScene::Box box;
    if (!wind.getBounds(box)) return false;
    const KxVector3 half = (box.maxpos - box.minpos) * 0.5f;
    sphere.pos = {box.minpos.x + half.x, box.minpos.y + half.y, box.minpos.z + half.z};
    sphere.r = half.length();
    return true;
}

}  // namespace

void uSimSoftBody::sampleWinds(cDraw& ctx) {
    sScene* scene = sScene::getInstance();
    if (scene == nullptr) return;
    KxVector4 bounds[2];
    getTargetBoundingBox(bounds);
    const KxAABB box{xyz(bounds[0]), xyz(bounds[1])};
    if (mGrassWind) {
        scene->setupWinds(ctx, SAMPLED_WINDS, box, ~0u, mWindGroupMask, 1.0f, mWindScaleDirection, mWindScalePoint);
    }
    if (mDetailedWind) sampleDetailedWind(*scene, box);
    if (mPseudoWind) samplePseudoWind(*scene, box);
}

void uSimSoftBody::clearWinds() {
    for (u32 i = 0; i < SAMPLED_WINDS; ++i) {
        mPointWind[i] = {};
        mPointWindPower[i] = 0.0f;
    }
    mWindDir = {};
    mWindPower = 0.0f;
}

void uSimSoftBody::sampleDetailedWind(sScene& scene, const KxAABB& box) {
    clearWinds();
    cSceneWind* winds[SAMPLED_WINDS] = {};
    const u32 n = scene.gatherWinds(SAMPLED_WINDS, box, winds, ~0u, mWindGroupMask);
    u32 directional = 0;
    KxVector3 sum{};
    for (u32 i = 0; i < n && directional < SAMPLED_WINDS; ++i) {
        if (!nSceneWind::isDirectional(winds[i])) continue;
        sum = sum + xyz(winds[i]->getShapeBase()) * (winds[i]->getAmplification() * mWindScaleDirection);
        ++directional;
    }
    u32 points = 0;
    for (u32 i = 0; i < n && directional < SAMPLED_WINDS && points < SAMPLED_WINDS; ++i) {
        KxSphere sphere;
        if (!nSceneWind::isPoint(winds[i]) || !boundingSphereOf(*winds[i], sphere) || !KxCollision::isHitAABBSphere(box, sphere)) {
            continue;
        }
        // Centre and radius; a wind of no radius reaches nothing, and the
        // program would divide by it.
        const KxVector4 shape = winds[i]->getShapeBase();
        if (!(shape.w > 0.0f)) continue;
        mPointWind[points] = shape;
        mPointWindPower[points] = winds[i]->getAmplification() * mWindScalePoint;
        ++points;
    }
    const f32 length = sum.length();
    if (directional != 0 && length > WIND_EPSILON) {
        mWindPower = length;
        const KxVector3 unit = sum * (1.0f / length);
        mWindDir = {unit.x, unit.y, unit.z, 0.0f};
    } else {
        mWindDir = {1.0f, 0.0f, 0.0f, 0.0f};
        mWindPower = 0.0f;
    }
}

void uSimSoftBody::samplePseudoWind(sScene& scene, const KxAABB& box) {
    clearWinds();
    cSceneWind* winds[SAMPLED_WINDS] = {};
    const u32 n = scene.gatherWinds(SAMPLED_WINDS, box, winds, ~0u, mWindGroupMask);
    const KxVector3 middle = (box.minpos + box.maxpos) * 0.5f;
    // Every wind overwrites the one before: the last of the list decides.
    KxVector3 wind{};
    for (u32 i = 0; i < n; ++i) wind = winds[i]->getWindAt(middle) * mWindScaleDirection;
    mWindPower = wind.length();
    if (mWindPower >= WIND_EPSILON) wind = wind * (1.0f / mWindPower);
    mWindDir = {wind.x, wind.y, wind.z, 0.0f};
}
