// The per-kind shape operations, reached through tables indexed by kind. An
// empty entry is an operation the kind does not have; the dispatchers leave
// the output as it is for it.
#include <cmath>

#include "physics/rigid/nPhysicsBodyRecords.h"

namespace nPhysics {

namespace {

// Within 5 degrees of a cylinder's axis the support is the cap centre.
constexpr f32 kShapeCylinderAxisCos = 0.9961947f;
// Fraction of the doubled triangle area the centre sits behind the face.
constexpr f32 kShapeTriangleInteriorScale = -0.01f;

KxVector4 shapeAdd(const KxVector4& a, const KxVector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w}; }
KxVector4 shapeScaled(const KxVector4& a, f32 s) { return {a.x * s, a.y * s, a.z * s, 0.0f}; }
KxVector4 shapeMidpoint(const KxVector4& a, const KxVector4& b) {
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f, 0.0f};
}
f32 shapeDot3(const KxVector4& a, const KxVector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
KxVector4 shapeAllLanes(f32 value) { return {value, value, value, value}; }
KxVector4 shapeFromVector3(const KxVector3& v) { return {v.x, v.y, v.z, 0.0f}; }
KxVector3 shapeToVector3(const KxVector4& v) { return {v.x, v.y, v.z, 0.0f}; }
// The larger / smaller lane, kept non-finite when either input is, so a
// faulty transform shows in the bounds and the body leaves the world box.
f32 shapeLaneMax(f32 a, f32 b) { return (a > b ? a : b) + (a - b) * 0.0f; }
f32 shapeLaneMin(f32 a, f32 b) { return (a < b ? a : b) + (a - b) * 0.0f; }
KxVector4 shapeMax(const KxVector4& a, const KxVector4& b) {
    return {shapeLaneMax(a.x, b.x), shapeLaneMax(a.y, b.y), shapeLaneMax(a.z, b.z), 0.0f};
}
KxVector4 shapeMin(const KxVector4& a, const KxVector4& b) {
    return {shapeLaneMin(a.x, b.x), shapeLaneMin(a.y, b.y), shapeLaneMin(a.z, b.z), 0.0f};
}

KxVector4 shapeTransformPoint(const KxVector4& p, const KxMatrix44& frame) {
    const auto& m = frame.m;
    return {p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
            p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
            p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2], 0.0f};
}

KxVector4 shapeRotateDirection(const KxVector4& d, const KxMatrix44& frame) {
    const auto& m = frame.m;
    return {d.x * m[0][0] + d.y * m[1][0] + d.z * m[2][0], d.x * m[0][1] + d.y * m[1][1] + d.z * m[2][1],
            d.x * m[0][2] + d.y * m[1][2] + d.z * m[2][2], 0.0f};
}

// A reciprocal square root refined by one Newton step.
KxVector4 shapeNormalised(const KxVector4& v) {
    const f32 lengthSquared = shapeDot3(v, v);
    f32 inverse = 1.0f / std::sqrt(lengthSquared);
    inverse = inverse * (1.5f - 0.5f * lengthSquared * inverse * inverse);
    return shapeScaled(v, inverse);
}

// Points moved by translate, per kind.
constexpr u32 kShapeMovedPoints[nShapeKind::COUNT][3] = {
    {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}, {1, 0, 0}, {1, 1, 1}, {1, 1, 0}};

void boundsOfSphere(const ShapeSlot& s, KxVector4& hi, KxVector4& lo) {
    const f32 r = s.mData[1].x;
    hi = {s.mData[0].x + r, s.mData[0].y + r, s.mData[0].z + r, 0.0f};
    lo = {s.mData[0].x - r, s.mData[0].y - r, s.mData[0].z - r, 0.0f};
}

void boundsOfRoundSegment(const ShapeSlot& s, KxVector4& hi, KxVector4& lo) {
    const f32 r = s.mData[2].x;
    hi = shapeAdd(shapeMax(s.mData[0], s.mData[1]), shapeAllLanes(r));
    lo = shapeAdd(shapeMin(s.mData[0], s.mData[1]), shapeAllLanes(-r));
    hi.w = 0.0f;
    lo.w = 0.0f;
}

