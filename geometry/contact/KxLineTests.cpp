#include "geometry/contact/KxLineTests.h"

#include <cmath>

#include "geometry/contact/KxCastRecord.h"
#include "geometry/contact/KxRayTests.h"
#include "geometry/pair/KxClosestPoints.h"
#include "geometry/shape/KxMatrixOps.h"

namespace KxCollision {

namespace {

bool isFiniteLine(const KxLine& line) {
    return isFiniteVector3(line.from) && isFiniteVector3(line.dir);
}

// |P - from|, negative when P lies behind `from` along dir.
f32 signedDistance(const KxLine& line, const KxVector3& point) {
    const KxVector3 offset = point - line.from;
    const f32 length = offset.length();
    return offset.normalized().dot(line.dir) < 0.0f ? -length : length;
}

void setLinePair(KxContact* lineRecord, KxContact* targetRecord, const KxVector3& point, const KxVector3& normal,
                 f32 lineTravel, f32 targetTravel, bool hit) {
    setCastRecord(lineRecord, point, -normal, lineTravel, hit);
    setCastRecord(targetRecord, point, normal, targetTravel, hit);
}

}  // namespace

bool intersectLineAABB(const KxLine& line, const KxAABB& box, f32*, KxContact* lineRecord, KxContact* boxRecord) {
    if (!isFiniteLine(line)) {
        return false;
    }
    const f32 R = (box.maxpos - (box.minpos + box.maxpos) * 0.5f).length();
    const KxRay ray{line.from - line.dir * (3.0f * R), line.dir};
    KxContact rayRecord;
    if (!intersectRayAABB(ray, box, nullptr, &rayRecord, nullptr)) {
        return false;
    }
    const f32 distance = signedDistance(line, rayRecord.point);
    setLinePair(lineRecord, boxRecord, rayRecord.point, -rayRecord.normal, distance, 0.0f, true);
    return true;
}

bool intersectLineOBB(const KxLine& line, const KxOBB& box, f32* distance, KxContact* lineRecord,
                      KxContact* boxRecord) {
    const KxMatrix44 inverse = kxInverseOrIdentity(box.coord);
    const KxLine local{kxTransformPoint(line.from, inverse), kxTransformDirection(line.dir, inverse)};
    if (!intersectLineAABB(local, {-kxClearW(box.extent), kxClearW(box.extent)}, distance, lineRecord, boxRecord)) {
        return false;
    }
    mapRecordBack(lineRecord, box.coord);
    mapRecordBack(boxRecord, box.coord);
    return true;
}

bool intersectLineSphere(const KxLine& line, const KxSphere& sphere, f32* distance, KxContact* lineRecord,
                         KxContact* sphereRecord) {
    if (!isFiniteLine(line) || !isFiniteVector3(kxToVector3(sphere.pos)) || !std::isfinite(sphere.r)) {
        return false;
    }
    const KxVector3 centre = kxToVector3(sphere.pos);
    const KxVector3 back = line.dir * (2.0f * sphere.r);
    const KxVector3 start = line.from - back;
    f32 s = 0.0f;
    const f32 q = getContactLinePoint({start, line.dir}, centre, &s);
    const f32 rSq = sphere.r * sphere.r;
    if (q > rSq) {
        return false;
    }
    const f32 l = rSq - q > 1e-4f ? std::sqrt(rSq - q) : 0.0f;
    const KxVector3 point = start + line.dir * s - line.dir.normalized() * l;
    const f32 signedT = (s - back.length()) - l;
    setOut(distance, signedT);
    setLinePair(lineRecord, sphereRecord, point, (point - centre).normalized(), signedT, 0.0f, true);
    return true;
}

bool intersectLineCapsule(const KxLine& line, const KxCapsule& capsule, f32* distance, KxContact* lineRecord,
                          KxContact* capsuleRecord) {
    const KxVector3 a = capsule.p1 - capsule.p0;
    if (a.dot(a) < KX_GEOM_EPSILON) {
        return intersectLineSphere(line, {kxToFloat3(capsule.p0), capsule.r}, distance, lineRecord, capsuleRecord);
    }
    if (!isFiniteLine(line) || !isFiniteVector3(capsule.p0) || !isFiniteVector3(capsule.p1) ||
        !std::isfinite(capsule.r)) {
        return false;
    }
    const f32 L = a.length();
    const KxVector3 u = a * (1.0f / L);
    const f32 backLength = (line.dir * (3.0f * capsule.r + L)).length();
    f32 E = 0.0f;
    if (std::fabs(line.dir.dot(u)) >= 0.999f) {
        if (getContactLineLine(line, {capsule.p0, u}, nullptr, nullptr, 0.001f) > capsule.r * capsule.r) {
            return false;
        }
        E = -backLength;
    } else {
        KxCylinderRoots cylinder;
        if (!getCylinderRoots(line.from, line.dir, capsule, L, cylinder)) {
            return false;
        }
        const f32 numerator = -cylinder.B - cylinder.root;
        E = numerator == 0.0f ? 0.0f : numerator / cylinder.A;
    }
    const KxVector3 P = line.from + line.dir * E;
    const f32 M = (P - capsule.p0).dot(u);
    const KxLineSegment axis{capsule.p0, capsule.p1};
    if (M <= 0.0f || M >= L) {
        // An end sphere, cast from the same back-shifted start.
        const KxLine back{line.from - line.dir * (3.0f * capsule.r + L), line.dir};
        f32 endT = E;
        KxContact endRecord;
        const KxSphere end{kxToFloat3(M <= 0.0f ? capsule.p0 : capsule.p1), capsule.r};
        const bool hit = intersectLineSphere(back, end, &endT, &endRecord, nullptr);
        const f32 signedT = endT - backLength;
        setOut(distance, signedT);
        setLinePair(lineRecord, capsuleRecord, endRecord.point, -endRecord.normal, signedT,
                    KxLineSegment::getAxisPosition(axis, endRecord.point), hit);
        return hit;
    }
    const f32 signedT = signedDistance(line, P);
    setOut(distance, signedT);
    setLinePair(lineRecord, capsuleRecord, P, (P - (capsule.p0 + u * M)).normalized(), signedT,
                KxLineSegment::getAxisPosition(axis, P), true);
    return true;
}

bool intersectLinePlane(const KxLine& line, const KxPlane& plane, f32* t, KxContact* lineRecord,
                        KxContact* planeRecord) {
    if (!isFiniteLine(line)) {
        return false;
    }
    const KxVector3 n = kxToVector3(plane.normal);
    const f32 den = n.dot(line.dir);
    const bool crosses = !(den > -1e-5f && den < 1e-5f);
    f32 hitT = 0.0f;
    if (crosses) {
        const f32 e = n.dot(line.from) + plane.dist;
        hitT = std::fabs(e) <= KX_GEOM_EPSILON ? 0.0f : -e / den;
    }
    const bool hit = crosses && std::isfinite(hitT);
    if (!hit) {
        hitT = 0.0f;
    }
    setOut(t, hitT);
    setLinePair(lineRecord, planeRecord, line.from + line.dir * hitT, n, hitT, 0.0f, hit);
    return hit;
}

bool intersectLineTriangle(const KxLine& line, const KxTriangle& triangle, f32* t, KxContact* lineRecord,
                           KxContact* triangleRecord) {
    const KxVector3 n = triangleNormal(triangle);
    const f32 den = n.dot(line.dir);
    if ((den > -1e-5f && den < 1e-5f) || !isFiniteLine(line)) {
        setOut(t, 0.0f);
        return false;
    }
    const f32 f = n.dot(line.from - triangle.p0);
    const f32 hitT = std::fabs(f) <= KX_GEOM_EPSILON ? 0.0f : -f / den;
    if (!std::isfinite(hitT)) {
        setOut(t, 0.0f);
        return false;
    }
    const KxVector3 point = line.from + line.dir * hitT;
    setOut(t, hitT);
    setLinePair(lineRecord, triangleRecord, point, n, hitT, 0.0f, true);
    return isInsideTriangleEdges(triangle, n, point);
}

bool getLineDiscCrossing(const KxLine& line, const KxPlane& plane, const KxVector3& centre, f32 radius, f32* t,
                         KxVector3* point) {
    f32 crossT = 0.0f;
    KxVector3 crossing;
    const bool within = getDiscCrossingAt(line.from, line.dir, plane, centre, radius, crossT, crossing);
    setOut(t, crossT);
    if (point != nullptr) {
        *point = crossing;
    }
    return within;
}

bool isLineCrossingDisc(const KxLine& line, const KxPlane& plane, const KxVector3& centre, f32 radius) {
    return getLineDiscCrossing(line, plane, centre, radius, nullptr, nullptr);
}

}  // namespace KxCollision
