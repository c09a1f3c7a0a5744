#include "physics/constraint/uCnsLookAt.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxMatrixOps.h"

KX_DEFINE_CLASS(rCnsLookAt, rConstraint, 0);
KX_DEFINE_CLASS(uCnsLookAt, uConstraint, 0);

void rCnsLookAt::buildPropertyList(KxPropertyList& list) {
    rConstraint::buildPropertyList(list);
    list.add(KxProperty::field(this, "mData.jointNo", KX_PROP_TYPE_U8, &mData.jointNo));
    list.add(KxProperty::field(this, "mData.dir", KX_PROP_TYPE_U8, &mData.dir));
    list.add(KxProperty::field(this, "mData.up", KX_PROP_TYPE_U8, &mData.up));
    list.add(KxProperty::field(this, "mData.targetJointNo", KX_PROP_TYPE_U8, &mData.targetJointNo));
    list.add(KxProperty::field(this, "mData.targetPos", KX_PROP_TYPE_FLOAT3, &mData.targetPos));
}

bool rCnsLookAt::load(KxStream& stream) {
    Data data;
    if (!loadTagged(stream, TAG, VERSION, &data, sizeof(data))) return false;
    mData = data;
    return true;
}

namespace {

// Bits 4-7 of mAxisFlags per aim code, bits 0-3 and 8-11 per up code.
constexpr u32 AIM_FLAGS[6] = {0x10, 0x20, 0x40, 0x90, 0xA0, 0xC0};
constexpr u32 UP_FLAGS[6] = {0x001, 0x102, 0x204, 0x009, 0x10A, 0x20C};

KxVector3 lookAtRow(const KxMatrix44& m, u32 row) { return {m.m[row][0], m.m[row][1], m.m[row][2], 0.0f}; }

using AxisBuilder = void (*)(KxMatrix44*, const KxVector3&, const KxVector3&, const KxVector4&);

// The frame builder for an aim and an up axis (1 X, 2 Y, 4 Z); null for the
// same axis twice or a bit pattern that names no axis.
AxisBuilder builderOf(u32 aim, u32 up) {
    const auto index = [](u32 bits) -> int { return bits == 1 ? 0 : bits == 2 ? 1 : bits == 4 ? 2 : -1; };
    const int a = index(aim), u = index(up);
    if (a < 0 || u < 0) return nullptr;
    static constexpr AxisBuilder builders[3][3] = {
        {nullptr, &uConstraint::makeAxisMatrixXY, &uConstraint::makeAxisMatrixXZ},
        {&uConstraint::makeAxisMatrixYX, nullptr, &uConstraint::makeAxisMatrixYZ},
        {&uConstraint::makeAxisMatrixZX, &uConstraint::makeAxisMatrixZY, nullptr},
    };
    return builders[a][u];
}

}  // namespace

uCnsLookAt::uCnsLookAt() {
    setDir(POS_Z);
    setUp(POS_Y);
}

uCnsLookAt::~uCnsLookAt() = default;

void uCnsLookAt::buildPropertyList(KxPropertyList& list) {
    uConstraint::buildPropertyList(list);
    addResourceProperty(list, "mpCnsLookAtRes");
    addJointProperty(list, false);
    using T = uCnsLookAt;
    list.add(KxProperty::accessor<&T::getDirValue, &T::setDirValue>(this, "mDir", KX_PROP_TYPE_U8));
    list.add(KxProperty::accessor<&T::getUpValue, &T::setUpValue>(this, "mUp", KX_PROP_TYPE_U8));
    list.add(KxProperty::accessor<&T::getTargetModelObject, &T::setTargetModelObject>(
        this, "mpTargetModel", KX_PROP_TYPE_CLASSREF, KX_PROP_REFERENCE));
    list.add(KxProperty::accessor<&T::getTargetJointValue, &T::setTargetJointValue>(this, "mpTargetJoint",
                                                                                    KX_PROP_TYPE_S32));
    list.add(KxProperty::field(this, "mTargetPos", KX_PROP_TYPE_VECTOR3, &mTargetPos));
    list.add(KxProperty::accessor<&T::getTargetWorldValue, &T::setTargetWorldValue>(this, "TargetWPos",
                                                                                    KX_PROP_TYPE_VECTOR3,
                                                                                    KX_PROP_TRANSIENT));
}

void uCnsLookAt::setDir(u32 code) {
    mDir = u8(code);
    if (code < 6) mAxisFlags = (mAxisFlags & 0xF0F) | AIM_FLAGS[code];
}

void uCnsLookAt::setUp(u32 code) {
    mUp = u8(code);
    if (code < 6) mAxisFlags = (mAxisFlags & 0x0F0) | UP_FLAGS[code];
}

bool uCnsLookAt::setJointNo(u32 jointNo) {
    if (!isValidJointNo(getModel(), jointNo)) return false;
    mJointNo = jointNo;
    relink();
    return true;
}

uModel* uCnsLookAt::getTargetModel() const { return static_cast<uModel*>(mTargetModel.get()); }

void uCnsLookAt::setTargetModelObject(KxObject* object) {
    // A data file can name any object: only a model carries joints to aim at.
    setTargetModel(kxCast<uModel>(object));
}