void boundsOfBox(const ShapeSlot& s, KxVector4& hi, KxVector4& lo) {
    KxVector4 half{};
    for (u32 axis = 1; axis <= 3; ++axis) {
        const KxVector4& a = s.mData[axis];
        half.x += std::fabs(a.x * a.w);
        half.y += std::fabs(a.y * a.w);
        half.z += std::fabs(a.z * a.w);
    }
    const KxVector4& c = s.mData[0];
    hi = {c.x + half.x, c.y + half.y, c.z + half.z, 0.0f};
    lo = {c.x - half.x, c.y - half.y, c.z - half.z, 0.0f};
}

void boundsOfSegment(const ShapeSlot& s, KxVector4& hi, KxVector4& lo) {
    hi = shapeMax(s.mData[0], s.mData[1]);
    lo = shapeMin(s.mData[0], s.mData[1]);
}

void boundsOfNothing(const ShapeSlot&, KxVector4& hi, KxVector4& lo) {
    hi = {};
    lo = {};
}

using ShapeBoundsOp = void (*)(const ShapeSlot&, KxVector4&, KxVector4&);
constexpr ShapeBoundsOp kShapeBoundsOps[nShapeKind::COUNT] = {
    boundsOfNothing, boundsOfSphere, boundsOfRoundSegment, boundsOfRoundSegment, boundsOfBox, nullptr,
    boundsOfSegment};

void transformSphere(const ShapeSlot& s, ShapeSlot& out, const KxMatrix44& frame) {
    out.mData[0] = shapeTransformPoint(s.mData[0], frame);
    out.mData[1] = s.mData[1];
}

void transformEndPoints(const ShapeSlot& s, ShapeSlot& out, const KxMatrix44& frame) {
    out.mData[0] = shapeTransformPoint(s.mData[0], frame);
    out.mData[1] = shapeTransformPoint(s.mData[1], frame);
    out.mData[2] = s.mData[2];
}

void transformBox(const ShapeSlot& s, ShapeSlot& out, const KxMatrix44& frame) {
    out.mData[0] = shapeTransformPoint(s.mData[0], frame);
    for (u32 axis = 1; axis <= 3; ++axis) {
        out.mData[axis] = shapeRotateDirection(s.mData[axis], frame);
        out.mData[axis].w = s.mData[axis].w;
    }
}

void transformNothing(const ShapeSlot&, ShapeSlot&, const KxMatrix44&) {}

using ShapeTransformOp = void (*)(const ShapeSlot&, ShapeSlot&, const KxMatrix44&);
constexpr ShapeTransformOp kShapeTransformOps[nShapeKind::COUNT] = {
    transformNothing, transformSphere, transformEndPoints, transformEndPoints, transformBox, nullptr,
    transformEndPoints};

KxVector4 supportOfSphere(const ShapeSlot& s, const KxVector4& d) {
    return shapeAdd(s.mData[0], shapeScaled(d, s.mData[1].x));
}

const KxVector4& shapeFartherEnd(const ShapeSlot& s, const KxVector4& d) {
    return shapeDot3(s.mData[1], d) > shapeDot3(s.mData[0], d) ? s.mData[1] : s.mData[0];
}

KxVector4 supportOfCapsule(const ShapeSlot& s, const KxVector4& d) {
    return shapeAdd(shapeFartherEnd(s, d), shapeScaled(d, s.mData[2].x));
}

KxVector4 supportOfCylinder(const ShapeSlot& s, const KxVector4& d) {
    const KxVector4& end = shapeFartherEnd(s, d);
    const KxVector4 axis = shapeNormalised(
        {s.mData[1].x - s.mData[0].x, s.mData[1].y - s.mData[0].y, s.mData[1].z - s.mData[0].z, 0.0f});
    const f32 along = shapeDot3(d, axis);
    if (std::fabs(along) > kShapeCylinderAxisCos) return end;
    const KxVector4 across = shapeAdd(d, shapeScaled(axis, -along));
    return shapeAdd(end, shapeScaled(shapeNormalised(across), s.mData[2].x));
}

