#pragma once
// Pieces shared by the sweeps: finiteness of the shape values they take and
// the records they write.
#include <cfloat>
#include <cmath>

#include "core/math/KxRect3d.h"
#include "geometry/contact/KxCastRecord.h"
#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxShapeValues.h"

namespace KxCollision {

inline bool isFiniteShape(const KxVector3& v) {
    return isFiniteVector3(v);
}
inline bool isFiniteShape(const KxSphere& s) {
    return std::isfinite(s.pos.x) && std::isfinite(s.pos.y) && std::isfinite(s.pos.z) && std::isfinite(s.r);
}
inline bool isFiniteShape(const KxCapsule& c) {
    return isFiniteVector3(c.p0) && isFiniteVector3(c.p1) && std::isfinite(c.r);
}
inline bool isFiniteShape(const KxAABB& b) {
    return isFiniteVector3(b.minpos) && isFiniteVector3(b.maxpos);
}
inline bool isFiniteShape(const KxTriangle& t) {
    return isFiniteVector3(t.p0) && isFiniteVector3(t.p1) && isFiniteVector3(t.p2);
}
inline bool isFiniteShape(const KxPlane& p) {
    return std::isfinite(p.normal.x) && std::isfinite(p.normal.y) && std::isfinite(p.normal.z) &&
           std::isfinite(p.dist);
}
inline bool isFiniteShape(const KxPlaneXZ& p) {
    return std::isfinite(p.dist);
}
inline bool isFiniteShape(const KxOBB& b) {
    for (const auto& row : b.coord.m) {
        for (const f32 value : row) {
            if (!std::isfinite(value)) {
                return false;
            }
        }
    }
    return isFiniteVector3(b.extent);
}
inline bool isFiniteShape(const KxRect3dCollision& r) {
    for (const KxVector3& corner : r.mCorners) {
        if (!isFiniteVector3(corner)) {
            return false;
        }
    }
    return std::isfinite(r.mPlane.x) && std::isfinite(r.mPlane.y) && std::isfinite(r.mPlane.z) &&
           std::isfinite(r.mPlane.w);
}
inline bool isFiniteShape(const KxRect3dXZ& r) {
    for (const KxVector2& corner : r.mCorners) {
        if (!std::isfinite(corner.x) || !std::isfinite(corner.y)) {
            return false;
        }
    }
    return std::isfinite(r.mHeight);
}
// Every shape and the motion finite.
template <class A, class B>
bool isFiniteQuery(const A& a, const B& b, const KxVector3& motion) {
    return isFiniteShape(a) && isFiniteShape(b) && isFiniteVector3(motion);
}

// A record before a solver or test writes it: w 0, separation the largest
// float, travel 0, hit false.
inline KxContact makeScratchRecord() {
    return {{}, {}, FLT_MAX, 0.0f, false};
}

inline void setRecord(KxContact* record, const KxVector3& point, const KxVector3& normal, f32 separation, f32 travel,
                      bool hit) {
    if (record != nullptr) {
        *record = {kxClearW(point), kxClearW(normal), separation, travel, hit};
    }
}

inline void copyRecord(KxContact* to, const KxContact& from) {
    if (to != nullptr) {
        *to = from;
    }
}

}  // namespace KxCollision
