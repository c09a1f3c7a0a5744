#pragma once
// Joint objects: a caller's handle on one or two row blocks of the system's
// joint pool. Created through the class's create(); an object that found the
// pool empty has kind 7 and no block, is left out of the solver, and its
// setters do nothing and answer false.
//
// Game side, like the body handle: the set* calls write the block directly
// between waitThread and the next applyRequests; the push* calls go through
// the calling job thread's command ring and may come at any time.
#include "physics/rigid/nPhysicsRigidBody.h"

namespace nPhysics {

namespace Constraint {

inline constexpr u32 NO_BLOCK_KIND = 7;
// Share of a row's position error removed per step, and of its velocity
// error kept, until the game sets its own.
inline constexpr f32 DEFAULT_POSITION_FACTOR = 0.2f;
inline constexpr f32 DEFAULT_VELOCITY_FACTOR = 0.0f;

class Object : public Base {
    KX_DECLARE_CLASS(nPhysics::Constraint::Object)

public:
    explicit Object(u32 kind = NO_BLOCK_KIND) : mJointKind(kind) {}

    virtual void setFlags(u16 flags) = 0;
    // 0 without a block.
    virtual u16 getFlags() const = 0;

    bool hasBlock() const { return mJointKind != NO_BLOCK_KIND; }

    u32 mJointKind;
    // The two bodies; null B ties A to the static world.
    RigidBody* mpBodyA = nullptr;
    RigidBody* mpBodyB = nullptr;
    LinkNode mLink{this};

protected:
    // A block of the pool, cleared and made a kind with its row count; null
    // when the pool is empty or there is no system.
    static JointRows* takeBlock(u32 kind, u32 rows);
    static void giveBlock(JointRows* block);
    static void writeFlags(JointRows* block, u16 flags);
    // The block's bodies in its pool entry: A's slot and B's, or the static
    // world's first fixed slot for a null B.
    static void writeBodies(JointRows* block, const RigidBody& a, const RigidBody* b);
    static bool pushScalar(const JointRows* block, u32 kind, f32 value);
    static bool pushPoint(const JointRows* block, u32 kind, const KxVector4& value);
    // A parameter vector of the block; false without a block.
    static bool writeParam(JointRows* block, KxVector4 JointRows::*param, const KxVector4& value);
    static bool writeFactors(JointRows* block, f32 position, f32 velocity);
    bool takeBodies(JointRows* block, RigidBody& a, RigidBody* b);
};

// Three point rows along the world axes keep an anchor on each body together.
class BallJoint : public Object {
    KX_DECLARE_CLASS(nPhysics::Constraint::BallJoint)

public:
    BallJoint() : Object(0) {}
    ~BallJoint() override;
    static BallJoint* create();

    void setFlags(u16 flags) override;
    u16 getFlags() const override;

    bool setBodies(RigidBody& a, RigidBody* b);
    bool setAnchors(const KxVector4& inA, const KxVector4& inB);
    bool setTargetVelocity(const KxVector4& velocity);
    bool setFactors(f32 position, f32 velocity);
    bool pushAnchorA(const KxVector4& inA);

    JointRows* mpRows = nullptr;

protected:
    explicit BallJoint(u32 kind) : Object(kind) {}
    bool takePointBlock();
    // ConeTwist and Hinge: the point block, then the angular block of `kind`.
    template <class Joint>
    static Joint* createWithAngularBlock(u32 kind);
    // Both blocks alike.
    void setFlagsWith(JointRows* angular, u16 flags);
    bool setBodiesWith(JointRows* angular, RigidBody& a, RigidBody* b);
    bool setFactorsWith(JointRows* angular, f32 position, f32 velocity);
};

// A slider: anchors kept on a line along the slide axis, limits at both ends
// and an optional spring-damper as a fourth row.
class Axis : public Object {
    KX_DECLARE_CLASS(nPhysics::Constraint::Axis)

public:
    Axis() : Object(1) {}
    ~Axis() override;
    static Axis* create();

    void setFlags(u16 flags) override;
    u16 getFlags() const override;

