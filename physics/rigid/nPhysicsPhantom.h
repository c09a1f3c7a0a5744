#pragma once
// A trigger volume: one shape tested against the bodies each step, telling
// its owner through three callbacks. Owned by its creator.
#include "physics/rigid/nPhysicsBodyRecords.h"

namespace nPhysics {

class RigidBody;
struct Contact;

struct Phantom {
    using PreStepCallback = void (*)(void* user, void* again);
    using ContactCallback = void (*)(void* user, RigidBody& body, const void* contact);
    using PostStepCallback = void (*)(void* user);

    static constexpr u32 COUNTDOWN_RUNS = 0x1;

    CollisionFilter mFilter;
    ShapeSlot mShape;  // kind 0 disables contacts
    ShapeSlot mPendingShape;
    void* mpUserData = nullptr;
    PreStepCallback mOnPreStep = nullptr;
    ContactCallback mOnContact = nullptr;
    PostStepCallback mOnPostStep = nullptr;
    u32 mCountdown = 0;
    u32 mFlags = 0;
    u8 mPending = 0;
    u8 mEnabled = 0;
    Phantom* mpNext = nullptr;
    Phantom* mpPrevious = nullptr;

    // Waits for the next applyRequests; the edge flags are not taken.
    void setPendingShape(const ShapeSlot& shape);
    void applyPendingShape();
    // Once the phantom's pairs were handled: a running countdown goes down,
    // or disables the phantom when already 0; then the post-step callback.
    void finishStep();
    // The nearest contact of the phantom's shape with any shape of the list.
    static void nearestContact(const Phantom& phantom, const BodyShapeList& list, Contact& out);
};

}  // namespace nPhysics
