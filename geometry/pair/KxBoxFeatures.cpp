#include "geometry/pair/KxBoxFeatures.h"

#include <cfloat>

#include "geometry/pair/KxClosestPoints.h"

namespace {

constexpr f32 PARALLEL_EPS = 0.001f;

// Corner selectors: bit 0 x, bit 1 y, bit 2 z; a set bit takes maxpos.
constexpr u8 X = 1, Y = 2, Z = 4;

KxVector3 cornerOf(const KxAABB& box, u32 hiBits) {
    return {(hiBits & X) != 0 ? box.maxpos.x : box.minpos.x, (hiBits & Y) != 0 ? box.maxpos.y : box.minpos.y,
            (hiBits & Z) != 0 ? box.maxpos.z : box.minpos.z, 0.0f};
}

// The edge numbering, each edge from its first to its second corner.
constexpr u8 EDGE_ENDS[12][2] = {
    {Y | Z, X | Y | Z}, {X | Y | Z, X | Z}, {X | Z, Z}, {Z, Y | Z},  // on z = hi
    {Y, X | Y},         {X | Y, X},         {X, 0},     {0, Y},      // on z = lo
    {Y, Y | Z},         {X | Y, X | Y | Z}, {X, X | Z}, {0, Z},      // along z
};

// The edges on each side, in the order of the region bits.
constexpr u8 SIDE_EDGES[6][4] = {
    {3, 7, 8, 11}, {1, 5, 9, 10}, {2, 6, 10, 11}, {0, 4, 8, 9}, {4, 5, 6, 7}, {0, 1, 2, 3},
};

// The corners of each face in their cyclic order, in the order of the face bits.
constexpr u8 FACE_CORNERS[6][4] = {
    {0, Z, Y | Z, Y},                 // x = lo
    {X, X | Z, X | Y | Z, X | Y},     // x = hi
    {0, Z, X | Z, X},                 // y = lo
    {Y, Y | Z, X | Y | Z, X | Y},     // y = hi
    {0, X, X | Y, Y},                 // z = lo
    {Y | Z, X | Y | Z, X | Z, Z},     // z = hi
};

// Splits a code into per-axis parts: `axes` gets a bit per axis that has a
// bit, `hiBits` the corner selector of those that are "above". False when the
// code has bits beyond 63 or both bits of one axis.
bool splitCode(u32 code, u32& axes, u32& hiBits, u32& count) {
    axes = hiBits = count = 0;
    if (code > 63) {
        return false;
    }
    for (u32 axis = 0; axis < 3; ++axis) {
        const u32 bits = (code >> (2 * axis)) & 3;
        if (bits == 3) {
            return false;
        }
        if (bits != 0) {
            axes |= 1u << axis;
            hiBits |= (bits == 2 ? 1u : 0u) << axis;
            ++count;
        }
    }
    return true;
}

int faceIndex(u32 code) {
    for (int i = 0; i < 6; ++i) {
        if (code == (1u << i)) {
            return i;
        }
    }
    return -1;
}

template <class Measure>
f32 bestOverEdges(const KxAABB& box, u32 F, f32* t, Measure measure) {
    u8 mask[KxCollision::AABB_EDGE_COUNT];
    KxCollision::getAABBEdgeMask(mask, F);
    f32 best = FLT_MAX;
    for (u32 i = 0; i < KxCollision::AABB_EDGE_COUNT; ++i) {
        KxLineSegment edge;
        if (!KxCollision::getAABBEdgeByIndex(box, edge, mask, i)) {
            continue;
        }
        f32 along = 0.0f;
        const f32 d = measure(edge, along);
        if (d < best) {
            best = d;
            if (t != nullptr) {
                *t = along;
            }
        }
    }
    return best;
}

// The OBB's corner of signs (bit 0 x, bit 1 y, bit 2 z; a set bit is +).
KxVector3 obbCorner(const KxOBB& box, u32 signs) {
    KxVector3 p{box.coord.m[3][0], box.coord.m[3][1], box.coord.m[3][2], 0.0f};
    const f32 extents[3] = {box.extent.x, box.extent.y, box.extent.z};
    for (int axis = 0; axis < 3; ++axis) {
        const f32 e = (signs & (1u << axis)) != 0 ? extents[axis] : -extents[axis];
        p = p + KxVector3{box.coord.m[axis][0], box.coord.m[axis][1], box.coord.m[axis][2], 0.0f} * e;
    }
    return p;
}

constexpr u8 OBB_EDGE_ENDS[12][2] = {
    {0, Y},         {X, X | Y},         {Z, Y | Z},     {X | Z, X | Y | Z},
    {0, Z},         {X, X | Z},         {X | Y, X | Y | Z}, {Y, Y | Z},
    {0, X},         {Y, X | Y},         {Z, X | Z},     {Y | Z, X | Y | Z},
};

constexpr u8 OBB_FACE_EDGES[6][4] = {
    {8, 5, 10, 4}, {9, 6, 11, 7}, {8, 1, 9, 0}, {10, 3, 11, 2}, {0, 7, 2, 4}, {1, 6, 3, 5},
};

}  // namespace

