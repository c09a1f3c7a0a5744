#pragma once
// A trigger volume: one shape tested against the bodies each step, telling
// its owner through three callbacks. Owned by its creator.
#include "physics/rigid/nPhysicsBodyRecords.h"
#include "physics/rigid/nPhysicsRequestList.h"

namespace nPhysics {

class RigidBody;
struct Contact;
struct Phantom;

// The phantom's node in the system's lists: the live link threads the
// phantom list, the activate and remove links the add and remove requests.
class PhantomLink : public LinkNode {
public:
    explicit PhantomLink(Phantom& phantom) : mpPhantom(&phantom) {}
    Phantom& phantom() const { return *mpPhantom; }

private:
    Phantom* mpPhantom;
};

struct Phantom {
    using PreStepCallback = void (*)(void* user, void* again);
    using ContactCallback = void (*)(void* user, RigidBody& body, const void* contact);
    using PostStepCallback = void (*)(void* user);

    static constexpr u32 COUNTDOWN_RUNS = 0x1;

    Phantom() = default;
    // Still in a list, the system would later walk freed memory: a fatal error.
    ~Phantom();
    Phantom(const Phantom&) = delete;
    Phantom& operator=(const Phantom&) = delete;

    // First: the broad phase's filter list takes it from the phantom's start.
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
    // Take it out of the system (removePhantom, then applyRequests) before
    // the phantom goes away.
    PhantomLink mLink{*this};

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
