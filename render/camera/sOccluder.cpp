#include "render/camera/sOccluder.h"

#include <cstring>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "render/camera/rOccluder.h"
#include "render/camera/uOccluder.h"

KX_DEFINE_CLASS(sOccluder, cSystem, 0);

sOccluder* sOccluder::mpInstance = nullptr;

namespace {

KxVector4 transformRow(const KxVector4& p, const KxMatrix44& m) {
    KxVector4 out;
    f32* o = &out.x;
    for (int c = 0; c < 4; ++c) o[c] = p.x * m.m[0][c] + p.y * m.m[1][c] + p.z * m.m[2][c] + p.w * m.m[3][c];
    return out;
}

bool isIdentity(const KxMatrix44& m) {
    const KxMatrix44 identity = KxMatrix44::identity();
    return std::memcmp(&m, &identity, sizeof(m)) == 0;
}

KxVector3 divideByW(const KxVector4& p) {
    const f32 inverse = p.w != 0.0f ? 1.0f / p.w : 0.0f;
    return {p.x * inverse, p.y * inverse, p.z * inverse, 0.0f};
}

KxVector4 planeThrough(const KxVector3& normal, const KxVector3& point) {
    // The normal divided by its length without a guard: a degenerate edge
    // gives a plane that hides nothing.
    const f32 length = normal.length();
    const KxVector3 n{normal.x / length, normal.y / length, normal.z / length, 0.0f};
    return {n.x, n.y, n.z, n.dot(point)};
}

bool onOccludedSide(const KxVector4& plane, const KxVector3& point) {
    return plane.x * point.x + plane.y * point.y + plane.z * point.z <= plane.w;
}

void holdResource(cResource* resource) {
    if (sResource* manager = sResource::getInstance(); manager != nullptr && resource != nullptr) {
        manager->addRef(resource);
    }
}

void dropResource(cResource* resource) {
    if (sResource* manager = sResource::getInstance(); manager != nullptr && resource != nullptr) {
        manager->release(resource);
    }
}

}  // namespace

bool kxBuildOcclusionVolume(const KxVector3 (&c)[4], const KxMatrix44& viewProjection,
                            const KxMatrix44& inverseViewProjection, KxVector4 (&planes)[sOccluder::VOLUME_PLANES]) {
    KxVector3 rays[4];
    for (int k = 0; k < 4; ++k) {
        const KxVector4 clip = transformRow({c[k].x, c[k].y, c[k].z, 1.0f}, viewProjection);
        const f32 inverseW = clip.w != 0.0f ? 1.0f / clip.w : 0.0f;
        if (clip.z * inverseW < 0.0f) return false;
        const KxVector4 onNear = transformRow({clip.x * inverseW, clip.y * inverseW, 0.0f, 1.0f}, inverseViewProjection);
        rays[k] = c[k] - divideByW(onNear);
    }
    KxVector3 normal = (c[1] - c[0]).cross(c[2] - c[0]);
    const f32 side = rays[0].dot(normal);
    if (side == 0.0f) return false;
    if (side > 0.0f) normal = -normal;
    planes[0] = planeThrough(normal, c[0]);
    for (int k = 0; k < 4; ++k) {
        const KxVector3 edge = side < 0.0f ? c[(k + 1) % 4] - c[k] : c[k] - c[(k + 1) % 4];
        planes[k + 1] = planeThrough(rays[k].cross(edge), c[k]);
    }
    return true;
}

void kxFitQuad(KxVector3 (&q)[4]) {
    const KxVector3 normal = (q[1] - q[0]).cross(q[2] - q[0]).normalized();
    const f32 w = q[3].w;
    q[3] = q[3] + normal * (normal.dot(q[0]) - normal.dot(q[3]));
    q[3].w = w;
}

sOccluder::sOccluder() { mpInstance = this; }

sOccluder::~sOccluder() {
    dropResource(mpOccluder);
    mpOccluder = nullptr;
    if (mpInstance == this) mpInstance = nullptr;
}

