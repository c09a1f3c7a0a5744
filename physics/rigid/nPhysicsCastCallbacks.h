#pragma once
// The static-body traversal callbacks of the convex casts: per body they
// bring the cast shape into the body's frame and grow the body-frame query
// box over its motion; per triangle (and per primitive of a geometry unit)
// they sweep the shape along the motion and keep the nearest hit in the
// sCollision::ScrCollisionInfoCastConvex record, choosing between hits with
// sCollision::isBetterCastHit. A shape that already touches a triangle at
// its start is a hit at time 0 with the separation of its static contact;
// such hits win over moving ones, the deepest among them kept.
#include "physics/static/sCollisionTraverse.h"

namespace nPhysics {

extern const sCollision::TraverseContext::CallbackSet boxCastCallbacks;
extern const sCollision::TraverseContext::CallbackSet capsuleCastCallbacks;
extern const sCollision::TraverseContext::CallbackSet sphereCastCallbacks;

// The sphere (relative to the record's start) in the calling thread's
// scratch sphere, as both shapes of the record.
void prepareSphereCast(sCollision& collision, const KxSphere& sphere, sCollision::ScrCollisionInfoCastConvex& record);

}  // namespace nPhysics