KxVector4 supportOfBox(const ShapeSlot& s, const KxVector4& d) {
    KxVector4 point = s.mData[0];
    for (u32 axis = 1; axis <= 3; ++axis) {
        const KxVector4& a = s.mData[axis];
        const f32 extent = shapeDot3(a, d) < 0.0f ? -a.w : a.w;
        point = shapeAdd(point, shapeScaled(a, extent));
    }
    return point;
}

KxVector4 supportOfTriangle(const ShapeSlot& s, const KxVector4& d) {
    const f32 d0 = shapeDot3(s.mData[0], d);
    const f32 d1 = shapeDot3(s.mData[1], d);
    const f32 d2 = shapeDot3(s.mData[2], d);
    KxVector4 point = d2 > std::fmax(d0, d1) ? s.mData[2] : (d1 > d0 ? s.mData[1] : s.mData[0]);
    point.w = 0.0f;
    return point;
}

KxVector4 supportOfSegment(const ShapeSlot& s, const KxVector4& d) { return shapeFartherEnd(s, d); }

KxVector4 supportOfNothing(const ShapeSlot&, const KxVector4&) { return {}; }

using ShapeSupportOp = KxVector4 (*)(const ShapeSlot&, const KxVector4&);
constexpr ShapeSupportOp kShapeSupportOps[nShapeKind::COUNT] = {
    supportOfNothing, supportOfSphere, supportOfCapsule, supportOfCylinder, supportOfBox, supportOfTriangle,
    supportOfSegment};

KxVector4 centreOfStored(const ShapeSlot& s) { return {s.mData[0].x, s.mData[0].y, s.mData[0].z, 0.0f}; }
KxVector4 centreOfEndPoints(const ShapeSlot& s) { return shapeMidpoint(s.mData[0], s.mData[1]); }
KxVector4 centreOfTriangle(const ShapeSlot& s) {
    return shapeAdd(s.triangleCentroid(), shapeScaled(s.mData[3], s.mData[0].w));
}
KxVector4 centreOfNothing(const ShapeSlot&) { return {}; }

using ShapeCentreOp = KxVector4 (*)(const ShapeSlot&);
constexpr ShapeCentreOp kShapeCentreOps[nShapeKind::COUNT] = {
    centreOfNothing, centreOfStored, centreOfEndPoints, centreOfEndPoints, centreOfStored, centreOfTriangle,
    centreOfEndPoints};

bool shapeKindKnown(u32 kind) { return kind < nShapeKind::COUNT; }

}  // namespace

void ShapeSlot::translated(ShapeSlot& out, const KxVector4& offset) const {
    out = *this;
    if (!shapeKindKnown(mKind)) return;
    for (u32 point = 0; point < 3; ++point) {
        if (kShapeMovedPoints[mKind][point] != 0) out.mData[point] = shapeAdd(mData[point], offset);
    }
}

void ShapeSlot::transform(ShapeSlot& out, KxVector4& boundsMax, KxVector4& boundsMin,
                          const KxMatrix44& frame) const {
    if (!shapeKindKnown(mKind) || kShapeTransformOps[mKind] == nullptr) return;
    out.mKind = mKind;
    out.mWord = mWord;
    kShapeTransformOps[mKind](*this, out, frame);
    kShapeBoundsOps[mKind](out, boundsMax, boundsMin);
}

void ShapeSlot::bounds(KxVector4& boundsMax, KxVector4& boundsMin) const {
    if (!shapeKindKnown(mKind) || kShapeBoundsOps[mKind] == nullptr) return;
    kShapeBoundsOps[mKind](*this, boundsMax, boundsMin);
}

KxVector4 ShapeSlot::support(const KxVector4& direction) const {
    return shapeKindKnown(mKind) ? kShapeSupportOps[mKind](*this, direction) : KxVector4{};
}

KxVector4 ShapeSlot::centre() const { return shapeKindKnown(mKind) ? kShapeCentreOps[mKind](*this) : KxVector4{}; }

