// The soft body's collision inputs: the collider node and the shapes it
// meets, the static-body triangles near the target, all carried into the
// base joint's frame and packed into the 64-texel shape textures the
// simulation's collision pass reads.
#include <cmath>
#include <cstring>

#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxMatrixOps.h"
#include "physics/collision/cCollisionHitBuffer.h"
#include "physics/collision/sCollisionCollider.h"
#include "physics/collision/sCollisionNode.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/secondary/uSimSoftBody.h"
#include "render/objects/DrawTexture.h"

namespace {

// Below this length a capsule's axis is written as it is, not normalised.
constexpr f32 AXIS_EPSILON = 1.1920929e-7f;
constexpr u32 NO_JOINT = 255;

// The base frame: points as homogeneous points (a w of 0 gives the origin),
// directions through the upper 3 x 3 block.
struct BaseFrame {
    KxMatrix44 inverse;

    KxVector3 point(const KxVector3& p) const {
        f32 out[4];
        for (u32 c = 0; c < 4; ++c)
            out[c] = p.x * inverse.m[0][c] + p.y * inverse.m[1][c] + p.z * inverse.m[2][c] + inverse.m[3][c];
        if (out[3] == 0.0f) return {};
        return {out[0] / out[3], out[1] / out[3], out[2] / out[3], 0.0f};
    }
    KxVector3 direction(const KxVector3& d) const { return kxTransformDirection(d, inverse); }
    KxVector3 axis(u32 row) const { return {inverse.m[row][0], inverse.m[row][1], inverse.m[row][2], 0.0f}; }
};

void putTexel(f32* staging, u32 texel, f32 x, f32 y, f32 z, f32 w) {
    f32* out = staging + texel * 4;
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = w;
}

void putBox(f32* staging, u32 record, const KxVector3& centre, const KxVector3 axes[3], const f32 half[3]) {
    for (u32 k = 0; k < 3; ++k) {
        putTexel(staging, record * 3 + k, uSimSoftBody::packNormal(axes[k]), -centre.dot(axes[k]), half[k], 0.0f);
    }
}

KxVector3 toVector(const KxFloat3& v) { return {v.x, v.y, v.z, 0.0f}; }

}  // namespace

f32 uSimSoftBody::packNormal(const KxVector3& d) {
    const f32 x = std::floor((d.x + 1.0f) * 127.5f);
    const f32 y = std::floor((d.y + 1.0f) * 127.5f);
    const f32 z = std::floor((d.z + 1.0f) * 63.5f);
    return x + 256.0f * y + 65536.0f * z;
}

void uSimSoftBody::refreshColliderSphere() {
    const KxVector4* sphere = getTargetBoundingSphere();
    if (sphere == nullptr) return;
    mColliderSphere.mSphere = {{sphere->x, sphere->y, sphere->z}, sphere->w};
    mColliderSphere.mType = KX_GEOM_SPHERE;
    mColliderSphere.mMargin = COLLIDER_MARGIN;
}

void uSimSoftBody::setupCollider() {
    if (!isTargetReady()) return;
    refreshColliderSphere();
    deleteColliderNode();
    sCollision::Node* node = sCollision::Node::create();
    if (node == nullptr) return;
    node->mAttribute = mColliderFilter;
    node->registGeometry(&mColliderSphere, 0xFFFFFFFF, 0xFFFFFFFF, nullptr, false, false);
    mpColliderNode = node;
    mColliderCollision = true;
}

void uSimSoftBody::collectColliderShape(void* unit, u32 event, nCollision::cCollisionNodeObject*,
                                        nCollision::cCollisionNodeObject* other, KxContact*, s32, u32, u32,
                                        u32 second, bool) {
    auto* body = static_cast<uSimSoftBody*>(unit);
    if (body == nullptr || event != 0 || other == nullptr) return;
    body->addColliderShape(other->getGeometry(second));
}

void uSimSoftBody::addColliderShape(KxGeometry* geometry) {
    if (geometry == nullptr) return;
    if (mColliderShapeNum < COLLIDER_SHAPES) {
        mColliderShapes[mColliderShapeNum++] = geometry;
    } else {
        mColliderShapes[COLLIDER_SHAPES - 1] = geometry;
    }
}

