// The walks of segments and rays through the grid's cells in the x-z plane.
#include <cmath>

#include "geometry/contact/KxRayTests.h"
#include "physics/collision/cGridCollision.h"

namespace {

constexpr f32 kGridWalkFloatMax = 3.4028235e38f;
constexpr f32 kGridWalkParallel = 1.1920929e-7f;

// One slab of the clip: narrows [tmin, tmax]; false when the segment misses.
bool gridWalkSlab(f32 from, f32 dir, f32 low, f32 high, f32& tmin, f32& tmax) {
    if (std::fabs(dir) >= kGridWalkParallel) {
        const f32 t1 = (high - from) / dir;
        const f32 t2 = (low - from) / dir;
        tmin = std::fmax(tmin, std::fmin(t1, t2));
        tmax = std::fmin(tmax, std::fmax(t1, t2));
        return tmin <= tmax;
    }
    return from >= low && from <= high;
}

bool gridWalkInside(const KxAABB& box, const KxVector3& p) {
    return p.x >= box.minpos.x && p.x <= box.maxpos.x && p.y >= box.minpos.y && p.y <= box.maxpos.y &&
           p.z >= box.minpos.z && p.z <= box.maxpos.z;
}

}  // namespace

bool cGridCollision::clipSegmentRectXZ(const PointXZ& p, const PointXZ& q, const RectXZ& rect, PointXZ* point,
                                       f32* distance) {
    if (p.x >= rect.minX && p.x <= rect.maxX && p.z >= rect.minZ && p.z <= rect.maxZ) {
        if (point != nullptr) *point = p;
        if (distance != nullptr) *distance = 0.0f;
        return true;
    }
    const f32 dx = q.x - p.x;
    const f32 dz = q.z - p.z;
    const f32 lengthSq = dx * dx + dz * dz;
    if (!(lengthSq > 0.0f) || !std::isfinite(lengthSq)) return false;
    const f32 length = std::sqrt(lengthSq);
    const f32 ux = dx / length;
    const f32 uz = dz / length;
    f32 tmin = -kGridWalkFloatMax;
    f32 tmax = kGridWalkFloatMax;
    if (!gridWalkSlab(p.x, ux, rect.minX, rect.maxX, tmin, tmax)) return false;
    if (!gridWalkSlab(p.z, uz, rect.minZ, rect.maxZ, tmin, tmax)) return false;
    if (tmin < 0.0f || tmin * tmin > lengthSq) return false;
    if (point != nullptr) *point = {p.x + ux * tmin, p.z + uz * tmin};
    if (distance != nullptr) *distance = tmin;
    return true;
}

u32 cGridCollision::walkSegment(const KxVector3& p0, const KxVector3& p1, CellVisitor visitor,
                                const VisitContext& visit, bool stopAtHit) const {
    if (mColumnNum == 0 || mRowNum == 0) return 0;
    const s32 c0 = cellNumber((p0.x - mOrigin.x) * mInvCellSize.x);
    const s32 r0 = cellNumber((p0.z - mOrigin.z) * mInvCellSize.z);
    const s32 c1 = cellNumber((p1.x - mOrigin.x) * mInvCellSize.x);
    const s32 r1 = cellNumber((p1.z - mOrigin.z) * mInvCellSize.z);
    if (c0 == c1 || r0 == r1) {
        // Strip case: no clipping, so a strip wholly outside still meets the clamped border cells.
        const s32 cc0 = clampedColumn(p0.x - mOrigin.x), cc1 = clampedColumn(p1.x - mOrigin.x);
        const s32 cr0 = clampedRow(p0.z - mOrigin.z), cr1 = clampedRow(p1.z - mOrigin.z);
        return visitRect(cc0 < cc1 ? cc0 : cc1, cc0 < cc1 ? cc1 : cc0, cr0 < cr1 ? cr0 : cr1, cr0 < cr1 ? cr1 : cr0,
                         visitor, visit, stopAtHit);
    }
    const RectXZ rect{mBound.minpos.x, mBound.minpos.z, mBound.maxpos.x, mBound.maxpos.z};
    PointXZ entry;
    if (!clipSegmentRectXZ({p0.x, p0.z}, {p1.x, p1.z}, rect, &entry, nullptr)) return 0;
    PointXZ exit{p1.x, p1.z};
    PointXZ clipped;
    if (clipSegmentRectXZ({p1.x, p1.z}, entry, rect, &clipped, nullptr)) exit = clipped;
    const PointXZ e{entry.x - mOrigin.x, entry.z - mOrigin.z};
    const PointXZ x{exit.x - mOrigin.x, exit.z - mOrigin.z};
    const s32 cells[4] = {clampedColumn(e.x), clampedRow(e.z), clampedColumn(x.x), clampedRow(x.z)};
    const s32 steps[2] = {cells[2] > cells[0] ? 1 : -1, cells[3] > cells[1] ? 1 : -1};
    if (cells[0] == cells[2] || cells[1] == cells[3]) {
        u32 result = 0;
        for (s32 c = cells[0];; c += steps[0]) {
            for (s32 r = cells[1];; r += steps[1]) {
                result |= visitor(*this, u32(c), u32(r), visit);
                if (r == cells[3]) break;
            }
            if (c == cells[2]) break;
        }
        return result;
    }
    const bool xMajor = std::abs(cells[2] - cells[0]) > std::abs(cells[3] - cells[1]);
    return walkSteps(e, x, cells, steps, xMajor, visitor, visit);
}

