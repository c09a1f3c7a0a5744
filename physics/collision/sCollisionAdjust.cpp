// The adjust-position sweep: a sphere or capsule moved from a start toward a
// target through the static world in passes, each pass casting the shape
// along the motion left, backing off from what it met and sliding along it.
// The passes ride on the manager's shape casts, which find the earliest
// contact of the static bodies under the swept bounds.
#include <cmath>

#include "geometry/pair/KxClosestPoints.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomPlane.h"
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

KxGeomPlane adjustPlane(const KxPlane& plane) {
    KxGeomPlane geometry;
    geometry.mPlane = plane;
    return geometry;
}

// The plane with normal n through point.
KxGeomPlane adjustPlaneThrough(const KxVector3& n, const KxVector3& point) {
    return adjustPlane({{n.x, n.y, n.z}, -n.dot(point)});
}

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
                                 const AdjustHit& hit, const Param& param, AdjustState& state) const {
    const u32 kind = classifySurfaceY(param.mSurfaceFlags, hit.mNormal.y, hit.mAttribute) & 0x1F;
    const u32 ret = slideOnSurface(position, motion, initialMotion, hit, param, state, kind);
    const bool snapping = (param.mSurfaceFlags & ADJUST_FLAG_SNAP_DOWN) != 0 && motion.y < 0.0f;
    if (snapping || (kind == SURFACE_WALL && param.mAdjustSnapOnWalls != 0)) pushOffContact(position, motion, hit, state);
    return ret;
}

// The shape pushed off the contact point, a sphere horizontally, by its
// radius less the gap, at most as far as the pass meant to move.
void sCollision::pushOffContact(const KxVector3& position, KxVector3& motion, const AdjustHit& hit,
                                const AdjustState& state) const {
    if (state.mpShape == nullptr) return;
    const KxVector3& c = hit.mContact;
    KxVector3 q;
    f32 radius = 0.0f;
    if (const KxGeomSphere* sphere = kxGeomAs<KxGeomSphere>(*state.mpShape)) {
        const KxVector3 centre{position.x + sphere->mSphere.pos.x, 0.0f, position.z + sphere->mSphere.pos.z, 0.0f};
        q = {centre.x, c.y, centre.z, 0.0f};
        radius = sphere->mSphere.r;
    } else if (const KxGeomCapsule* capsule = kxGeomAs<KxGeomCapsule>(*state.mpShape)) {
        const KxVector3 a = position + capsule->mCapsule.p0;
        const KxVector3 axis = capsule->mCapsule.p1 - capsule->mCapsule.p0;
        f32 t = 0.0f;
        const KxVector3 dir = adjustUnit(axis);
        KxCollision::getContactLinePoint({a, dir}, c, &t);
        q = a + dir * t;
        radius = capsule->mCapsule.r;
    } else {
        return;
    }
    const KxVector3 away = q - c;
    const f32 gap = away.length();
    if (!(gap >= ADJUST_EPSILON)) return;
    motion = away * (std::fmin(radius - gap + 0.01f, state.mPassMotion.length()) / gap);
    motion.w = 0.0f;
}