void uSimSoftBody::updateCollisionInputs() {
    const KxMatrix44* base = getJointMatrix(getJointIndex(BaseJointNo));
    const KxMatrix44 inverse = base != nullptr ? kxInverseOrIdentity(*base) : KxMatrix44::identity();
    for (u32 kind : {SHAPE_SPHERE, SHAPE_BOX, SHAPE_UNUSED, SHAPE_CAPSULE}) mShapeSet[kind].mNum = 0;
    if (mColliderCollision) {
        packColliderShapes(inverse);
        for (u32 kind : {SHAPE_SPHERE, SHAPE_BOX, SHAPE_CAPSULE}) uploadShapes(kind, mStaging[kind]);
    }
    mShapeSet[SHAPE_TRIANGLE].mNum = 0;
    if (mScrCollision) {
        packStaticTriangles(inverse);
        uploadShapes(SHAPE_TRIANGLE, mStaging[SHAPE_TRIANGLE]);
    }
    updateApproxScreenLatch();
}

void uSimSoftBody::packColliderShapes(const KxMatrix44& inverse) {
    const BaseFrame frame{inverse};
    for (u32 kind : {SHAPE_SPHERE, SHAPE_BOX, SHAPE_CAPSULE}) std::memset(mStaging[kind], 0, SHAPE_BYTES);
    u32& spheres = mShapeSet[SHAPE_SPHERE].mNum;
    u32& boxes = mShapeSet[SHAPE_BOX].mNum;
    u32& capsules = mShapeSet[SHAPE_CAPSULE].mNum;
    for (u32 i = 0; i < mColliderShapeNum; ++i) {
        const KxGeometry* shape = mColliderShapes[i];
        const u32 type = shape->mType;
        if (type == KX_GEOM_CAPSULE || type == KX_GEOM_LINE_SWEPT_SPHERE) {
            if (capsules >= SHAPES_PER_KIND) continue;
            const KxCapsule& capsule = static_cast<const KxGeomCapsule*>(shape)->mCapsule;
            const KxVector3 a = frame.point(capsule.p0);
            const KxVector3 d = frame.point(capsule.p1) - a;
            const f32 length = d.length();
            const KxVector3 axis = length < AXIS_EPSILON ? d : d * (1.0f / length);
            putTexel(mStaging[SHAPE_CAPSULE], capsules * 2, a.x, a.y, a.z, length);
            putTexel(mStaging[SHAPE_CAPSULE], capsules * 2 + 1, axis.x, axis.y, axis.z, capsule.r);
            ++capsules;
        } else if (type == KX_GEOM_AABB || type == KX_GEOM_OBB) {
            if (boxes >= SHAPES_PER_KIND) continue;
            KxVector3 axes[3];
            f32 half[3];
            KxVector3 centre;
            if (type == KX_GEOM_AABB) {
                const KxAABB& box = static_cast<const KxGeomAABB*>(shape)->mAABB;
                const KxVector3 c = (box.minpos + box.maxpos) * 0.5f;
                const KxVector3 h = box.maxpos - c;
                for (u32 k = 0; k < 3; ++k) axes[k] = frame.axis(k);
                half[0] = h.x, half[1] = h.y, half[2] = h.z;
                centre = frame.point(c);
            } else {
                const KxOBB& box = static_cast<const KxGeomOBB*>(shape)->mOBB;
                for (u32 k = 0; k < 3; ++k)
                    axes[k] = frame.direction({box.coord.m[k][0], box.coord.m[k][1], box.coord.m[k][2], 0.0f});
                half[0] = box.extent.x, half[1] = box.extent.y, half[2] = box.extent.z;
                centre = frame.point({box.coord.m[3][0], box.coord.m[3][1], box.coord.m[3][2], 0.0f});
            }
            putBox(mStaging[SHAPE_BOX], boxes, centre, axes, half);
            ++boxes;
        } else {
            if (spheres >= SHAPES_PER_KIND) continue;
            KxSphere sphere;
            if (type == KX_GEOM_SPHERE) sphere = static_cast<const KxGeomSphere*>(shape)->mSphere;
            else shape->getBoundingSphere(sphere);
            const KxVector3 c = frame.point(toVector(sphere.pos));
            putTexel(mStaging[SHAPE_SPHERE], spheres, c.x, c.y, c.z, sphere.r);
            ++spheres;
        }
    }
}