u32 cGridCollision::walkSteps(const PointXZ& entry, const PointXZ& exit, const s32 cells[4], const s32 steps[2],
                              bool xMajor, CellVisitor visitor, const VisitContext& visit) const {
    // Axis 0 is the major axis, 1 the minor one.
    const f32 from[2] = {xMajor ? entry.x : entry.z, xMajor ? entry.z : entry.x};
    const f32 delta[2] = {xMajor ? exit.x - entry.x : exit.z - entry.z, xMajor ? exit.z - entry.z : exit.x - entry.x};
    const s32 startCell[2] = {xMajor ? cells[0] : cells[1], xMajor ? cells[1] : cells[0]};
    const s32 endCell[2] = {xMajor ? cells[2] : cells[3], xMajor ? cells[3] : cells[2]};
    const s32 step[2] = {xMajor ? steps[0] : steps[1], xMajor ? steps[1] : steps[0]};
    const f32 minorSize = xMajor ? mCellSize.z : mCellSize.x;
    const f32 minorDistance = std::fabs(delta[1]);
    f32 point[2] = {from[0], from[1]};
    s32 major = startCell[0];
    s32 minor = startCell[1];
    const s32 rows = std::abs(endCell[1] - startCell[1]) + 1;
    u32 result = 0;
    for (s32 row = 0; row < rows; ++row) {
        const f32 boundary = f32(step[1] > 0 ? minor + 1 : minor) * minorSize;
        const f32 t = minorDistance > 0.0f ? std::fabs(boundary - point[1]) / minorDistance : 0.0f;
        point[0] += t * delta[0];
        point[1] += t * delta[1];
        s32 crossing = xMajor ? clampedColumn(point[0]) : clampedRow(point[0]);
        // Rounding may not carry the run backwards or past the exit cell.
        if ((crossing - major) * step[0] < 0) crossing = major;
        if ((crossing - endCell[0]) * step[0] > 0) crossing = endCell[0];
        for (s32 m = major;; m += step[0]) {
            result |= xMajor ? visitor(*this, u32(m), u32(minor), visit) : visitor(*this, u32(minor), u32(m), visit);
            const bool majorDone = (m - endCell[0]) * step[0] >= 0;
            const bool minorDone = (minor - endCell[1]) * step[1] >= 0;
            if (majorDone && minorDone) return result;
            if (m == crossing) break;
        }
        major = crossing;
        minor += step[1];
        point[1] = boundary;
    }
    return result;
}

u32 cGridCollision::walkRay(const KxRay& ray, CellVisitor visitor, const VisitContext& visit, bool stopAtHit) const {
    f32 t = 0.0f;
    if (!KxCollision::intersectRayAABB(ray, mBound, &t, nullptr, nullptr)) return 0;
    KxVector3 start = ray.from;
    if (!gridWalkInside(mBound, ray.from)) {
        start = ray.from + ray.dir * t;
        const KxRay inner{start, ray.dir};
        // The entry point lies on the box, so the test answers where the ray leaves.
        if (!KxCollision::intersectRayAABB(inner, mBound, &t, nullptr, nullptr)) t = 0.0f;
    }
    const KxVector3 end = start + ray.dir * t;
    return walkSegment(start, end, visitor, visit, stopAtHit);
}

u32 cGridCollision::visitRayY(const KxFloat3& origin, CellVisitor visitor, const VisitContext& visit) const {
    if (!(origin.x >= mBound.minpos.x && origin.x <= mBound.maxpos.x && origin.z >= mBound.minpos.z &&
          origin.z <= mBound.maxpos.z)) {
        return 0;
    }
    const s32 column = cellNumber((origin.x - mBound.minpos.x) * mInvCellSize.x);
    const s32 row = cellNumber((origin.z - mBound.minpos.z) * mInvCellSize.z);
    if (column < 0 || row < 0) return 0;
    return visitor(*this, u32(column), u32(row), visit);
}
