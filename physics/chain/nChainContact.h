#pragma once
// Contacts of a chain node, as a sphere or as a capsule to a linked node,
// shared by the chain constraint and the chain unit: against another
// collision node's geometry, and the static-body cast with its answer.
#include "core/math/KxVector.h"
#include "physics/collision/sCollision.h"

class KxGeometry;
struct KxContact;

namespace nChain {

// The contact of a sphere at `a`, or a capsule from `a` to `*end`, of
// `radius` with `obstacle` (sphere, capsule, box or oriented box; false for
// any other type). The separation starts at the largest float.
bool contactNode(const KxGeometry& obstacle, const KxVector3& a, const KxVector3* end, f32 radius,
                 KxContact& contact);

// A node's moving state, as the static-body answer changes it.
struct NodeMotion {
    KxVector3& mPos;
    KxVector3& mVelocity;
    KxVector3& mForce;
};

// Casts the node's sphere, or its capsule to `linked`, from where its
// velocity says it was to where it is, against the static bodies; on a hit
// the force loses its sliding part by `friction` (the linked node's too)
// while it pushes into the surface, and the node (and the linked node's
// velocity) moves out along the normal.
void castStatic(sCollision& collision, const sCollision::Param& param, const NodeMotion& node,
                const NodeMotion* linked, f32 radius, f32 friction);

// A collider node holding `bounds` as its only geometry (attribute and user
// value all bits), its filter word `filter`; null without memory.
sCollision::Node* makeColliderNode(u32 filter, KxGeometry* bounds);

// Adds a hit geometry to a table of `capacity` entries; when it is full the
// new one replaces the last. Null adds nothing.
void addHit(KxGeometry** table, u32& count, u32 capacity, KxGeometry* geometry);

}  // namespace nChain
