// nQK::uAppModel::cRotConstraint: a joint takes another joint's rotation,
// scaled and clamped per axis, or turns towards the camera about Y.
#include <cmath>

#include "core/property/KxPropertyList.h"
#include "game/camera/sAppCamera.h"
#include "game/setqk/model/RotConstraintMath.h"
#include "game/setqk/model/uAppModel.h"
#include "render/camera/uCamera.h"

namespace nQK {

namespace {

constexpr u32 kBillboardViewBits = 5;
constexpr s32 kJointNoMax = 254;

// The Japanese property names, as Shift-JIS bytes.
constexpr const char kRotRatio[] = "\x89\xF1\x93\x5D\x94\xE4\x97\xA6";  // 回転比率
constexpr const char kRotOrder[] = "\x89\xF1\x93\x5D\x8F\x87\x8F\x98";  // 回転順序
constexpr const char kBillboard[] = "\x83\x72\x83\x8B\x83\x7B\x81\x5B\x83\x68";  // ビルボード
// X軸回転上限, X軸回転下限 and the Y and Z twins.
constexpr const char kUpperLimit[3][12] = {"\x58\x8E\xB2\x89\xF1\x93\x5D\x8F\xE3\x8C\xC0",
                                           "\x59\x8E\xB2\x89\xF1\x93\x5D\x8F\xE3\x8C\xC0",
                                           "\x5A\x8E\xB2\x89\xF1\x93\x5D\x8F\xE3\x8C\xC0"};
constexpr const char kLowerLimit[3][12] = {"\x58\x8E\xB2\x89\xF1\x93\x5D\x89\xBA\x8C\xC0",
                                           "\x59\x8E\xB2\x89\xF1\x93\x5D\x89\xBA\x8C\xC0",
                                           "\x5A\x8E\xB2\x89\xF1\x93\x5D\x89\xBA\x8C\xC0"};

f32 columnLength(const KxMatrix44& m, int column) {
    return std::sqrt(m.m[0][column] * m.m[0][column] + m.m[1][column] * m.m[1][column] +
                     m.m[2][column] * m.m[2][column]);
}

}  // namespace

void uAppModel::cRotConstraint::buildPropertyList(KxPropertyList& list) {
    uActorModel::Constraint::buildPropertyList(list);
    list.add(KxProperty::field(this, kRotRatio, KX_PROP_TYPE_VECTOR3, &mRotRatio));
    for (u32 axis = 0; axis < 3; ++axis) {
        list.add(KxProperty::field(this, kUpperLimit[axis], KX_PROP_TYPE_F32, &mUpperLimit[axis]));
        list.add(KxProperty::field(this, kLowerLimit[axis], KX_PROP_TYPE_F32, &mLowerLimit[axis]));
    }
    list.add(KxProperty::field(this, kRotOrder, KX_PROP_TYPE_S32, &mOrder));
    list.add(KxProperty::field(this, kBillboard, KX_PROP_TYPE_BOOL, &mBillboard));
}

void uAppModel::cRotConstraint::copyFrom(const cRotConstraint& other) {
    mParentJntNo = other.mParentJntNo;
    setJntNo(other.mJntNo);
    mOrderGiven = other.mOrderGiven;
    mOrder = other.mOrder;
    mBillboard = other.mBillboard;
    mRotRatio = other.mRotRatio;
    for (u32 axis = 0; axis < 3; ++axis) {
        mUpperLimit[axis] = other.mUpperLimit[axis];
        mLowerLimit[axis] = other.mLowerLimit[axis];
    }
}

void uAppModel::cRotConstraint::turnToCamera(uModel::Joint* joint, const uModel* model) const {
    const u32 views = model->getDrawView();
    u32 viewport = 0;
    while (viewport < kBillboardViewBits && (views >> viewport & 1u) == 0) ++viewport;
    const sAppCamera* cameras = sAppCamera::getInstance();
    uCamera* camera = viewport < kBillboardViewBits && cameras != nullptr ? cameras->getViewportCamera(viewport) : nullptr;
    if (camera == nullptr) return;
    const KxMatrix44 view = camera->getViewMatrix();
    KxMatrix44 orientation;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) orientation.m[r][c] = view.m[c][r];
    }
    orientation.m[3][3] = 1.0f;
    const f32 yaw = orientation.toEulerXZY().y;
    KxMatrix44& world = joint->mWorldMatrix;
    const f32 c0 = columnLength(world, 0), c1 = columnLength(world, 1), c2 = columnLength(world, 2);
    const f32 s = std::sin(yaw), c = std::cos(yaw);
    const f32 t[3] = {world.m[3][0], world.m[3][1], world.m[3][2]};
    world = KxMatrix44{};
    world.m[0][0] = c0 * c;
    world.m[0][2] = -c2 * s;
    world.m[1][1] = c1;
    world.m[2][0] = c0 * s;
    world.m[2][2] = c2 * c;
    world.m[3][0] = t[0];
    world.m[3][1] = t[1];
    world.m[3][2] = t[2];
    world.m[3][3] = 1.0f;
}

void uAppModel::cRotConstraint::updateJoint(uModel::Joint* joint, uModel* model) {
    if (joint == nullptr || model == nullptr || !model->isKindOf(&uAppModel::DTI)) return;
    if (!static_cast<const uAppModel*>(model)->mUseConstraint) return;
    // A root joint's parent is the model itself, as for the model's own joints.
    const uModel::Joint* parent = joint->getParent();
    const KxMatrix44 parentMatrix = parent != nullptr ? parent->mWorldMatrix : model->worldMatrix();
    if (mBillboard) turnToCamera(joint, model);
    const uModel::Joint* source = mParentJntNo <= u32(kJointNoMax) ? model->findJoint(mParentJntNo) : nullptr;
    if (source == nullptr) return;
    const KxMatrix44 rotation = uCoord::rotationOf(source->mQuat);
    const s32 order = mOrder >= 0 ? mOrder : s32(model->mOrder);
    KxMatrix44 local =
        nRotConstraint::constrainedRotation(rotation, order, model->mOrder, mRotRatio, mUpperLimit, mLowerLimit);
    const f32 scale[3] = {joint->mScale.x, joint->mScale.y, joint->mScale.z};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) local.m[r][c] *= scale[r];
    }
    local.m[3][0] = joint->mTrans.x;
    local.m[3][1] = joint->mTrans.y;
    local.m[3][2] = joint->mTrans.z;
    local.m[3][3] = 1.0f;
    joint->mWorldMatrix = local * parentMatrix;
}

}  // namespace nQK