namespace KxCollision {

u32 getAABBRegion(const KxAABB& box, const KxVector3& p) {
    u32 code = 0;
    code |= p.x < box.minpos.x ? 1u : 0u;
    code |= p.x > box.maxpos.x ? 2u : 0u;
    code |= p.y < box.minpos.y ? 4u : 0u;
    code |= p.y > box.maxpos.y ? 8u : 0u;
    code |= p.z < box.minpos.z ? 16u : 0u;
    code |= p.z > box.maxpos.z ? 32u : 0u;
    return code;
}

bool getAABBEdge(KxLineSegment& edge, const KxAABB& box, u32 code) {
    u32 axes, hiBits, count;
    if (!splitCode(code, axes, hiBits, count) || count != 2) {
        return false;
    }
    const u32 freeAxis = 7u & ~axes;
    edge.p0 = cornerOf(box, hiBits);
    edge.p1 = cornerOf(box, hiBits | freeAxis);
    return true;
}

bool getAABBFaceCorners(KxVector3& c0, KxVector3& c1, KxVector3& c2, KxVector3& c3, const KxAABB& box, u32 code) {
    const int face = faceIndex(code);
    if (face < 0) {
        return false;
    }
    c0 = cornerOf(box, FACE_CORNERS[face][0]);
    c1 = cornerOf(box, FACE_CORNERS[face][1]);
    c2 = cornerOf(box, FACE_CORNERS[face][2]);
    c3 = cornerOf(box, FACE_CORNERS[face][3]);
    return true;
}

bool getAABBCorner(KxVector3& corner, const KxAABB& box, u32 code) {
    u32 axes, hiBits, count;
    if (!splitCode(code, axes, hiBits, count) || count != 3) {
        return false;
    }
    corner = cornerOf(box, hiBits);
    return true;
}

u32 getAABBFeatureEdges(KxLineSegment (&edges)[4], const KxAABB& box, u32 code) {
    KxVector3 c[4];
    if (getAABBFaceCorners(c[0], c[1], c[2], c[3], box, code)) {
        for (int i = 0; i < 4; ++i) {
            edges[i] = {c[i], c[(i + 1) % 4]};
        }
        return 4;
    }
    if (getAABBEdge(edges[0], box, code)) {
        return 1;
    }
    u32 axes, hiBits, count;
    if (splitCode(code, axes, hiBits, count) && count == 3) {
        const KxVector3 corner = cornerOf(box, hiBits);
        for (u32 axis = 0; axis < 3; ++axis) {
            edges[axis] = {corner, cornerOf(box, hiBits ^ (1u << axis))};
        }
        return 3;
    }
    return 0;
}

void getAABBEdgeMask(u8 (&mask)[AABB_EDGE_COUNT], u32 F) {
    for (u8& byte : mask) {
        byte = F == 0 ? 1 : 0;
    }
    for (int side = 0; side < 6; ++side) {
        if ((F & (1u << side)) != 0) {
            for (u8 edge : SIDE_EDGES[side]) {
                mask[edge] = 1;
            }
        }
    }
}

bool getAABBEdgeByIndex(const KxAABB& box, KxLineSegment& edge, const u8 (&mask)[AABB_EDGE_COUNT], u32 index) {
    if (index >= AABB_EDGE_COUNT || mask[index] == 0) {
        return false;
    }
    edge = {cornerOf(box, EDGE_ENDS[index][0]), cornerOf(box, EDGE_ENDS[index][1])};
    return true;
}

f32 getDistanceSqAABBEdgesLine(const KxAABB& box, const KxLine& line, u32 F, f32* t) {
    return bestOverEdges(box, F, t, [&](const KxLineSegment& edge, f32& along) {
        return getContactSegmentLine(edge, line, nullptr, &along, PARALLEL_EPS);
    });
}

f32 getDistanceSqAABBEdgesRay(const KxAABB& box, const KxRay& ray, u32 F, f32* t) {
    return bestOverEdges(box, F, t, [&](const KxLineSegment& edge, f32& along) {
        return getContactRaySegment(ray, edge, &along, nullptr, PARALLEL_EPS);
    });
}

u32 getOBBPlaneSection(const KxOBB& box, const KxPlane& plane, KxLineSegment (&segments)[OBB_SECTION_MAX]) {
    KxVector3 crossing[12];
    u32 crossed = 0;
    for (u32 i = 0; i < 12; ++i) {
        const KxLineSegment edge{obbCorner(box, OBB_EDGE_ENDS[i][0]), obbCorner(box, OBB_EDGE_ENDS[i][1])};
        f32 t = 0.0f;
        if (intersectSegmentPlane(edge, plane, t, KX_GEOM_EPSILON)) {
            crossing[i] = edge.p0 + (edge.p1 - edge.p0).normalized() * t;
            crossed |= 1u << i;
        }
    }
    u32 count = 0;
    for (const auto& face : OBB_FACE_EDGES) {
        bool found = false;
        for (int a = 0; a < 4 && !found; ++a) {
            for (int b = a + 1; b < 4 && !found; ++b) {
                if ((crossed & (1u << face[a])) != 0 && (crossed & (1u << face[b])) != 0) {
                    segments[count++] = {crossing[face[a]], crossing[face[b]]};
                    found = true;
                }
            }
        }
    }
    return count;
}

}  // namespace KxCollision