void uSimSoftBody::packStaticTriangles(const KxMatrix44& inverse) {
    const BaseFrame frame{inverse};
    f32* staging = mStaging[SHAPE_TRIANGLE];
    std::memset(staging, 0, SHAPE_BYTES);
    sCollision* collision = sCollision::getInstance();
    if (collision == nullptr || !isTargetReady()) return;
    // The query box: the target's box, or the joint boxes of its visible
    // primitives once there is one.
    KxVector4 bounds[2];
    getTargetBoxBounds(bounds);
    bool first = true;
    const rModel::Primitive* primitives = getTargetPrimitives();
    for (u32 i = 0; i < getTargetPrimitiveNum(); ++i) {
        const rModel::Primitive& primitive = primitives[i];
        if (!isTargetPartVisible(primitive.getPartsNo()) || !primitive.isEnabled() || primitive.mpBound == nullptr) continue;
        for (u32 b = 0; b < primitive.mBoundNum; ++b) {
            const rModel::BoundInfo& bound = primitive.mpBound[b];
            const KxMatrix44* carrier = getJointMatrix(bound.mJoint == NO_JOINT ? -1 : static_cast<s32>(bound.mJoint));
            const KxVector4 p{carrier->m[3][0], carrier->m[3][1], carrier->m[3][2], 0.0f};
            const KxVector4 lo = p + bound.mMin;
            const KxVector4 hi = p + bound.mMax;
            if (first) {
                bounds[0] = lo;
                bounds[1] = hi;
                first = false;
            } else {
                bounds[0] = {std::fmin(bounds[0].x, lo.x), std::fmin(bounds[0].y, lo.y), std::fmin(bounds[0].z, lo.z), 0.0f};
                bounds[1] = {std::fmax(bounds[1].x, hi.x), std::fmax(bounds[1].y, hi.y), std::fmax(bounds[1].z, hi.z), 0.0f};
            }
        }
    }
    const KxVector3 centre{(bounds[0].x + bounds[1].x) * 0.5f, (bounds[0].y + bounds[1].y) * 0.5f,
                           (bounds[0].z + bounds[1].z) * 0.5f, 0.0f};
    KxGeomSphere query;
    query.mMargin = COLLIDER_MARGIN;
    query.mSphere = {{centre.x, centre.y, centre.z},
                     (KxVector3{bounds[1].x, bounds[1].y, bounds[1].z, 0.0f} - centre).length()};
    // The collision system's default static-body filter, not the unit's.
    cCollisionHitBuffer hits;
    const u32 found = collision->collectHits(query, hits, kxCollisionDefaultParam);
    u32& accepted = mShapeSet[SHAPE_TRIANGLE].mNum;
    for (u32 i = 0; i < found && i < SBC_HITS && accepted < SHAPES_PER_KIND; ++i) {
        const sCollision::SbcInfoBase* record = hits.get(i);
        if (record == nullptr) continue;
        sCollision::SbcInfo hit;
        record->expand(hit);
        KxVector3 v[3];
        if (!hit.getTriangle(v)) continue;
        KxVector3 n;
        hit.getWorldNormal(n);
        // Only triangles the query centre lies strictly in front of.
        if (!((centre - v[0]).dot(n) > 0.0f)) continue;
        for (u32 k = 0; k < 3; ++k) {
            const KxVector3 p = frame.point(v[k]);
            putTexel(staging, accepted * 3 + k, p.x, p.y, p.z, 0.0f);
        }
        ++accepted;
    }
    hits.release();
}

void uSimSoftBody::uploadShapes(u32 kind, const f32* staging) {
    if (mShapeSet[kind].mNum == 0) return;
    nDraw::Texture* texture = mShapeSet[kind].mpTexture[mBufferIndex];
    if (texture == nullptr) return;
    const nDraw::Texture::LockedRect locked = texture->lock(0, nDraw::kLockWriteDiscard, nullptr);
    if (locked.mpData == nullptr) return;
    std::memcpy(locked.mpData, staging, SHAPE_BYTES);
    texture->unlock(0);
}

void uSimSoftBody::updateApproxScreenLatch() {
    if (!mApproxScrCollision) {
        mIsApproxScrReady = 0;
        return;
    }
    if (mIsApproxScrReady == 0) {
        mIsApproxScrReady = 1;
        mIsApproxScrRequest = true;
    }
}