u32 sCollision::slideOnSurface(KxVector3& position, KxVector3& motion, const KxVector3& initialMotion,
                               const AdjustHit& hit, const Param& param, AdjustState& state, u32 kind) const {
    const KxVector3& n = hit.mNormal;
    if (kind == SURFACE_FLOOR) {
        state.mCrease = false;
        if (state.mStop) {
            motion = {};
            return 0;
        }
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
    const bool slopeLike = kind == SURFACE_SLOPE || kind == SURFACE_CEILING;
    if (slopeLike && (param.mAdjustWallSlideGround == 0 || hit.mProbe[0] != 0)) {
        applyHitCorrection(position, motion, hit, param);
        motion = adjustRemoveNormal(motion, n);
        state.mCrease = false;
        return 0;
    }
    if (slopeLike || kind == SURFACE_WALL) return slideAlongWall(position, motion, initialMotion, hit, param, state);
    if (kind == SURFACE_MODE4) {
        applyHitCorrection(position, motion, hit, param);
        motion = adjustRemoveNormal(motion, n);
        state.mCrease = false;
        if (adjustUnit(motion).dot(adjustUnit(initialMotion)) < 0.0f) {
            motion = {};
            return 1;
        }
    }
    return 0;
}

u32 sCollision::slideAlongWall(KxVector3& position, KxVector3& motion, const KxVector3& initialMotion,
                               const AdjustHit& hit, const Param& param, AdjustState& state) const {
    const KxVector3& n = hit.mNormal;
    const bool plain =
        param.mAdjustWallSlide == 0 || (param.mAdjustWallSlideAttribute != 0 && (hit.mAttribute & mWallAttrMask) == 0);
    applyHitCorrection(position, motion, hit, param);
    motion = adjustRemoveNormal(motion, n);
    const bool byFaceNormal = (param.mSurfaceFlags & ADJUST_FLAG_FACE_KIND) != 0;
    if (!plain && !byFaceNormal) {
        if (hit.mProbe[1] == 0 || (hit.mProbe[1] & SURFACE_WALL) != 0) {
            // An upward slide becomes horizontal along the wall.
            const KxVector3 t{n.z, 0.0f, -n.x, 0.0f};
            if (motion.y > 0.0f) motion = t * motion.dot(t);
        } else {
            KxVector3 point, e;
            if (adjustPlaneThrough(n, state.mBackOff).intersectPlane(adjustPlane(hit.mProbePlane), point, e)) {
                motion = e * (e.x * state.mPassMotion.x + e.z * state.mPassMotion.z);
                return ADJUST_CREASE_SLIDE;
            }
        }
    }
    if ((param.mSurfaceFlags & ADJUST_FLAG_CORNER) == 0) return 0;
    return turnCorner(motion, initialMotion, hit, param, state);
}

// A slide that turned too far from the motion asked for met a corner: the
// shape climbs along the crease of the two walls, or along the wall's fall line.
u32 sCollision::turnCorner(KxVector3& motion, const KxVector3& initialMotion, const AdjustHit& hit,
                           const Param& param, AdjustState& state) const {
    const KxVector3& n = hit.mNormal;
    const bool byFaceNormal = (param.mSurfaceFlags & ADJUST_FLAG_FACE_KIND) != 0;
    if (!byFaceNormal && std::fabs(initialMotion.x) <= 0.001f && std::fabs(initialMotion.z) <= 0.001f) return 0;
    const KxVector3 slid = adjustUnit(adjustHorizontal(motion));
    const f32 cosInitial = slid.dot(adjustUnit(adjustHorizontal(initialMotion)));
    const f32 cosIncoming = slid.dot(adjustUnit(adjustHorizontal(state.mPassMotion)));
    const KxPlane previous = state.mWallPlane;
    const bool creased = state.mCrease;
    state.mWallPlane = {{n.x, n.y, n.z}, -n.dot(state.mBackOff)};
    state.mCrease = true;
    if (!(cosInitial < param.mAdjustCornerCos) && !(cosIncoming < param.mAdjustCornerCos)) return 0;
    if (!byFaceNormal && hit.mProbe[1] == 1) state.mStop = true;
    const f32 rise = state.mTarget.y - state.mPassStart.y;
    KxVector3 point, e;
    if (creased && hit.mDistance < 0.1f &&
        adjustPlane(previous).intersectPlane(adjustPlane(state.mWallPlane), point, e)) {
        motion = e * (rise * e.y);
        return ADJUST_CREASE_SLIDE;
    }
    const KxVector3 up{0.0f, 1.0f, 0.0f, 0.0f};
    const KxVector3 s = adjustUnit(n.cross(n.cross(up)));
    motion = s * (rise * up.dot(s));
    return 0;
}

bool sCollision::leaveAdjustModeRow(u32& flags, u32 kind, const AdjustHit& hit, const Param& param, bool ground) {
    const u32 old = flags;
    const bool groundSlide = ground && param.mAdjustGroundSlide != 0;
    if (hit.mProbe[0] == 0) {
        flags = (kind & SURFACE_FLOOR) != 0 && groundSlide ? (flags & 0xD0000002u) | 0x10000002u
                                                           : (flags & 0xC0000002u) | 2u;
    } else if ((hit.mProbe[0] & 1u) == 0) {
        flags |= 2u;
    } else if ((flags & ADJUST_FLAG_FACE_KIND) != 0 && groundSlide) {
        flags = (flags & 0xD0000002u) | 0x10000002u;
    }
    flags = (flags & 0x7FFFFFFFu) | (old & 0x80000000u);
    return flags != old;
}

u32 sCollision::adjustPosition(KxVector3& position, const KxVector3& start, const KxGeometry& shape,
                               const Param& param) {
    const KxVector3 initial = position - start;
    const f32 horizontal = adjustHorizontal(initial).length();
    const KxVector3 u = adjustUnit(adjustHorizontal(initial));
    const f32 tolerance = horizontal < ADJUST_SHORT_MOVE ? 0.001f : 1e-5f;
    // The passes work on a copy whose flags leaving the mode row may change.
    Param work = param;
    const f32 skin = work.mSkin;
    // The parameter's iteration limit 0 means no limit: the passes are still bounded.
    u32 budget = work.mTuneCount[0] != 0 ? work.mTuneCount[0] : ADJUST_PASS_LIMIT;
    u32 retries = work.mTuneCount[1];
    // A parameter with a swept extra volume starts in its mode row.
    const u32 modeRows = work.isSphereMode() ? 1 : 0;
    u32 row = 0;
    u32 passes = 0;
    bool first = true;
    u32 result = 0;
    u32 kind = 0;
    AdjustState state;
    state.mTarget = position;
    state.mpShape = &shape;
    KxVector3 p = start;
    KxVector3 motion = initial;
    KxVector3 saved = start;
    while (passes++ < ADJUST_PASS_LIMIT + retries) {
        state.mPassMotion = motion;
        state.mPassStart = p;
        KxVector3 target = p + motion;
        TriangleInfo triangle;
        if (castShape(target, p, shape, &triangle, work) == 0) break;
        AdjustHit hit;
        hit.mNormal = triangle.mNormal;
        hit.mFaceNormal = {triangle.mPlane.x, triangle.mPlane.y, triangle.mPlane.z, 0.0f};
        hit.mDistance = triangle.mHitDistance;
        hit.mAttribute = triangle.getAttribute();
        hit.mContact = triangle.mHitPos;
        const KxVector3& n = hit.mNormal;
        const bool inside = triangle.mHitDistance == 0.0f;
        KxVector3 backOff = inside ? p + n * ADJUST_BACK_OFF
                                   : p + adjustUnit(motion) * (triangle.mHitDistance - ADJUST_BACK_OFF);
        kind = classifySurfaceY(work.mSurfaceFlags, n.y, hit.mAttribute);
        if (row < modeRows) {
            const u32 mode = work.mSurfaceFlags & 0xFFFFu;
            if ((mode == 0 || (work.mSurfaceFlags & 5u) != 0) && leaveAdjustModeRow(work.mSurfaceFlags, kind, hit, work, false))
                result |= ADJUST_LEFT_MODE_ROW;
            ++row;
        }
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
        state.mBackOff = backOff;
        first = false;
        // A wall or ceiling met while turning back on a short move stops the horizontal part.
        const bool turning = adjustUnit(adjustHorizontal(p - start)).dot(u) < tolerance;
        if ((param.mSurfaceFlags & ADJUST_FLAG_FACE_KIND) == 0 && (kind & 0xC) != 0 &&
            motion.dot(motion) < ADJUST_SMALL_MOTION_SQ && turning) {
            motion.x = motion.z = 0.0f;
        }
        if (--budget == 0) {
            motion = {};
            break;
        }
        const u32 slide = resolveAdjustHit(p, motion, initial, hit, work, state);
        if (slide == 1) break;
        if (slide == 2) {
            p = saved;
            break;
        }
        if (motion.dot(motion) < ADJUST_MOTION_END_SQ) break;
    }
    KxVector3 end = p + motion;
    end.w = 0.0f;
    result |= settleAdjusted(end, start, initial, shape, param, work, kind);
    // The acceptance test refuses a short move that turned away from the one asked for.
    if ((work.mSurfaceFlags & ADJUST_FLAG_ACCEPT) != 0 && horizontal > ADJUST_EPSILON) {
        const KxVector3 moved = end - start;
        const bool far = moved.dot(moved) >= work.mTuning[6];
        const bool ahead = adjustUnit(adjustHorizontal(moved)).dot(u) >= work.mTuning[5];
        if (!far && !ahead) end = start;
    }
    position = end;
    return result;
}

// The settle pass: after a wall (with the snap byte) or a snapping move that
// ended above its target height, the shape is swept straight down to that
// height. The settle sweep does not settle again, so it cannot recurse.
u32 sCollision::settleAdjusted(KxVector3& end, const KxVector3& start, const KxVector3& initial,
                               const KxGeometry& shape, const Param& param, const Param& work, u32 kind) {
    if (work.mAdjustSettle == 0) return 0;
    const f32 floorY = start.y + initial.y;
    const bool afterWall = (kind & SURFACE_WALL) != 0 && work.mAdjustSnapOnWalls != 0;
    const bool snap = (work.mSurfaceFlags & ADJUST_FLAG_SNAP_DOWN) != 0 && initial.y < 0.0f && end.y > floorY;
    if (!afterWall && !snap) return 0;
    Param settle = param;
    settle.mAdjustSettle = 0;
    KxVector3 down{end.x, floorY, end.z, 0.0f};
    const u32 result = adjustPosition(down, end, shape, settle);
    end = down;
    return result;
}