    bool setBodies(RigidBody& a, RigidBody* b);
    bool setAnchors(const KxVector4& inA, const KxVector4& inB);
    // Both in A's frame; the second is made perpendicular to the slide axis.
    // False, with nothing written, when either has no direction.
    bool setAxes(const KxVector4& slide, const KxVector4& second);
    bool setLimits(f32 lower, f32 upper);
    // damping: fast negative, fast positive, slow negative, slow positive.
    bool setSpring(f32 stiffness, f32 preload, const KxVector4& damping);
    bool clearSpring();
    bool setFactors(f32 position, f32 velocity);
    bool pushPreload(f32 preload);

    JointRows* mpRows = nullptr;
};

// A ball joint whose frames' Z axes stay within a cone, with twist limits.
class ConeTwist : public BallJoint {
    KX_DECLARE_CLASS(nPhysics::Constraint::ConeTwist)

public:
    ConeTwist() : BallJoint(2) {}
    ~ConeTwist() override;
    static ConeTwist* create();

    void setFlags(u16 flags) override;

    bool setBodies(RigidBody& a, RigidBody* b);
    // Unit quaternions in each body's frame; the twist axis is their Z.
    bool setFrames(const KxVector4& inA, const KxVector4& inB);
    // Radians; the lower twist limit as a magnitude.
    bool setLimits(f32 cone, f32 friction, f32 lowerTwist, f32 upperTwist);
    bool setTargetAngularVelocity(const KxVector4& velocity);
    bool setFactors(f32 position, f32 velocity);
    bool pushCone(f32 cone);
    bool pushFriction(f32 friction);
    bool pushLowerTwist(f32 lowerTwist);

    JointRows* mpAngularRows = nullptr;
};

// A ball joint that turns about one axis, within limits.
class Hinge : public BallJoint {
    KX_DECLARE_CLASS(nPhysics::Constraint::Hinge)

public:
    Hinge() : BallJoint(3) {}
    ~Hinge() override;
    static Hinge* create();

    void setFlags(u16 flags) override;

    bool setBodies(RigidBody& a, RigidBody* b);
    // The hinge axis in each body's frame; false when either has no direction.
    bool setAxes(const KxVector4& inA, const KxVector4& inB);
    // Radians; the lower limit as a magnitude.
    bool setLimits(f32 friction, f32 lower, f32 upper);
    bool setFactors(f32 position, f32 velocity);
    bool pushFriction(f32 friction);
    bool pushLowerLimit(f32 lower);
    bool pushAxisA(const KxVector4& inA);

    JointRows* mpAngularRows = nullptr;
};

// Angular rows that drive B's frame toward A's frame turned by a target.
class Muscle : public Object {
    KX_DECLARE_CLASS(nPhysics::Constraint::Muscle)

public:
    Muscle() : Object(5) {}
    ~Muscle() override;
    static Muscle* create();

    void setFlags(u16 flags) override;
    u16 getFlags() const override;

    bool setBodies(RigidBody& a, RigidBody* b);
    bool setFrames(const KxVector4& inA, const KxVector4& inB);
    bool setTarget(const KxVector4& rotation);
    // The impulse each of the three rows may apply, as magnitudes.
    bool setImpulseBounds(const KxVector4& bounds);
    bool setTargetAngularVelocity(const KxVector4& velocity);
    bool setFactors(f32 position, f32 velocity);

    JointRows* mpRows = nullptr;
};

// Keeps two axes aligned and drives the turn about them within bounds.
class Motor : public Object {
    KX_DECLARE_CLASS(nPhysics::Constraint::Motor)

public:
    Motor() : Object(6) {}
    ~Motor() override;
    static Motor* create();

    void setFlags(u16 flags) override;
    u16 getFlags() const override;

    bool setBodies(RigidBody& a, RigidBody* b);
    bool setAxes(const KxVector4& inA, const KxVector4& inB);
    // The drive row's impulse bounds and its position term.
    bool setDrive(f32 lower, f32 upper, f32 drive);
    bool setFactors(f32 position, f32 velocity);
    bool pushLowerBound(f32 lower);
    bool pushUpperBound(f32 upper);
    bool pushDrive(f32 drive);
    bool pushAxisA(const KxVector4& inA);

    JointRows* mpRows = nullptr;
};

}  // namespace Constraint
}  // namespace nPhysics