KxVector4 ShapeSlot::triangleCentroid() const {
    constexpr f32 kThird = 1.0f / 3.0f;
    return {(mData[0].x + mData[1].x + mData[2].x) * kThird, (mData[0].y + mData[1].y + mData[2].y) * kThird,
            (mData[0].z + mData[1].z + mData[2].z) * kThird, 0.0f};
}

void ShapeSlot::setSphere(const KxSphere& sphere) {
    mKind = nShapeKind::SPHERE;
    mEdgeFlags = 0;
    mData[0] = {sphere.pos.x, sphere.pos.y, sphere.pos.z, 0.0f};
    mData[1] = shapeAllLanes(sphere.r);
}

void ShapeSlot::setCapsule(const KxCapsule& capsule) {
    mKind = nShapeKind::CAPSULE;
    mEdgeFlags = 0;
    mData[0] = shapeFromVector3(capsule.p0);
    mData[1] = shapeFromVector3(capsule.p1);
    mData[2] = shapeAllLanes(capsule.r);
}

void ShapeSlot::setCylinder(const KxCylinder& cylinder) {
    setCapsule(KxCapsule{cylinder.p0, cylinder.p1, cylinder.r});
    mKind = nShapeKind::CYLINDER;
}

void ShapeSlot::setBox(const KxOBB& box) {
    mKind = nShapeKind::BOX;
    mEdgeFlags = 0;
    const auto& m = box.coord.m;
    mData[0] = {m[3][0], m[3][1], m[3][2], 0.0f};
    const f32 extents[3] = {box.extent.x, box.extent.y, box.extent.z};
    for (u32 axis = 0; axis < 3; ++axis) mData[axis + 1] = {m[axis][0], m[axis][1], m[axis][2], extents[axis]};
}

void ShapeSlot::setTriangle(const KxTriangle& triangle, const KxVector3& normal, u32 edgeFlags) {
    mKind = nShapeKind::TRIANGLE;
    mEdgeFlags = edgeFlags;
    mData[0] = shapeFromVector3(triangle.p0);
    mData[1] = shapeFromVector3(triangle.p1);
    mData[2] = shapeFromVector3(triangle.p2);
    mData[3] = shapeFromVector3(normal);
    const KxVector3 doubledArea = (triangle.p1 - triangle.p0).cross(triangle.p2 - triangle.p0);
    mData[0].w = kShapeTriangleInteriorScale * doubledArea.dot(normal);
}

KxVector4 ShapeSlot::getSphere() const { return {mData[0].x, mData[0].y, mData[0].z, mData[1].x}; }

KxCapsule ShapeSlot::getCapsule() const {
    return KxCapsule{shapeToVector3(mData[0]), shapeToVector3(mData[1]), mData[2].x};
}

KxLineSegment ShapeSlot::getSegment() const { return KxLineSegment{shapeToVector3(mData[0]), shapeToVector3(mData[1])}; }

KxOBB ShapeSlot::getBox() const {
    KxOBB box;
    for (u32 axis = 0; axis < 3; ++axis) {
        const KxVector4& a = mData[axis + 1];
        box.coord.m[axis][0] = a.x;
        box.coord.m[axis][1] = a.y;
        box.coord.m[axis][2] = a.z;
        box.coord.m[axis][3] = 0.0f;
    }
    box.coord.m[3][0] = mData[0].x;
    box.coord.m[3][1] = mData[0].y;
    box.coord.m[3][2] = mData[0].z;
    box.coord.m[3][3] = 1.0f;
    box.extent = {mData[1].w, mData[2].w, mData[3].w, 0.0f};
    return box;
}

void ShapeSlot::getTriangle(KxTriangle& triangle, KxVector3& normal, u32& edgeFlags) const {
    triangle.p0 = shapeToVector3(mData[0]);
    triangle.p1 = shapeToVector3(mData[1]);
    triangle.p2 = shapeToVector3(mData[2]);
    normal = shapeToVector3(mData[3]);
    edgeFlags = mEdgeFlags;
}

}  // namespace nPhysics
