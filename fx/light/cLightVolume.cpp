#include "fx/light/cLightVolume.h"

#include <cmath>

#include "app/unit/uCoord.h"
#include "fx/light/LightPassSlots.h"
#include "geometry/pair/KxBoxHits.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/scene/sScene.h"

namespace {

constexpr f32 kDegreesToRadians = 0.017453292f;

KxMatrix44 scaling(f32 x, f32 y, f32 z) {
    KxMatrix44 m = KxMatrix44::identity();
    m.m[0][0] = x;
    m.m[1][1] = y;
    m.m[2][2] = z;
    return m;
}

void setTranslation(KxMatrix44& m, const KxVector3& p) {
    m.m[3][0] = p.x;
    m.m[3][1] = p.y;
    m.m[3][2] = p.z;
}

}  // namespace

bool cLightVolume::drawSceneMesh(cDraw& context, u32 mesh) {
    const sScene* scene = sScene::getInstance();
    nDraw::VertexBuffer* buffer = scene != nullptr ? scene->getMesh(sScene::Mesh(mesh)) : nullptr;
    const u32 stride = sScene::meshStride(sScene::Mesh(mesh));
    if (buffer == nullptr || stride == 0) return false;
    // The scene's volume meshes are triangle lists of the meshes' layout.
    context.setStreamLayout(0, context.identityOf(nLightPassSlots::LAYOUT_MESH));
    context.setTopology(nLightPassSlots::TOPOLOGY_LIST);
    context.setVertexBuffer(buffer, stride, 0);
    context.beginDraw();
    const bool drawn = context.drawVertices(buffer->mSize / stride, 0);
    context.endDraw();
    return drawn;
}

// ---- Sphere ----

void cSphereLightVolume::setup(const KxVector3& position, f32 radius) {
    const f32 r = radius * MESH_SCALE;
    mMatrix = scaling(r, r, r);
    setTranslation(mMatrix, position);
    mSphere = {{position.x, position.y, position.z}, r};
}

bool cSphereLightVolume::drawMesh(cDraw& context) const { return drawSceneMesh(context, sScene::MESH_COARSE_SPHERE); }

bool cSphereLightVolume::overlaps(const KxOBB& box) const { return KxCollision::isHitSphereOBB(mSphere, box); }

// ---- Cone ----

KxQuaternion cConeLightVolume::rotationOf(const KxVector3& d) {
    // Almost +Z: a half turn about Y (the general form divides by ~0).
    if (d.z > 0.999f) return {0.0f, -1.0f, 0.0f, -4.371139e-8f};
    const f32 k = std::sqrt(2.0f - 2.0f * d.z);
    return {d.y / k, -d.x / k, 0.0f, k / 2.0f};
}

void cConeLightVolume::setup(const KxVector3& p, const KxVector3& d, f32 coneDegrees, f32 range) {
    const f32 s = std::tan(coneDegrees * 3.14159265f / 360.0f) * range * MESH_SCALE;
    const KxMatrix44 rotation = uCoord::rotationOf(rotationOf(d));
    mMatrix = scaling(s, s, range) * rotation;
    setTranslation(mMatrix, p);
    // The frustum's apex moves back along the axis by e, so that its far
    // plane lies at the enlarged reach.
    const f32 e = range * MESH_SCALE - range;
    mFrustum.setPerspective(coneDegrees * kDegreesToRadians, 1.0f, e, range * MESH_SCALE);
    KxMatrix44 place = rotation;
    setTranslation(place, p - d * e);
    mFrustum.transform(place);
}

bool cConeLightVolume::drawMesh(cDraw& context) const { return drawSceneMesh(context, sScene::MESH_CONE); }

bool cConeLightVolume::overlaps(const KxOBB& box) const { return mFrustum.isHitOBB(box); }
