#include "physics/rigid/nPhysicsRigidBody.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "physics/rigid/nPhysicsSystem.h"

KX_DEFINE_CLASS_NO_CREATE(nPhysics::Base, KxObject, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(nPhysics::Mass, KxObject, 0);
KX_DEFINE_CLASS(nPhysics::Material, KxObject, 0);
KX_DEFINE_CLASS(nPhysics::RigidBody, nPhysics::Base, 0);

namespace nPhysics {

namespace {

// Above this fraction a body keeps no speed at all; at or below 2^-23 it
// loses none.
constexpr f32 kDampingAllLost = 0.9999999f;
constexpr f32 kDampingNoneLost = 1.1920929e-7f;

}  // namespace

f32 dampingFactorPerStep(f32 d, f32 stepsPerSecond) {
    if (d > kDampingAllLost) return 0.0f;
    if (d > kDampingNoneLost) return std::pow(10.0f, std::log10(1.0f - d) / stepsPerSecond);
    return 1.0f;
}

void Mass::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mMass", KX_PROP_TYPE_F32, &mMass));
    list.add(KxProperty::field(this, "mInverseMass", KX_PROP_TYPE_F32, &mInverseMass));
}

RigidBody::RigidBody() = default;

void RigidBody::bind(u32 slot) {
    System& system = *System::getInstance();
    mHandle = slot;
    mpSolverBody = &system.solverBody(slot);
    mpPoseStart = &system.poseStart(slot);
    mpPoseEnd = &system.poseEnd(slot);
    mpRequested = &system.requested(slot);
    mpLocalShapes = &system.localShapes(slot);
    mpWorldShapes = &system.worldShapes(slot);
    mpForceSlots = &system.forceSlots(slot);
    mpMotion = &system.motion(slot);
    mpFlags = &system.flags(slot);
    mpFilter = &system.filter(slot);
}

void RigidBody::clearHooks() {
    mpStateListener = nullptr;
    mpContactListener = nullptr;
    mContactUserData = nullptr;
    mOnContactBegin = mOnContactPersist = mOnContactEnd = nullptr;
    mStateUserData = nullptr;
    mOnSleep = nullptr;
    mOnWake = nullptr;
}

void RigidBody::reset() {
    const System& system = *System::getInstance();
    const f32 dt = system.tuning().mDt;
    *mpFilter = CollisionFilter{{mHandle, 0, 0xFFFFFFFF, 0xFFFFFFFF}, {0, 0, 0xFFFFFFFF, 0xFFFFFFFF}};
    mpSolverBody->mPosition = {};
    mpSolverBody->mOrientation = {0.0f, 0.0f, 0.0f, 1.0f};
    mpSolverBody->mLinearVelocity = {};
    mpSolverBody->mAngularVelocity = {};
    const PoseState pose{};
    *mpPoseStart = pose;
    *mpRequested = pose;
    *mpFlags = FlagRecord{};
    MotionRecord& motion = *mpMotion;
    motion.mMotionLimits = {LINEAR_SPEED_LIMIT_PER_SECOND * dt, ANGULAR_SPEED_LIMIT_PER_SECOND * dt, 1.0f, 1.0f};
    motion.setRestCount(0);
    motion.mMaterial.x = 0.0f;
    motion.mMaterial.y = RESET_STICKING_FRICTION;
    motion.mMaterial.z = RESET_SLIDING_FRICTION;
    clearHooks();
    mpLocalShapes->mShapeNum = 0;
    mpLocalShapes->mTypeMask = BodyShapeList::RESET_TYPE_MASK;
    mpLocalShapes->mAttributeMask = BodyShapeList::RESET_ATTRIBUTE_MASK;
}

KxVector4 RigidBody::getRequestedPosition() const {
    const KxVector4& position = mpRequested->mPosition;
    return {position.x, position.y, position.z, 0.0f};
}

void RigidBody::setLinearDamping(f32 d) {
    mpMotion->mMotionLimits.z = dampingFactorPerStep(d, System::getInstance()->tuning().mStepsPerSecond);
}

void RigidBody::setAngularDamping(f32 d) {
    mpMotion->mMotionLimits.w = dampingFactorPerStep(d, System::getInstance()->tuning().mStepsPerSecond);
}

void RigidBody::sleep() {
    if (((mpFlags->mFlags | mpFlags->mApplied) & nBodyFlag::ASLEEP) != 0) return;
    for (KxVector4* velocity : {&mpSolverBody->mLinearVelocity, &mpSolverBody->mAngularVelocity,
                                &mpPoseStart->mLinearVelocity, &mpPoseStart->mAngularVelocity}) {
        *velocity = {};
    }
    mpFlags->mFlags |= nBodyFlag::ASLEEP;
    if (mOnSleep != nullptr) mOnSleep(mStateUserData);
    if (mpStateListener != nullptr) mpStateListener->onSleep(*this);
}

void RigidBody::wake() {
    if ((mpFlags->mApplied & nBodyFlag::KEYFRAMED) != 0 || (mpFlags->mFlags & nBodyFlag::ASLEEP) == 0) return;
    mpFlags->mFlags &= ~(nBodyFlag::ASLEEP | nBodyFlag::AT_REST);
    mpMotion->setRestCount(0);
    if (mOnWake != nullptr) mOnWake(mStateUserData, mpFlags);
    if (mpStateListener != nullptr) mpStateListener->onWake(*this);
}

// ---- Game side ----

bool RigidBody::pushBare(u32 kind) {
    const CommandHeader header{kind, mHandle};
    return System::getInstance()->pushCommand(&header, sizeof(header));
}

bool RigidBody::pushVector(u32 kind, const KxVector4& value) {
    struct {
        CommandHeader mHeader;
        f32 mLanes[4];
    } record{{kind, mHandle}, {value.x, value.y, value.z, value.w}};
    return System::getInstance()->pushCommand(&record, sizeof(record));
}

bool RigidBody::setRequestedPosition(const KxVector4& position) {
    mpRequested->mPosition = position;
    return pushBare(nCommand::TAKE_POSITION);
}

bool RigidBody::setRequestedOrientation(const KxVector4& orientation) {
    mpRequested->mOrientation = orientation;
    return pushBare(nCommand::TAKE_ORIENTATION);
}

bool RigidBody::setRequestedLinearVelocity(const KxVector4& velocity) {
    mpRequested->mLinearVelocity = velocity;
    return pushBare(nCommand::TAKE_LINEAR_VELOCITY);
}

bool RigidBody::setRequestedAngularVelocity(const KxVector4& velocity) {
    mpRequested->mAngularVelocity = velocity;
    return pushBare(nCommand::TAKE_ANGULAR_VELOCITY);
}

bool RigidBody::setRequestedState(const PoseState& state) {
    *mpRequested = state;
    return pushBare(nCommand::TAKE_STATE);
}

bool RigidBody::pushForce(const KxVector4& force) { return pushVector(nCommand::ADD_FORCE, force); }

bool RigidBody::pushTorque(const KxVector4& torque) { return pushVector(nCommand::ADD_TORQUE, torque); }

bool RigidBody::pushForceAt(const KxVector4& force, const KxVector3& point) {
    struct {
        CommandHeader mHeader;
        f32 mLanes[7];
    } record{{nCommand::ADD_FORCE_AT, mHandle}, {force.x, force.y, force.z, force.w, point.x, point.y, point.z}};
    return System::getInstance()->pushCommand(&record, sizeof(record));
}

void RigidBody::setMass(f32 mass) { mpMotion->mMaterial.w = mass > 0.0f ? 1.0f / mass : 0.0f; }

void RigidBody::setLocalInverseInertia(const KxVector4& row0, const KxVector4& row1, const KxVector4& row2) {
    mpMotion->mLocalInvInertia[0] = row0;
    mpMotion->mLocalInvInertia[1] = row1;
    mpMotion->mLocalInvInertia[2] = row2;
}

void RigidBody::setMaterial(f32 restitution, f32 stickingFriction, f32 slidingFriction) {
    mpMotion->mMaterial.x = restitution;
    mpMotion->mMaterial.y = stickingFriction;
    mpMotion->mMaterial.z = slidingFriction;
}

void RigidBody::setFilter(const CollisionFilter& filter) { *mpFilter = filter; }

bool RigidBody::setLocalShapes(const ShapeSlot* shapes, u32 count) {
    if (count > BodyShapeList::SHAPE_MAX) return false;
    for (u32 i = 0; i < count; ++i) mpLocalShapes->mShapes[i] = shapes[i];
    mpLocalShapes->mShapeNum = count;
    return true;
}

void RigidBody::setSwept(bool swept) {
    mpFlags->mFlags = swept ? (mpFlags->mFlags | nBodyFlag::SWEPT) : (mpFlags->mFlags & ~nBodyFlag::SWEPT);
}

void RigidBody::setPendingFlags(u32 set, u32 clear) {
    mpFlags->mPendingSet = set;
    mpFlags->mPendingClear = clear;
}

bool RigidBody::requestActivate() { return System::getInstance()->queueBody(LinkNode::ACTIVATE, *this); }
bool RigidBody::requestPark() { return System::getInstance()->queueBody(LinkNode::PARK, *this); }
bool RigidBody::requestRemove() { return System::getInstance()->queueBody(LinkNode::REMOVE, *this); }

void RigidBody::setStateCallbacks(void* user, SleepCallback onSleep, WakeCallback onWake) {
    mStateUserData = user;
    mOnSleep = onSleep;
    mOnWake = onWake;
}

}  // namespace nPhysics
