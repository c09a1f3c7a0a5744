// What both 3D examinations share: resource loads, the rotations they turn
// a model by and the pick of a collision part under a screen pixel.
#include <cmath>

#include "app/resource/sResource.h"
#include "game/camera/PixelRay.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/investigation/EvidenceThrustParts.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "physics/collision/rCollision.h"
#include "physics/collision/sCollision.h"
#include "physics/static/sCollisionSbcInfo.h"
#include "physics/static/uScrollCollisionSbc.h"

namespace nEvidenceThrust {

namespace {

constexpr f32 kSlerpLimit = 0.9999999f;
constexpr f32 kSameRotation = 1e-5f;

// The hit's part id; `facing` tells whether its triangle faces the camera.
s32 castPart(uAppMotionCamera& camera, const uScrollCollisionSbc& collision, const sCollision::Param& param, f32 x, f32 y,
             bool& facing) {
    facing = false;
    sCollision* system = sCollision::getInstance();
    const s32 body = bodyOf(collision);
    if (system == nullptr || body < 0) return -1;
    KxLineSegment segment;
    KxVector3 direction;
    if (!nPixelRay::segmentThrough(camera, nInvestigation::viewport(), x, y, camera.mFarPlane, segment, direction)) return -1;
    segment.p0 = {segment.p0.x + direction.x * camera.mNearPlane, segment.p0.y + direction.y * camera.mNearPlane,
                  segment.p0.z + direction.z * camera.mNearPlane, 0.0f};
    sCollision::TriangleInfo hit;
    if (system->querySegment(segment, true, &hit, param) == 0 || hit.mpPartsData == nullptr) return -1;
    if (s32(hit.mBodyHandle) != body) return -1;
    facing = hit.mPlane.x * direction.x + hit.mPlane.y * direction.y + hit.mPlane.z * direction.z < 0.0f;
    return hit.mpPartsData->getId();
}

}  // namespace

sCollision::Param pickParam(u32 group) {
    return sCollision::Param(sCollision::Param::EVERY_TYPE, sCollision::Param::EVERY_ATTRIBUTE, 0, 0, 10, nullptr, true,
                             groupMask(group), 0, true);
}

cResource* loadResource(KxDTI* kind, const char* path) {
    sResource* resources = sResource::getInstance();
    if (resources == nullptr || path == nullptr || path[0] == '\0') return nullptr;
    cResource* resource = resources->getResource(kind, path, sResource::OPTION_SYNC);
    if (resource != nullptr && !resource->isKindOf(kind)) {
        resources->release(resource);
        return nullptr;
    }
    return resource;
}

void releaseResource(cResource* resource) {
    if (resource == nullptr) return;
    if (sResource* resources = sResource::getInstance()) resources->release(resource);
}

KxQuaternion axisTurn(f32 ax, f32 ay, f32 az, f32 angle) {
    const f32 s = std::sin(angle * 0.5f);
    return {ax * s, ay * s, az * s, std::cos(angle * 0.5f)};
}

KxQuaternion multiply(const KxQuaternion& a, const KxQuaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

bool sameVector(const KxVector3& a, const KxVector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool sameRotation(const KxQuaternion& a, const KxQuaternion& b) {
    return std::fabs(a.x - b.x) < kSameRotation && std::fabs(a.y - b.y) < kSameRotation && std::fabs(a.z - b.z) < kSameRotation &&
           std::fabs(a.w - b.w) < kSameRotation;
}

KxQuaternion slerp(const KxQuaternion& q0, const KxQuaternion& q1, f32 t) {
    const f32 c = q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w;
    const f32 s = c >= 0.0f ? 1.0f : -1.0f;
    f32 w0 = 1.0f - t, w1 = t;
    if (std::fabs(c) < kSlerpLimit) {
        const f32 theta = std::acos(std::fabs(c));
        const f32 sine = std::sin(theta);
        w0 = std::sin((1.0f - t) * theta) / sine;
        w1 = std::sin(t * theta) / sine;
    }
    KxQuaternion q{s * w0 * q0.x + w1 * q1.x, s * w0 * q0.y + w1 * q1.y, s * w0 * q0.z + w1 * q1.z, s * w0 * q0.w + w1 * q1.w};
    const f32 size = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (size > 0.0f) q = {q.x / size, q.y / size, q.z / size, q.w / size};
    return q;
}

s32 pickPart(uAppMotionCamera* camera, const uScrollCollisionSbc* collision, const sCollision::Param& param, f32 x, f32 y) {
    if (camera == nullptr || collision == nullptr) return -1;
    bool facing = false;
    s32 id = castPart(*camera, *collision, param, x, y, facing);
    // A back face met first is tried once more a pixel right and down.
    if (id >= 0 && !facing) id = castPart(*camera, *collision, param, x + 1.0f, y + 1.0f, facing);
    return id >= 0 && facing ? id : -1;
}

}  // namespace nEvidenceThrust