void sOccluder::buildPropertyList(KxPropertyList& list) {
    cSystem::buildPropertyList(list);
    list.add(KxProperty::field(this, "mUseOccluder", KX_PROP_TYPE_BOOL, &mUseOccluder));
    list.add(KxProperty::field(this, "mDrawMode", KX_PROP_TYPE_U32, &mDrawMode));
    KxProperty resource;
    list.add(KxProperty::initCustom<&sOccluder::getResource, &sOccluder::setResource>(resource, this, "mpOccluder",
                                                                                       "resource", 0));
    list.add(KxProperty::field(this, "mDiv", KX_PROP_TYPE_F32, &mDiv));
    list.add(KxProperty::field(this, "mInfoCount", KX_PROP_TYPE_U32, &mInfoCount, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mDebug", KX_PROP_TYPE_BOOL, &mDebug));
}

void sOccluder::setResource(rOccluder* resource) {
    holdResource(resource);
    dropResource(mpOccluder);
    mpOccluder = resource;
}

bool sOccluder::addOccluder(uOccluder* unit) {
    lock();
    const u32 resourceQuads = mpOccluder != nullptr ? mpOccluder->mOccluderCount : 0;
    const bool full = mUnitCount >= UNIT_MAX || (mpOccluder != nullptr && mUnitCount + resourceQuads >= UNIT_MAX);
    if (!full) mpUnits[mUnitCount++] = unit;
    unlock();
    return !full;
}

void sOccluder::removeOccluder(uOccluder* unit) {
    lock();
    for (u32 i = 0; i < mUnitCount; ++i) {
        if (mpUnits[i] != unit) continue;
        mpUnits[i] = mpUnits[--mUnitCount];
        mpUnits[mUnitCount] = nullptr;
        break;
    }
    unlock();
}

void sOccluder::beginPass() {
    lock();
    mInfoCount = 0;
    unlock();
}

void sOccluder::setOrigin(const KxVector3&, const KxVector3& offset) {
    mOriginTransform = KxMatrix44::identity();
    mOriginTransform.m[3][0] = offset.x;
    mOriginTransform.m[3][1] = offset.y;
    mOriginTransform.m[3][2] = offset.z;
}

u32 sOccluder::getOccluderSet(const KxMatrix44& viewProjection, const KxMatrix44& inverseViewProjection) {
    if (!mUseOccluder || isIdentity(viewProjection)) return 0;
    lock();
    const u32 index = buildSet(viewProjection, inverseViewProjection);
    unlock();
    return index;
}

void sOccluder::getSetRange(u32 index, u32& first, u32& end) const {
    first = end = 0;
    if (index == 0 || index > mInfoCount || index >= SET_TABLE_SIZE) return;
    first = mSets[index] & 0xFFFF;
    end = mSets[index] >> 16;
}

bool sOccluder::isInsideVolume(u32 first, const KxVector3& point) const {
    for (u32 k = 0; k < VOLUME_PLANES; ++k) {
        if (!onOccludedSide(mPlanes[first + k], point)) return false;
    }
    return true;
}

const KxMatrix44* sOccluder::cornerTransform() const {
    const KxMatrix44& chosen = isIdentity(mOccluderTransform) ? mOriginTransform : mOccluderTransform;
    return isIdentity(chosen) ? nullptr : &chosen;
}

u32 sOccluder::gatherCandidates(const KxMatrix44& viewProjection, const KxMatrix44& inverseViewProjection,
                                Candidate* candidates) {
    const KxMatrix44* transform = cornerTransform();
    u32 count = 0;
    const auto offer = [&](const KxVector3* corners) {
        if (count >= CANDIDATE_MAX) return;
        Candidate& candidate = candidates[count];
        for (int k = 0; k < 4; ++k) {
            candidate.mCorner[k] =
                transform == nullptr
                    ? KxVector3{corners[k].x, corners[k].y, corners[k].z, 0.0f}
                    : divideByW(transformRow({corners[k].x, corners[k].y, corners[k].z, 1.0f}, *transform));
        }
        if (kxBuildOcclusionVolume(candidate.mCorner, viewProjection, inverseViewProjection, candidate.mPlane)) {
            ++count;
        }
    };
    for (u32 i = 0; i < mUnitCount; ++i) {
        if (mpUnits[i]->isShown()) offer(mpUnits[i]->mQuad);
    }
    if (mpOccluder != nullptr) {
        for (u32 i = 0; i < mpOccluder->mOccluderCount; ++i) offer(mpOccluder->getQuad(i)->mQuad);
    }
    return count;
}

bool sOccluder::isRedundant(const Candidate* candidates, u32 count, u32 index) const {
    for (u32 other = 0; other < count; ++other) {
        if (other == index) continue;
        bool inside = true;
        for (int k = 0; k < 4 && inside; ++k) {
            for (u32 p = 0; p < VOLUME_PLANES && inside; ++p) {
                inside = onOccludedSide(candidates[other].mPlane[p], candidates[index].mCorner[k]);
            }
        }
        if (inside) return true;
    }
    return false;
}

u32 sOccluder::buildSet(const KxMatrix44& viewProjection, const KxMatrix44& inverseViewProjection) {
    if (mInfoCount >= SET_INDEX_MAX) return 0;
    const u32 index = mInfoCount + 1;
    const u32 start = index > 1 ? mSets[index - 1] >> 16 : 0;
    Candidate candidates[CANDIDATE_MAX];
    const u32 count = gatherCandidates(viewProjection, inverseViewProjection, candidates);
    u32 end = start;
    for (u32 i = 0; i < count; ++i) {
        if (isRedundant(candidates, count, i)) continue;
        if (end + VOLUME_PLANES > PLANE_MAX) break;
        for (u32 p = 0; p < VOLUME_PLANES; ++p) mPlanes[end++] = candidates[i].mPlane[p];
    }
    if (end == start) return 0;
    mSets[index] = start | end << 16;
    mInfoCount = index;
    return index;
}
