#pragma once
// Closest points of two triangles and the defect test of a triangle.
#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxShapeValues.h"

namespace KxCollision {

// Defect bits of getTriangleDefects; 0 means usable.
enum KxTriangleDefect : u8 {
    KX_TRIANGLE_HUGE_EDGE = 1,      // an edge at least 500000 long
    KX_TRIANGLE_SHORT_EDGE = 2,     // an edge shorter than KX_GEOM_EPSILON
    KX_TRIANGLE_SMALL_AREA = 4,     // |e1 x e2|^2 below 1e-4
    KX_TRIANGLE_STRAIGHT = 8,       // edges p0->p1 and p1->p2 (nearly) parallel
    KX_TRIANGLE_FLAT_GRAM = 16,     // |e1|^2 |e2|^2 - (e1.e2)^2 exactly 0
};

// Evaluated in the order 1, 2, 8, 4, 16; with stopAtFirst the bits found so
// far are returned as soon as one is set.
u8 getTriangleDefects(const KxTriangle& triangle, bool stopAtFirst);

// The closest points of the two triangles, edge against edge (an edge
// shorter than KX_GEOM_EPSILON stands for its start point), each edge
// against the other's face (an edge piercing it touches at the crossing),
// then each corner against the other triangle when that one has no defect. Records (may be
// null): the own point, the unit direction toward the other, separation the
// distance (never negative), travel 0, hit. True when the distance is below
// KX_GEOM_EPSILON.
bool getClosestTriangleTriangle(const KxTriangle& a, const KxTriangle& b, KxContact* recordA, KxContact* recordB);

}  // namespace KxCollision
