// Command rings and request lists: how the job threads reach the bodies and
// joints without touching what the physics thread works on.
#include <cstring>

#include "app/main/sMain.h"
#include "physics/rigid/nPhysicsSystem.h"

namespace nPhysics {

namespace {

// Payload bytes of each kind; kinds without an entry carry none.
u32 commandPayloadBytes(u32 kind) {
    switch (kind) {
        case nCommand::ADD_FORCE:
        case nCommand::ADD_TORQUE:
            return 16;
        case nCommand::ADD_FORCE_AT:
            return 28;
        case nCommand::JOINT_PARAM2_X:
        case nCommand::JOINT_PARAM2_Y:
        case nCommand::JOINT_PARAM2_Z:
        case nCommand::JOINT_PARAM5_W:
            return 4;
        case nCommand::JOINT_PARAM0:
            return 12;
        case nCommand::SHIFT_ORIGIN:
            return 24;
        default:
            return 0;
    }
}

KxVector4 commandVector(const u8* payload) {
    f32 lanes[4];
    std::memcpy(lanes, payload, sizeof(lanes));
    return {lanes[0], lanes[1], lanes[2], lanes[3]};
}

KxVector3 commandPoint(const u8* payload) {
    f32 lanes[3];
    std::memcpy(lanes, payload, sizeof(lanes));
    return {lanes[0], lanes[1], lanes[2], 0.0f};
}

f32 commandScalar(const u8* payload) {
    f32 value;
    std::memcpy(&value, payload, sizeof(value));
    return value;
}

void addPositionOffset(KxVector4& position, const KxVector4& offset) {
    position.x += offset.x;
    position.y += offset.y;
    position.z += offset.z;
}

// The velocity's xyz; its w lane carries the solver's level or flags.
void takeVelocity(KxVector4& row, const KxVector4& requested) {
    row.x = requested.x;
    row.y = requested.y;
    row.z = requested.z;
}

}  // namespace

s32 System::callerJobThread() const {
    const sMain* main = sMain::getInstance();
    return main != nullptr ? main->getJobThreadNo() : -1;
}

void System::writeRing(CommandRing& ring, const void* record, u32 size) {
    const u32 write = ring.mWrite.load(std::memory_order_relaxed);
    const u32 offset = write & CommandRing::MASK;
    const u32 first = size < CommandRing::SIZE - offset ? size : CommandRing::SIZE - offset;
    std::memcpy(ring.mData + offset, record, first);
    std::memcpy(ring.mData, static_cast<const u8*>(record) + first, size - first);
    ring.mWrite.store(write + size, std::memory_order_release);
}

bool System::readRing(CommandRing& ring, void* out, u32 size) {
    const u32 read = ring.mRead.load(std::memory_order_relaxed);
    if (ring.mWrite.load(std::memory_order_acquire) - read < size) return false;
    const u32 offset = read & CommandRing::MASK;
    const u32 first = size < CommandRing::SIZE - offset ? size : CommandRing::SIZE - offset;
    std::memcpy(out, ring.mData + offset, first);
    std::memcpy(static_cast<u8*>(out) + first, ring.mData, size - first);
    ring.mRead.store(read + size, std::memory_order_release);
    return true;
}

bool System::pushCommand(const void* record, u32 size) {
    const s32 thread = callerJobThread();
    if (thread < 0 || u32(thread) >= JOB_THREAD_MAX || size < sizeof(CommandHeader) || size > CommandRing::SIZE) {
        mDroppedCommands.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    CommandRing& ring = mRings[thread];
    auto room = [&ring] {
        return ring.mRead.load(std::memory_order_acquire) - ring.mWrite.load(std::memory_order_relaxed) +
               CommandRing::SIZE;
    };
    if (size <= room()) {
        writeRing(ring, record, size);
        return true;
    }
    lock();
    applyCommands(u32(thread));
    const bool fits = size <= room();
    if (fits) writeRing(ring, record, size);
    unlock();
    if (!fits) mDroppedCommands.fetch_add(1, std::memory_order_relaxed);
    return fits;
}

void System::applyCommands(u32 ringIndex) {
    if (ringIndex >= JOB_THREAD_MAX) return;
    CommandRing& ring = mRings[ringIndex];
    CommandHeader header;
    u8 payload[32];
    while (readRing(ring, &header, sizeof(header))) {
        const u32 bytes = commandPayloadBytes(header.mKind);
        if (bytes != 0 && !readRing(ring, payload, bytes)) return;
        applyCommand(header, payload);
    }
}

void System::applyCommand(const CommandHeader& header, const u8* payload) {
    const u32 kind = header.mKind;
    const u32 handle = header.mHandle;
    if (kind >= nCommand::TAKE_POSITION && kind <= nCommand::ADD_FORCE_AT && handle >= mParam.mBodyMax) return;
    if (kind >= nCommand::JOINT_PARAM2_X && kind <= nCommand::JOINT_PARAM5_W && handle >= mParam.mJointMax) return;
    switch (kind) {
        case nCommand::TAKE_POSITION:
        case nCommand::TAKE_ORIENTATION:
        case nCommand::TAKE_LINEAR_VELOCITY:
        case nCommand::TAKE_ANGULAR_VELOCITY:
        case nCommand::TAKE_STATE:
            copyRequested(handle, kind);
            break;
        case nCommand::ADD_FORCE:
            mpBodies[handle].addForce(commandVector(payload));
            break;
        case nCommand::ADD_TORQUE:
            mpBodies[handle].addTorque(commandVector(payload));
            break;
        case nCommand::ADD_FORCE_AT: {
            const KxVector4 force = commandVector(payload);
            const KxVector3 point = commandPoint(payload + 16);
            const KxVector4 at = requested(handle).mPosition;
            const KxVector3 arm{point.x - at.x, point.y - at.y, point.z - at.z, 0.0f};
            const KxVector3 torque = arm.cross({force.x, force.y, force.z, 0.0f});
            mpBodies[handle].addForce(force);
            mpBodies[handle].addTorque({torque.x, torque.y, torque.z, force.w});
            break;
        }
        case nCommand::JOINT_PARAM2_X:
            mpJointRows[handle].mOffsetA.x = commandScalar(payload);
            break;
        case nCommand::JOINT_PARAM2_Y:
            mpJointRows[handle].mOffsetA.y = commandScalar(payload);
            break;
        case nCommand::JOINT_PARAM2_Z:
            mpJointRows[handle].mOffsetA.z = commandScalar(payload);
            break;
        case nCommand::JOINT_PARAM0: {
            const KxVector3 value = commandPoint(payload);
            mpJointRows[handle].mJointParam0 = {value.x, value.y, value.z, 0.0f};
            break;
        }
        case nCommand::JOINT_PARAM5_W:
            mpJointRows[handle].mJointParam5.w = commandScalar(payload);
            break;
        case nCommand::SHIFT_ORIGIN: {
            const KxVector3 offset = commandPoint(payload);
            applyShift({offset.x, offset.y, offset.z, 0.0f});
            break;
        }
        default:
            break;
    }
}

void System::copyRequested(u32 slot, u32 kind) {
    const PoseState& wanted = requested(slot);
    SolverBody& row = solverBody(slot);
    PoseState& start = poseStart(slot);
    const bool all = kind == nCommand::TAKE_STATE;
    if (all || kind == nCommand::TAKE_POSITION) row.mPosition = start.mPosition = wanted.mPosition;
    if (all || kind == nCommand::TAKE_ORIENTATION) row.mOrientation = start.mOrientation = wanted.mOrientation;
    if (all || kind == nCommand::TAKE_LINEAR_VELOCITY) {
        takeVelocity(row.mLinearVelocity, wanted.mLinearVelocity);
        start.mLinearVelocity = wanted.mLinearVelocity;
    }
    if (all || kind == nCommand::TAKE_ANGULAR_VELOCITY) {
        takeVelocity(row.mAngularVelocity, wanted.mAngularVelocity);
        start.mAngularVelocity = wanted.mAngularVelocity;
    }
}

void System::applyShift(const KxVector4& offset) {
    const u32 pooled[2][2] = {{0, mBodyPool.activeNum()},
                              {mBodyPool.capacity() - mBodyPool.parkedNum(), mBodyPool.capacity()}};
    for (const auto& range : pooled) {
        for (u32 position = range[0]; position < range[1]; ++position) {
            const u32 slot = mBodyPool.slot(position);
            addPositionOffset(solverBody(slot).mPosition, offset);
            addPositionOffset(poseStart(slot).mPosition, offset);
            addPositionOffset(requested(slot).mPosition, offset);
        }
    }
}

bool System::queueBody(LinkNode::Link kind, RigidBody& body) {
    const s32 thread = callerJobThread();
    if (thread < 0 || u32(thread) >= JOB_THREAD_MAX) return false;
    ThreadLists& lists = mLists[thread];
    switch (kind) {
        case LinkNode::ACTIVATE:
            return lists.mActivate.append(body.mLink);
        case LinkNode::PARK:
            return lists.mPark.append(body.mLink);
        case LinkNode::REMOVE:
            return lists.mRemove.append(body.mLink);
        default:
            return false;
    }
}

bool System::queueDelete(LinkNode& node) {
    const s32 thread = callerJobThread();
    if (thread < 0 || u32(thread) >= JOB_THREAD_MAX) return false;
    return mLists[thread].mDelete.append(node);
}

}  // namespace nPhysics
