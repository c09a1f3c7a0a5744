#pragma once
// The narrow-phase routines: pure functions of two shapes that fill one
// contact (points on A and B, normal from B toward A, negative separation on
// overlap) and answer whether the shapes meet. Segment routines are the
// exception: their normal runs from the segment toward the shape.
#include "physics/rigid/nPhysicsContact.h"

namespace nPhysics {

bool collideSphereSphere(const ShapeSlot& a, const ShapeSlot& b, Contact& out);
bool collideSphereCapsule(const ShapeSlot& a, const ShapeSlot& b, Contact& out);
bool collideCapsuleSphere(const ShapeSlot& a, const ShapeSlot& b, Contact& out);
bool collideCapsuleCapsule(const ShapeSlot& a, const ShapeSlot& b, Contact& out);
bool collideSphereBox(const ShapeSlot& a, const ShapeSlot& b, Contact& out);
bool collideBoxSphere(const ShapeSlot& a, const ShapeSlot& b, Contact& out);
bool collideCapsuleBox(const ShapeSlot& a, const ShapeSlot& b, Contact& out);
bool collideBoxCapsule(const ShapeSlot& a, const ShapeSlot& b, Contact& out);

bool collideSegmentSphere(const ShapeSlot& a, const ShapeSlot& b, Contact& out);
bool collideSegmentCapsule(const ShapeSlot& a, const ShapeSlot& b, Contact& out);
bool collideSegmentCylinder(const ShapeSlot& a, const ShapeSlot& b, Contact& out);
bool collideSegmentBox(const ShapeSlot& a, const ShapeSlot& b, Contact& out);

// Minkowski portal refinement; depth and normal are resolved to 0.1.
bool collideConvex(const ShapeSlot& a, const ShapeSlot& b, Contact& out);
bool overlapConvexTriangle(const ShapeSlot& shape, const ShapeSlot& triangle);
// The cheap filter before a static triangle contact; false for kinds
// without one.
bool preTestTriangle(const ShapeSlot& shape, const ShapeSlot& triangle);

// Triangle flags: bit r enables the contact region r of getTriangleRegion
// (edges 1, 2, 4, vertices 3, 5, 6); the face needs none.
bool collideSphereTriangle(const ShapeSlot& sphere, const ShapeSlot& triangle, Contact& out);
bool collideCapsuleTriangle(const ShapeSlot& capsule, const ShapeSlot& triangle, Contact& out);
bool sphereTriangleContact(const KxTriangle& triangle, const KxVector3& normal, u32 flags, const KxVector3& centre,
                           f32 radius, Contact& out);
// The region 0-6 of the point; the separation holds the unsigned distance.
int pointTriangleContact(const KxTriangle& triangle, const KxVector3& normal, const KxVector3& point, Contact& out);
bool segmentTriangleContact(const KxTriangle& triangle, const KxVector3& normal, u32 flags,
                            const KxLineSegment& segment, Contact& out);

// A box against a triangle: up to four points where a face of one meets the
// other, else the single portal contact; returns the count.
u32 collideBoxTriangle(const ShapeSlot& box, const ShapeSlot& triangle, Contact (&out)[4]);
// Two boxes whose portal contact is `portal`: up to four points where a face
// of one meets the other, else the portal contact alone.
u32 collideBoxBox(const ShapeSlot& a, const ShapeSlot& b, const Contact& portal, Contact (&out)[4]);

// The shapes at their start positions, moved by their step motions; the
// contact is carried to the end of the step.
bool collideSwept(const ShapeSlot& a, const KxVector4& motionA, const ShapeSlot& b, const KxVector4& motionB,
                  Contact& out);

}  // namespace nPhysics
