#pragma once
// The pair dispatchers: any two shape objects. Each looks at B's type code
// and runs the matching pair slot of A with B's value, or the convex solver
// when B is a convex hull. Unserved pairs answer false and write nothing. A
// contact whose record came out non-finite (values near the float range)
// answers false with the record's hit cleared.
#include "geometry/pair/KxContact.h"

class KxGeometry;

namespace KxCollision {

bool isHit(const KxGeometry& a, const KxGeometry& b);
bool getContact(const KxGeometry& a, const KxGeometry& b, KxContact* out);
// A swept sphere as B is pushed as a capsule and leaves out untouched.
bool push(const KxGeometry& a, const KxGeometry& b, KxContact* out);
// A line, segment or ray as B changes places with A: its cast runs against
// A's value, out gets the linear shape's side, and the motion plays no part.
// Two linear shapes answer false.
bool sweep(const KxGeometry& a, const KxGeometry& b, const KxVector3& motion, KxContact* out);
// A swept sphere as B is the sphere at its p0 moving by p1 - p0.
bool sweepMoving(const KxGeometry& a, const KxGeometry& b, const KxVector3& motionA, const KxVector3& motionB,
                 KxContact* outA, KxContact* outB);

}  // namespace KxCollision
