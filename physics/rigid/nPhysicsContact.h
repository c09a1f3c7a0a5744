#pragma once
// A contact between two shapes and the list-against-list queries over it.
// The pair tables hold the narrow-phase routines (nPhysicsCollide.h); an
// empty entry answers no contact.
#include "physics/rigid/nPhysicsBodyRecords.h"

namespace nPhysics {

struct Phantom;

struct Contact {
    static constexpr f32 LIST_SEPARATION_START = 10000.0f;
    static constexpr f32 PHANTOM_SEPARATION_START = 1000.0f;

    KxVector4 mPointA;  // w: separation, negative when the shapes overlap
    f32 mPointB[3] = {};
    s16 mIdA = 0;
    s16 mIdB = 0;
    f32 mNormal[3] = {};  // from B toward A
    u32 mAxisCode = 0;

    f32 separation() const { return mPointA.w; }
};
static_assert(sizeof(Contact) == 48, "a contact is three 16-byte vectors");

using ShapePairRoutine = bool (*)(const ShapeSlot& a, const ShapeSlot& b, Contact& out);
using SweptPairRoutine = bool (*)(const ShapeSlot& a, const KxVector4& motionA, const ShapeSlot& b,
                                  const KxVector4& motionB, Contact& out);

// Replaces the routine of one kind pair (null empties it).
void setShapePairRoutine(u32 kindA, u32 kindB, ShapePairRoutine routine);
void setSweptPairRoutine(u32 kindA, u32 kindB, SweptPairRoutine routine);
bool collide(const ShapeSlot& a, const ShapeSlot& b, Contact& out);

}  // namespace nPhysics