void uCnsLookAt::move() {
    if (uModel* target = getTargetModel()) {
        const u32 state = target->getBeFlag();
        if (state != cUnit::BE_NEW && state != cUnit::BE_ALIVE) setTargetModel(nullptr);
    }
    uConstraint::move();
}

void uCnsLookAt::addPosition(const KxVector3& offset, const KxVector3&) {
    if (getTargetModel() == nullptr) mTargetPos = mTargetPos + offset;
}

uModel::Joint* uCnsLookAt::getDependJoint(u32) {
    uModel* target = getTargetModel();
    return target != nullptr ? target->findJoint(mTargetJointNo) : nullptr;
}

void uCnsLookAt::applyResource(cResource* resource) {
    const rCnsLookAt::Data& data = static_cast<rCnsLookAt*>(resource)->mData;
    setDir(data.dir);
    setUp(data.up);
    setJointNo(data.jointNo);
    mTargetJointNo = data.targetJointNo;
    mTargetPos = {data.targetPos.x, data.targetPos.y, data.targetPos.z, 0.0f};
}

void uCnsLookAt::setup(uModel* model, cResource* resource, uModel* targetModel) {
    uConstraint::setModel(model);
    setTargetModel(targetModel);
    setResourceParams(resource);
}

const KxMatrix44* uCnsLookAt::targetFrameOf(uModel* target, u32 jointNo) {
    if (target == nullptr) return nullptr;
    if (uModel::Joint* joint = target->findJoint(jointNo & 0xFF)) return &joint->mWorldMatrix;
    return target->getJointMatrix(-1);
}

KxVector3 uCnsLookAt::worldOfTarget(uModel* target, u32 jointNo, const KxVector3& local) {
    const KxMatrix44* frame = targetFrameOf(target, jointNo);
    return frame != nullptr ? kxTransformPoint(local, *frame) : KxVector3{local.x, local.y, local.z, 0.0f};
}

KxVector3 uCnsLookAt::targetOfWorld(uModel* target, u32 jointNo, const KxVector3& world) {
    const KxMatrix44* frame = targetFrameOf(target, jointNo);
    if (frame == nullptr) return {world.x, world.y, world.z, 0.0f};
    const KxVector3 d = world - lookAtRow(*frame, 3);
    return {d.dot(lookAtRow(*frame, 0)), d.dot(lookAtRow(*frame, 1)), d.dot(lookAtRow(*frame, 2)), 0.0f};
}

KxVector3 uCnsLookAt::getTargetWorldPos() { return worldOfTarget(getTargetModel(), mTargetJointNo, mTargetPos); }

void uCnsLookAt::setTargetWorldPos(const KxVector3& world) {
    mTargetPos = targetOfWorld(getTargetModel(), mTargetJointNo, world);
}

KxVector3 uCnsLookAt::worldTargetOfUpdate() {
    const KxVector3 p{mTargetPos.x, mTargetPos.y, mTargetPos.z, 0.0f};
    uModel* target = getTargetModel();
    if (target == nullptr) return p;
    uModel::Joint* joint = mTargetJointNo != NO_TARGET_JOINT ? target->findJoint(mTargetJointNo) : nullptr;
    if (joint == nullptr) {
        // The model's position is the reference; its rotation is not applied.
        return lookAtRow(*target->getJointMatrix(-1), 3) + p;
    }
    const KxMatrix44& m = joint->mWorldMatrix;
    const f32 w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3];
    const f32 factor = w != 0.0f ? 1.0f / w : 0.0f;
    return kxTransformPoint(p, m) * factor;
}

void uCnsLookAt::updateJoint(uModel::Joint* joint, uModel*) {
    if (!mEnable || joint == nullptr) return;
    mWorldTarget = worldTargetOfUpdate();
    const KxMatrix44& world = joint->mWorldMatrix;
    const u32 upRow = (mAxisFlags >> 8) & 0xF;
    if (upRow > 2) return;
    KxVector3 up = lookAtRow(world, upRow);
    if ((mAxisFlags & 0x8) != 0) up = -up;
    const KxVector3 position = lookAtRow(world, 3);
    const KxVector3 aim = (mAxisFlags & 0x80) != 0 ? position - mWorldTarget : mWorldTarget - position;
    const KxVector3 side = aim.cross(up);
    if (!(side.dot(side) >= PARALLEL_LIMIT)) return;
    // Aim and up on one axis build no frame: the joint stays as animated
    // rather than having its rows rescaled by their own lengths.
    const AxisBuilder builder = builderOf((mAxisFlags >> 4) & 7, mAxisFlags & 7);
    if (builder == nullptr) return;
    KxMatrix44 frame = world;
    const KxVector4 translation{world.m[3][0], world.m[3][1], world.m[3][2], world.m[3][3]};
    builder(&frame, aim, up, translation);
    for (int r = 0; r < 3; ++r) {
        const f32 length = std::sqrt(kxRowLengthSq(world, r));
        for (int c = 0; c < 4; ++c) frame.m[r][c] *= length;
    }
    applyBlend(joint->mWorldMatrix, frame, mBlendWeight, BlendUse::EXACT_ONE_COPIES);
}
