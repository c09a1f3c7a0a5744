// The adjust-position sweep: a sphere or capsule moved from a start toward a
// target through the static world in passes, each pass casting the shape
// along the motion left, backing off from what it met and sliding along it.
// The passes ride on the manager's shape casts, which find the earliest
// contact of the static bodies under the swept bounds.
#include <cmath>

#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomSphere.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/static/sCollisionSbcInfo.h"

namespace {

constexpr f32 ADJUST_EPSILON = 1.1920929e-7f;
// How far short of a contact the back-off stops, and how far off a surface it
// steps without a time of impact.
constexpr f32 ADJUST_BACK_OFF = 0.01f;
// The extra push out of a starting overlap on the first pass.
constexpr f32 ADJUST_OVERLAP_MARGIN = 0.1f;
// Moves shorter than this horizontally compare directions more loosely.
constexpr f32 ADJUST_SHORT_MOVE = 15.0f;
constexpr f32 ADJUST_SMALL_MOTION_SQ = 5.0f;
constexpr f32 ADJUST_FLOOR_STOP = 0.0625f;
constexpr f32 ADJUST_MOTION_END_SQ = 1e-5f;

KxVector3 adjustUnit(const KxVector3& v) {
    const f32 length = v.length();
    return length >= ADJUST_EPSILON ? v * (1.0f / length) : v;
}

KxVector3 adjustHorizontal(const KxVector3& v) { return {v.x, 0.0f, v.z, 0.0f}; }

// The motion less the distance already travelled toward the contact.
KxVector3 adjustShorten(const KxVector3& motion, f32 travelled) {
    const f32 length = motion.length();
    if (length < ADJUST_EPSILON) return motion;
    return motion * (std::fmax(length - travelled, 0.0f) / length);
}

KxVector3 adjustRemoveNormal(const KxVector3& motion, const KxVector3& n) { return motion - n * motion.dot(n); }

}  // namespace

u32 sCollision::adjustSphere(KxVector3& position, const KxVector3& start, const KxSphere& sphere, const Param& param) {
    KxGeomSphere shape;
    shape.mSphere = sphere;
    return adjustPosition(position, start, shape, param);
}

u32 sCollision::adjustCapsule(KxVector3& position, const KxVector3& start, const KxCapsule& capsule,
                              const Param& param) {
    KxGeomCapsule shape;
    shape.mCapsule = capsule;
    return adjustPosition(position, start, shape, param);
}

// The buffer only narrows the candidates: the full walk finds the same contacts.
u32 sCollision::adjustSphereCached(KxVector3& position, const KxVector3& start, const KxSphere& sphere,
                                   const cCollisionHitBuffer&, const Param& param) {
    return adjustSphere(position, start, sphere, param);
}

u32 sCollision::adjustCapsuleCached(KxVector3& position, const KxVector3& start, const KxCapsule& capsule,
                                    const cCollisionHitBuffer&, const Param& param) {
    return adjustCapsule(position, start, capsule, param);
}

void sCollision::applyHitCorrection(KxVector3& position, const KxVector3& motion, const AdjustHit& hit,
                                    const Param& param) const {
    if (param.mEnableVertical == 0) return;
    const KxVector3& n = hit.mNormal;
    if (motion.x != 0.0f || motion.z != 0.0f || !(motion.y < 0.0f)) return;
    if (n.x != 0.0f || n.z != 0.0f || !(n.y > 0.0f)) return;
    const KxVector3& g = hit.mFaceNormal;
    if (std::fabs(g.x - n.x) > 1e-4f || std::fabs(g.y - n.y) > 1e-4f || std::fabs(g.z - n.z) > 1e-4f)
        position = position + g + n;
}

u32 sCollision::resolveAdjustHit(KxVector3& position, KxVector3& motion, const KxVector3& initialMotion,
                                 const AdjustHit& hit, const Param& param) const {
    const KxVector3& n = hit.mNormal;
    const u32 kind = classifySurfaceY(param.mSurfaceFlags, n.y, hit.mAttribute) & 0x1F;
    if (kind == SURFACE_FLOOR) {
        const KxVector3 m = adjustUnit(motion);
        if (std::fabs(m.x) > 0.001f || m.y > ADJUST_EPSILON || std::fabs(m.z) > 0.001f) {
            // The horizontal motion is laid onto the floor.
            const f32 a = motion.x * n.x + motion.z * n.z;
            motion = {motion.x - a * n.x, -a * n.y, motion.z - a * n.z, 0.0f};
            return 0;
        }
        motion = {};
        return hit.mDistance <= ADJUST_FLOOR_STOP ? 2 : 1;
    }
    if (kind == SURFACE_SLOPE || kind == SURFACE_CEILING || kind == SURFACE_WALL) {
        applyHitCorrection(position, motion, hit, param);
        motion = adjustRemoveNormal(motion, n);
        return 0;
    }
    if (kind == SURFACE_MODE4) {
        applyHitCorrection(position, motion, hit, param);
        motion = adjustRemoveNormal(motion, n);
        if (adjustUnit(motion).dot(adjustUnit(initialMotion)) < 0.0f) {
            motion = {};
            return 1;
        }
    }
    return 0;
}

