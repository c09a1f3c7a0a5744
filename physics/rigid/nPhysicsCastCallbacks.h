#pragma once
// The convex casts' callbacks on the static-world walk: a box, capsule or
// sphere moved from a start point along a motion. The frame callbacks bring
// the cast into a body's frame (or back to the world) and bound its path
// there; the triangle, quad, cell and geometry-element tests keep the best
// hit in the sCollision::ScrCollisionInfoCastConvex record. The walk's
// receiver is the collision manager.
//
// Two recording rules: a swept hit (the shape reaches the face while
// moving) is recorded when the manager's acceptance test takes it; a
// penetrating hit (overlap at the start, time 0) when it is deeper than the
// recorded one, its depth less 0.001. Once a penetrating hit is recorded no
// swept hit replaces it.
#include "physics/static/sCollisionWalk.h"

namespace nPhysics {

extern const sCollision::CastCallbackSet boxCastCallbacks;
extern const sCollision::CastCallbackSet capsuleCastCallbacks;
extern const sCollision::CastCallbackSet sphereCastCallbacks;

// The set's tests, for casts that wrap some with steps of their own.
u32 castBoxTriangle(void* receiver, sCollision::SbcInfo& hit, sCollision::ScrCollisionInfoBase* result);
u32 castCapsuleTriangle(void* receiver, sCollision::SbcInfo& hit, sCollision::ScrCollisionInfoBase* result);
u32 castSphereTriangle(void* receiver, sCollision::SbcInfo& hit, sCollision::ScrCollisionInfoBase* result);
// The sphere already placed (its centre in the active frame).
u32 castSphereTriangleAt(sCollision& collision, sCollision::SbcInfo& hit,
                         sCollision::ScrCollisionInfoCastConvex& record, const KxSphere& sphere);
u32 castSphereQuad(void* receiver, sCollision::SbcInfo& hit, sCollision::ScrCollisionInfoBase* result);
u32 castCapsuleCellQuad(void* receiver, sCollision::ScrTraverseInfo& context, sCollision::ScrCollisionInfoBase* result);
u32 castSphereCellQuad(void* receiver, sCollision::ScrTraverseInfo& context, sCollision::ScrCollisionInfoBase* result);
bool castTestNodeObject(void* receiver, const KxGeometry* shape, sCollision::ScrTraverseInfo& context,
                        uScrollCollisionGeometry& unit, sCollision::ScrCollisionInfoBase* result);
// The element test of castTestNodeObject: the active shape swept (or, not
// moving, tested) against one element.
bool castShapeGeometry(sCollision& collision, sCollision::ScrTraverseInfo& context, sCollision::SbcInfo& hit,
                       const KxGeometry& element, void* extra, uScrollCollisionGeometry& unit, u32 index);

// The sphere's bounds grown by 0.01 on every side and its radius in three
// lanes, in the record.
void setSphereCastBounds(sCollision::ScrCollisionInfoCastConvex& record, const KxSphere& sphere);

}  // namespace nPhysics
