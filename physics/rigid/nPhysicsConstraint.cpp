#include "physics/rigid/nPhysicsConstraint.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "physics/rigid/nPhysicsJointBuilders.h"
#include "physics/rigid/nPhysicsJointMath.h"
#include "physics/rigid/nPhysicsSystem.h"

KX_DEFINE_CLASS_NO_CREATE(nPhysics::Constraint::Object, nPhysics::Base, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(nPhysics::Constraint::BallJoint, nPhysics::Constraint::Object, 0);
KX_DEFINE_CLASS(nPhysics::Constraint::Axis, nPhysics::Constraint::Object, 0);
KX_DEFINE_CLASS(nPhysics::Constraint::ConeTwist, nPhysics::Constraint::BallJoint, 0);
KX_DEFINE_CLASS(nPhysics::Constraint::Hinge, nPhysics::Constraint::BallJoint, 0);
KX_DEFINE_CLASS(nPhysics::Constraint::Muscle, nPhysics::Constraint::Object, 0);
KX_DEFINE_CLASS(nPhysics::Constraint::Motor, nPhysics::Constraint::Object, 0);

namespace nPhysics::Constraint {

namespace {

constexpr u32 kJointPointRows = 3;
constexpr u32 kJointAngularRows = 3;
constexpr u32 kAxisSpringRows = 4;
constexpr u32 kPointJointKind = 0;

bool hasJointDirection(const KxVector4& v) { return nJointMath::finite3(v) && nJointMath::dot3(v, v) > 1.0e-12f; }

bool hasJointFrame(const KxVector4& q) { return nJointMath::finite4(q) && q.dot(q) > 1.0e-12f; }

KxVector4 constraintUnitFrame(const KxVector4& q) { return q * (1.0f / q.length()); }

KxVector4 constraintUnitAxis(const KxVector4& v) {
    return nJointMath::scale3(v, 1.0f / std::sqrt(nJointMath::dot3(v, v)));
}

// A freshly created object takes its blocks; the last one missing marks it.
template <class Joint>
Joint* finishJointCreate(Joint* joint, bool taken) {
    if (joint != nullptr && !taken) joint->mJointKind = NO_BLOCK_KIND;
    return joint;
}

}  // namespace

// ---- Object ----

JointRows* Object::takeBlock(u32 kind, u32 rows) {
    System* system = System::getInstance();
    JointRows* block = system != nullptr ? system->acquireJoint() : nullptr;
    if (block == nullptr) return nullptr;
    const u32 handle = block->mHandle;
    *block = JointRows{};
    block->mHandle = handle;
    block->setKind(kind);
    setJointRowCount(*block, rows);
    block->mPositionFactor = DEFAULT_POSITION_FACTOR;
    block->mVelocityFactor = DEFAULT_VELOCITY_FACTOR;
    if (kind == kPointJointKind) {
        // The point rows pull along the world axes; their builder never turns them.
        block->mRows[0].mDirection = {1.0f, 0.0f, 0.0f, 0.0f};
        block->mRows[1].mDirection = {0.0f, 1.0f, 0.0f, 0.0f};
        block->mRows[2].mDirection = {0.0f, 0.0f, 1.0f, 0.0f};
    } else {
        // Swing rows keep their last direction while the swing has none.
        block->mRows[0].mDirection = {1.0f, 0.0f, 0.0f, 0.0f};
        block->mRows[1].mDirection = {0.0f, 1.0f, 0.0f, 0.0f};
    }
    return block;
}

void Object::giveBlock(JointRows* block) {
    System* system = System::getInstance();
    if (block != nullptr && system != nullptr) system->releaseJoint(block);
}

void Object::writeFlags(JointRows* block, u16 flags) {
    if (block == nullptr) return;
    block->mJointFlags = flags;
    System* system = System::getInstance();
    if (system == nullptr || !system->jointPool().isActive(block->mHandle)) return;
    system->jointEntry(system->jointPool().positionOf(block->mHandle)).mFlags = flags;
}

void Object::writeBodies(JointRows* block, const RigidBody& a, const RigidBody* b) {
    System* system = System::getInstance();
    if (block == nullptr || system == nullptr || !system->jointPool().isActive(block->mHandle)) return;
    JointEntry& entry = system->jointEntry(system->jointPool().positionOf(block->mHandle));
    entry.mSlotA = u16(a.mHandle);
    entry.mSlotB = u16(b != nullptr ? b->mHandle : system->bodyMax());
}

bool Object::pushScalar(const JointRows* block, u32 kind, f32 value) {
    System* system = System::getInstance();
    if (block == nullptr || system == nullptr) return false;
    const struct {
        CommandHeader mHeader;
        f32 mValue;
    } record{{kind, block->mHandle}, value};
    return system->pushCommand(&record, sizeof(record));
}

bool Object::pushPoint(const JointRows* block, u32 kind, const KxVector4& value) {
    System* system = System::getInstance();
    if (block == nullptr || system == nullptr) return false;
    const struct {
        CommandHeader mHeader;
        f32 mLanes[3];
    } record{{kind, block->mHandle}, {value.x, value.y, value.z}};
    return system->pushCommand(&record, sizeof(record));
}

// Parameters 2 and 3 share the storage of the offsets.
bool Object::writeParam(JointRows* block, KxVector4 JointRows::*param, const KxVector4& value) {
    if (block == nullptr) return false;
    block->*param = value;
    return true;
}

bool Object::writeFactors(JointRows* block, f32 position, f32 velocity) {
    if (block == nullptr) return false;
    block->mPositionFactor = position;
    block->mVelocityFactor = velocity;
    return true;
}

bool Object::takeBodies(JointRows* block, RigidBody& a, RigidBody* b) {
    if (block == nullptr) return false;
    mpBodyA = &a;
    mpBodyB = b;
    writeBodies(block, a, b);
    return true;
}

// ---- BallJoint ----

BallJoint* BallJoint::create() {
    BallJoint* joint = kxNew<BallJoint>();
    return finishJointCreate(joint, joint != nullptr && joint->takePointBlock());
}

bool BallJoint::takePointBlock() {
    mpRows = takeBlock(kPointJointKind, kJointPointRows);
    return mpRows != nullptr;
}

BallJoint::~BallJoint() { giveBlock(mpRows); }

void BallJoint::setFlags(u16 flags) { writeFlags(mpRows, flags); }
u16 BallJoint::getFlags() const { return mpRows != nullptr ? mpRows->mJointFlags : 0; }

bool BallJoint::setBodies(RigidBody& a, RigidBody* b) { return takeBodies(mpRows, a, b); }

bool BallJoint::setAnchors(const KxVector4& inA, const KxVector4& inB) {
    return writeParam(mpRows, &JointRows::mJointParam0, nJointMath::vec(inA.x, inA.y, inA.z)) &&
           writeParam(mpRows, &JointRows::mJointParam1, nJointMath::vec(inB.x, inB.y, inB.z));
}

bool BallJoint::setTargetVelocity(const KxVector4& velocity) {
    return writeParam(mpRows, &JointRows::mJointParam7, velocity);
}

bool BallJoint::setFactors(f32 position, f32 velocity) { return writeFactors(mpRows, position, velocity); }

bool BallJoint::pushAnchorA(const KxVector4& inA) { return pushPoint(mpRows, nCommand::JOINT_PARAM0, inA); }

template <class Joint>
Joint* BallJoint::createWithAngularBlock(u32 kind) {
    Joint* joint = kxNew<Joint>();
    if (joint == nullptr) return nullptr;
    if (joint->takePointBlock()) joint->mpAngularRows = takeBlock(kind, kJointAngularRows);
    if (joint->mpAngularRows == nullptr) {
        // A half-made joint holds no block, so its setters write nowhere.
        joint->giveBlock(joint->mpRows);
        joint->mpRows = nullptr;
    }
    return finishJointCreate(joint, joint->mpAngularRows != nullptr);
}

void BallJoint::setFlagsWith(JointRows* angular, u16 flags) {
    writeFlags(mpRows, flags);
    writeFlags(angular, flags);
}

bool BallJoint::setBodiesWith(JointRows* angular, RigidBody& a, RigidBody* b) {
    return takeBodies(mpRows, a, b) && takeBodies(angular, a, b);
}

bool BallJoint::setFactorsWith(JointRows* angular, f32 position, f32 velocity) {
    return writeFactors(mpRows, position, velocity) && writeFactors(angular, position, velocity);
}

// ---- Axis ----

Axis* Axis::create() {
    Axis* joint = kxNew<Axis>();
    if (joint != nullptr) joint->mpRows = takeBlock(1, kJointPointRows);
    return finishJointCreate(joint, joint != nullptr && joint->mpRows != nullptr);
}

Axis::~Axis() { giveBlock(mpRows); }

void Axis::setFlags(u16 flags) { writeFlags(mpRows, flags); }
u16 Axis::getFlags() const { return mpRows != nullptr ? mpRows->mJointFlags : 0; }

bool Axis::setBodies(RigidBody& a, RigidBody* b) { return takeBodies(mpRows, a, b); }

bool Axis::setAnchors(const KxVector4& inA, const KxVector4& inB) {
    return writeParam(mpRows, &JointRows::mJointParam0, nJointMath::vec(inA.x, inA.y, inA.z)) &&
           writeParam(mpRows, &JointRows::mJointParam1, nJointMath::vec(inB.x, inB.y, inB.z));
}

bool Axis::setAxes(const KxVector4& slide, const KxVector4& second) {
    if (mpRows == nullptr || !hasJointDirection(slide)) return false;
    const KxVector4 m = constraintUnitAxis(slide);
    const KxVector4 across = nJointMath::sub3(second, nJointMath::scale3(m, nJointMath::dot3(second, m)));
    if (!hasJointDirection(across)) return false;
    const KxVector4 t = constraintUnitAxis(across);
    mpRows->mJointParam5 = {m.x, m.y, m.z, mpRows->mJointParam5.w};
    mpRows->mJointParam6 = t;
    return true;
}

bool Axis::setLimits(f32 lower, f32 upper) {
    if (mpRows == nullptr) return false;
    mpRows->mJointParam4.z = -lower;
    mpRows->mJointParam4.w = -upper;
    return true;
}

bool Axis::setSpring(f32 stiffness, f32 preload, const KxVector4& damping) {
    if (mpRows == nullptr) return false;
    mpRows->mJointParam4.x = stiffness;
    mpRows->mJointParam5.w = preload;
    mpRows->mJointParam7 = damping;
    setJointRowCount(*mpRows, kAxisSpringRows);
    return true;
}

bool Axis::clearSpring() {
    if (mpRows == nullptr) return false;
    setJointRowCount(*mpRows, kJointPointRows);
    return true;
}

bool Axis::setFactors(f32 position, f32 velocity) { return writeFactors(mpRows, position, velocity); }

bool Axis::pushPreload(f32 preload) { return pushScalar(mpRows, nCommand::JOINT_PARAM5_W, preload); }

// ---- ConeTwist ----

ConeTwist* ConeTwist::create() { return createWithAngularBlock<ConeTwist>(2); }

ConeTwist::~ConeTwist() { giveBlock(mpAngularRows); }

void ConeTwist::setFlags(u16 flags) { setFlagsWith(mpAngularRows, flags); }

bool ConeTwist::setBodies(RigidBody& a, RigidBody* b) { return setBodiesWith(mpAngularRows, a, b); }

bool ConeTwist::setFrames(const KxVector4& inA, const KxVector4& inB) {
    if (mpAngularRows == nullptr || !hasJointFrame(inA) || !hasJointFrame(inB)) return false;
    mpAngularRows->mJointParam0 = constraintUnitFrame(inA);
    mpAngularRows->mJointParam1 = constraintUnitFrame(inB);
    return true;
}

bool ConeTwist::setLimits(f32 cone, f32 friction, f32 lowerTwist, f32 upperTwist) {
    return writeParam(mpAngularRows, &JointRows::mOffsetA, {cone, friction, lowerTwist, upperTwist});
}

bool ConeTwist::setTargetAngularVelocity(const KxVector4& velocity) {
    return writeParam(mpAngularRows, &JointRows::mJointParam7, velocity);
}

bool ConeTwist::setFactors(f32 position, f32 velocity) { return setFactorsWith(mpAngularRows, position, velocity); }

bool ConeTwist::pushCone(f32 cone) { return pushScalar(mpAngularRows, nCommand::JOINT_PARAM2_X, cone); }
bool ConeTwist::pushFriction(f32 friction) { return pushScalar(mpAngularRows, nCommand::JOINT_PARAM2_Y, friction); }
bool ConeTwist::pushLowerTwist(f32 lowerTwist) {
    return pushScalar(mpAngularRows, nCommand::JOINT_PARAM2_Z, lowerTwist);
}

// ---- Hinge ----

Hinge* Hinge::create() { return createWithAngularBlock<Hinge>(3); }

Hinge::~Hinge() { giveBlock(mpAngularRows); }

void Hinge::setFlags(u16 flags) { setFlagsWith(mpAngularRows, flags); }

bool Hinge::setBodies(RigidBody& a, RigidBody* b) { return setBodiesWith(mpAngularRows, a, b); }

bool Hinge::setAxes(const KxVector4& inA, const KxVector4& inB) {
    if (mpAngularRows == nullptr || !hasJointDirection(inA) || !hasJointDirection(inB)) return false;
    mpAngularRows->mJointParam0 = constraintUnitAxis(inA);
    mpAngularRows->mJointParam1 = constraintUnitAxis(inB);
    return true;
}

bool Hinge::setLimits(f32 friction, f32 lower, f32 upper) {
    return writeParam(mpAngularRows, &JointRows::mOffsetA, {0.0f, friction, lower, upper});
}

bool Hinge::setFactors(f32 position, f32 velocity) { return setFactorsWith(mpAngularRows, position, velocity); }

bool Hinge::pushFriction(f32 friction) { return pushScalar(mpAngularRows, nCommand::JOINT_PARAM2_Y, friction); }
bool Hinge::pushLowerLimit(f32 lower) { return pushScalar(mpAngularRows, nCommand::JOINT_PARAM2_Z, lower); }
bool Hinge::pushAxisA(const KxVector4& inA) { return pushPoint(mpAngularRows, nCommand::JOINT_PARAM0, inA); }

// ---- Muscle ----

Muscle* Muscle::create() {
    Muscle* joint = kxNew<Muscle>();
    if (joint != nullptr) joint->mpRows = takeBlock(5, kJointAngularRows);
    if (joint != nullptr && joint->mpRows != nullptr) joint->mpRows->jointParam2() = {0.0f, 0.0f, 0.0f, 1.0f};
    return finishJointCreate(joint, joint != nullptr && joint->mpRows != nullptr);
}

Muscle::~Muscle() { giveBlock(mpRows); }

void Muscle::setFlags(u16 flags) { writeFlags(mpRows, flags); }
u16 Muscle::getFlags() const { return mpRows != nullptr ? mpRows->mJointFlags : 0; }

bool Muscle::setBodies(RigidBody& a, RigidBody* b) { return takeBodies(mpRows, a, b); }

bool Muscle::setFrames(const KxVector4& inA, const KxVector4& inB) {
    if (mpRows == nullptr || !hasJointFrame(inA) || !hasJointFrame(inB)) return false;
    mpRows->mJointParam0 = constraintUnitFrame(inA);
    mpRows->mJointParam1 = constraintUnitFrame(inB);
    return true;
}

bool Muscle::setTarget(const KxVector4& rotation) {
    if (mpRows == nullptr || !hasJointFrame(rotation)) return false;
    mpRows->jointParam2() = constraintUnitFrame(rotation);
    return true;
}

bool Muscle::setImpulseBounds(const KxVector4& bounds) {
    return writeParam(mpRows, &JointRows::mOffsetB, bounds);
}

bool Muscle::setTargetAngularVelocity(const KxVector4& velocity) {
    return writeParam(mpRows, &JointRows::mJointParam7, velocity);
}

bool Muscle::setFactors(f32 position, f32 velocity) { return writeFactors(mpRows, position, velocity); }

// ---- Motor ----

Motor* Motor::create() {
    Motor* joint = kxNew<Motor>();
    if (joint != nullptr) joint->mpRows = takeBlock(6, kJointAngularRows);
    return finishJointCreate(joint, joint != nullptr && joint->mpRows != nullptr);
}

Motor::~Motor() { giveBlock(mpRows); }

void Motor::setFlags(u16 flags) { writeFlags(mpRows, flags); }
u16 Motor::getFlags() const { return mpRows != nullptr ? mpRows->mJointFlags : 0; }

bool Motor::setBodies(RigidBody& a, RigidBody* b) { return takeBodies(mpRows, a, b); }

bool Motor::setAxes(const KxVector4& inA, const KxVector4& inB) {
    if (mpRows == nullptr || !hasJointDirection(inA) || !hasJointDirection(inB)) return false;
    mpRows->mJointParam0 = constraintUnitAxis(inA);
    mpRows->mJointParam1 = constraintUnitAxis(inB);
    return true;
}

bool Motor::setDrive(f32 lower, f32 upper, f32 drive) {
    return writeParam(mpRows, &JointRows::mOffsetA, {-lower, -upper, drive, 0.0f});
}

bool Motor::setFactors(f32 position, f32 velocity) { return writeFactors(mpRows, position, velocity); }

bool Motor::pushLowerBound(f32 lower) { return pushScalar(mpRows, nCommand::JOINT_PARAM2_X, -lower); }
bool Motor::pushUpperBound(f32 upper) { return pushScalar(mpRows, nCommand::JOINT_PARAM2_Y, -upper); }
bool Motor::pushDrive(f32 drive) { return pushScalar(mpRows, nCommand::JOINT_PARAM2_Z, drive); }
bool Motor::pushAxisA(const KxVector4& inA) { return pushPoint(mpRows, nCommand::JOINT_PARAM0, inA); }

}  // namespace nPhysics::Constraint