u32 sCollision::adjustPosition(KxVector3& position, const KxVector3& start, const KxGeometry& shape,
                               const Param& param) {
    const KxVector3 initial = position - start;
    const f32 horizontal = adjustHorizontal(initial).length();
    const KxVector3 u = adjustUnit(adjustHorizontal(initial));
    const f32 tolerance = horizontal < ADJUST_SHORT_MOVE ? 0.001f : 1e-5f;
    const f32 skin = param.mSkin;
    // The parameter's iteration limit 0 means no limit: the passes are still bounded.
    u32 budget = param.mTuneCount[0] != 0 ? param.mTuneCount[0] : ADJUST_PASS_LIMIT;
    u32 retries = param.mTuneCount[1];
    u32 passes = 0;
    bool first = true;
    u32 result = 0;
    KxVector3 p = start;
    KxVector3 motion = initial;
    KxVector3 saved = start;
    while (passes++ < ADJUST_PASS_LIMIT + retries) {
        KxVector3 target = p + motion;
        TriangleInfo triangle;
        if (castShape(target, p, shape, &triangle, param) == 0) break;
        AdjustHit hit;
        hit.mNormal = triangle.mNormal;
        hit.mFaceNormal = {triangle.mPlane.x, triangle.mPlane.y, triangle.mPlane.z, 0.0f};
        hit.mDistance = triangle.mHitDistance;
        hit.mAttribute = triangle.getAttribute();
        const KxVector3& n = hit.mNormal;
        const bool inside = triangle.mHitDistance == 0.0f;
        KxVector3 backOff = inside ? p + n * ADJUST_BACK_OFF
                                   : p + adjustUnit(motion) * (triangle.mHitDistance - ADJUST_BACK_OFF);
        const u32 kind = classifySurfaceY(param.mSurfaceFlags, n.y, hit.mAttribute);
        result |= kind;
        const f32 depth = -triangle.mDepth;
        if (inside) result |= ADJUST_STARTED_INSIDE;
        if (depth == 0.0f) {
            motion = adjustShorten(motion, (backOff - p).length());
        } else if (!inside) {
            p = p + n * (first ? skin + ADJUST_OVERLAP_MARGIN - depth : skin - depth);
            if (retries > 0) {
                --retries;
                continue;
            }
        } else if (first) {
            p = p + n * -(depth + ADJUST_OVERLAP_MARGIN);
            if (retries > 0) {
                --retries;
                continue;
            }
            first = false;
        } else {
            backOff = backOff + n * -depth;
        }
        saved = p;
        p = backOff + n * skin;
        p.w = 0.0f;
        first = false;
        // A wall or ceiling met while turning back on a short move stops the horizontal part.
        const bool turning = adjustUnit(adjustHorizontal(p - start)).dot(u) < tolerance;
        if ((param.mSurfaceFlags & 0x40000000u) == 0 && (kind & 0xC) != 0 &&
            motion.dot(motion) < ADJUST_SMALL_MOTION_SQ && turning) {
            motion.x = motion.z = 0.0f;
        }
        if (--budget == 0) {
            motion = {};
            break;
        }
        const u32 slide = resolveAdjustHit(p, motion, initial, hit, param);
        if (slide == 1) break;
        if (slide == 2) {
            p = saved;
            break;
        }
        if (motion.dot(motion) < ADJUST_MOTION_END_SQ) break;
    }
    KxVector3 end = p + motion;
    end.w = 0.0f;
    // The acceptance test refuses a short move that turned away from the one asked for.
    if ((param.mSurfaceFlags & 0x20000000u) != 0 && horizontal > ADJUST_EPSILON) {
        const KxVector3 moved = end - start;
        const bool far = moved.dot(moved) >= param.mTuning[6];
        const bool ahead = adjustUnit(adjustHorizontal(moved)).dot(u) >= param.mTuning[5];
        if (!far && !ahead) end = start;
    }
    position = end;
    return result;
}
