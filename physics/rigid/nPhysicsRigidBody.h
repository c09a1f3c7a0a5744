#pragma once
// Physics objects: the abstract base, mass and surface material records, and
// the rigid-body handle, bound for life to one body slot of the system.
//
// Game side: between waitThread and the next applyRequests, on a job thread
// of the main system, a caller writes a body's requested state, mass,
// inertia, material and filter here; the state travels to the physics side
// through the caller's command ring, and activation, parking and removal
// through the caller's request lists.
#include "core/object/KxObject.h"
#include "physics/rigid/nPhysicsBodyRecords.h"
#include "physics/rigid/nPhysicsRequestList.h"
#include "physics/rigid/nPhysicsSolverRecords.h"

class KxPropertyList;

namespace nPhysics {

class Base : public KxObject {
    KX_DECLARE_CLASS(nPhysics::Base)
};

class Mass : public KxObject {
    KX_DECLARE_CLASS(nPhysics::Mass)

public:
    void buildPropertyList(KxPropertyList& list) override;

    f32 mMass = 0.0f;
    f32 mInverseMass = 0.0f;
};

// The surface of one fixed slot of the static world.
class Material : public KxObject {
    KX_DECLARE_CLASS(nPhysics::Material)

public:
    f32 mStickingFriction = 2.0f;
    f32 mSlidingFriction = 1.4f;
    f32 mRestitution = 0.0f;
};

class RigidBody : public Base {
    KX_DECLARE_CLASS(nPhysics::RigidBody)

public:
    // 100 km/h in a centimetre world, per second; times dt per step.
    static constexpr f32 LINEAR_SPEED_LIMIT_PER_SECOND = 2777.7779f;
    static constexpr f32 ANGULAR_SPEED_LIMIT_PER_SECOND = 178.02359f;
    static constexpr f32 RESET_STICKING_FRICTION = 2.0f;
    static constexpr f32 RESET_SLIDING_FRICTION = 1.6f;

    using SleepCallback = void (*)(void* user);
    using WakeCallback = void (*)(void* user, FlagRecord* flags);
    using ContactCallback = void (*)(void* user, void* contact);

    // Told of sleep (slot 1) and wake (slot 2).
    class StateListener {
    public:
        virtual ~StateListener() = default;
        virtual void onSleep(RigidBody& body) = 0;
        virtual void onWake(RigidBody& body) = 0;
    };

    // Who the pair ended with: body B null for the static world.
    struct ContactEnd {
        RigidBody* mpBodyA = nullptr;
        RigidBody* mpBodyB = nullptr;
    };
    // Told of contacts begun, lasting and ended, from any physics worker.
    class ContactListener {
    public:
        virtual ~ContactListener() = default;
        virtual void onContactBegin(ContactReport& report) = 0;
        virtual void onContactPersist(ContactReport& report) = 0;
        virtual void onContactEnd(ContactEnd& end) = 0;
    };

    RigidBody();
    RigidBody(const RigidBody&) = delete;
    RigidBody& operator=(const RigidBody&) = delete;

    // Takes the slot and its records from the system instance.
    void bind(u32 slot);
    void reset();

    bool addForce(const KxVector4& force) { return mpForceSlots->addForce(force); }
    bool addTorque(const KxVector4& torque) { return mpForceSlots->addTorque(torque); }
    KxVector4 getRequestedPosition() const;

    // d: the fraction of speed lost per second.
    void setLinearDamping(f32 d);
    void setAngularDamping(f32 d);

    void sleep();
    void wake();

    // ---- Game side ----
    // Each writes the requested value and pushes the command that hands it
    // to the physics side; false when the command was dropped.
    bool setRequestedPosition(const KxVector4& position);
    bool setRequestedOrientation(const KxVector4& orientation);
    bool setRequestedLinearVelocity(const KxVector4& velocity);
    bool setRequestedAngularVelocity(const KxVector4& velocity);
    bool setRequestedState(const PoseState& state);
    // A force or torque lasting t steps (the vector's w), through the ring.
    bool pushForce(const KxVector4& force);
    bool pushTorque(const KxVector4& torque);
    bool pushForceAt(const KxVector4& force, const KxVector3& point);
    // 0 mass (or less) gives an immovable body.
    void setMass(f32 mass);
    void setLocalInverseInertia(const KxVector4& row0, const KxVector4& row1, const KxVector4& row2);
    void setMaterial(f32 restitution, f32 stickingFriction, f32 slidingFriction);
    void setFilter(const CollisionFilter& filter);
    // The shapes in the body's own frame; more than SHAPE_MAX is refused with
    // false and the list is left as it was.
    bool setLocalShapes(const ShapeSlot* shapes, u32 count);
    // Swept contacts for a body fast enough to pass through others in a step.
    void setSwept(bool swept);
    // Flag changes that take effect when the body is parked.
    void setPendingFlags(u32 set, u32 clear);
    // Queued on the calling job thread's list; false off job threads.
    bool requestActivate();
    bool requestPark();
    bool requestRemove();

    void setStateCallbacks(void* user, SleepCallback onSleep, WakeCallback onWake);
    void setStateListener(StateListener* listener) { mpStateListener = listener; }

    u32 mHandle = 0;
    SolverBody* mpSolverBody = nullptr;
    PoseState* mpPoseStart = nullptr;
    PoseState* mpPoseEnd = nullptr;
    PoseState* mpRequested = nullptr;
    BodyShapeList* mpLocalShapes = nullptr;
    BodyShapeList* mpWorldShapes = nullptr;
    ForceSlots* mpForceSlots = nullptr;
    MotionRecord* mpMotion = nullptr;
    FlagRecord* mpFlags = nullptr;
    CollisionFilter* mpFilter = nullptr;
    StateListener* mpStateListener = nullptr;
    ContactListener* mpContactListener = nullptr;
    void* mContactUserData = nullptr;
    ContactCallback mOnContactBegin = nullptr;
    ContactCallback mOnContactPersist = nullptr;
    ContactCallback mOnContactEnd = nullptr;
    void* mStateUserData = nullptr;
    SleepCallback mOnSleep = nullptr;
    WakeCallback mOnWake = nullptr;
    LinkNode mLink{this};

private:
    void clearHooks();
    bool pushBare(u32 kind);
    bool pushVector(u32 kind, const KxVector4& value);
};

// The damping factor per step for a fraction d lost per second.
f32 dampingFactorPerStep(f32 d, f32 stepsPerSecond);

}  // namespace nPhysics
