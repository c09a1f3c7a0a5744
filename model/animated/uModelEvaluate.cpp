// The animated model's frame (the motion update, the local matrix with the
// cross-fades, the world matrices): joint world matrices in calculation order with
// their constraints, the dependency depths behind that order, the bounds
// from the joints, the pose reset and local poses back from world matrices.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "model/animated/uModel.h"
#include "model/resource/rModel.h"

namespace {

constexpr u32 UNKNOWN_DEPTH = 0xFFFFFFFFu;
// Rows shorter than this are not normalised (2^-23).
constexpr f32 MIN_ROW_LENGTH = 1.0f / 8388608.0f;

// The rotation rows of a quaternion as stored (not normalised).
void rotationRows(const KxQuaternion& q, f32 rows[3][3]) {
    const f32 x = q.x, y = q.y, z = q.z, w = q.w;
    rows[0][0] = 1.0f - 2.0f * (y * y + z * z);
    rows[0][1] = 2.0f * (x * y + w * z);
    rows[0][2] = 2.0f * (x * z - w * y);
    rows[1][0] = 2.0f * (x * y - w * z);
    rows[1][1] = 1.0f - 2.0f * (x * x + z * z);
    rows[1][2] = 2.0f * (y * z + w * x);
    rows[2][0] = 2.0f * (x * z + w * y);
    rows[2][1] = 2.0f * (y * z - w * x);
    rows[2][2] = 1.0f - 2.0f * (x * x + y * y);
}

// The local matrix: rotation rows scaled by `axisScale`, translation row `trans`.
KxMatrix44 localMatrix(const KxQuaternion& q, const f32 axisScale[3], const f32 trans[3]) {
    f32 rows[3][3];
    rotationRows(q, rows);
    KxMatrix44 local;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) local.m[r][c] = axisScale[r] * rows[r][c];
        local.m[r][3] = 0.0f;
        local.m[3][r] = trans[r];
    }
    local.m[3][3] = 1.0f;
    return local;
}

f32 rowLength(const KxMatrix44& m, int row) {
    const f32* v = m.m[row];
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
}

// A length usable as a divisor: a vanishing one counts as 1.
f32 divisorOf(f32 length) { return length > MIN_ROW_LENGTH ? length : 1.0f; }

void evaluatePlain(uModel* model, uModel::Joint* joint, const f32 scale[3]) {
    const f32 trans[3] = {joint->mTrans.x, joint->mTrans.y, joint->mTrans.z};
    joint->mWorldMatrix = localMatrix(joint->mQuat, scale, trans) * model->getParentMatrix(*joint);
}

// Modes C and D: the parent's axes normalised, the translation following the
// parent's axis lengths; `axisScale` gets those lengths and picks the axes' scale.
template <class AxisScale>
void evaluateAgainstNormalisedParent(uModel* model, uModel::Joint* joint, AxisScale axisScale) {
    const uModel::Joint* parent = joint->getParent();
    if (parent == nullptr) {
        uModel::evaluateJointMatrix(model, joint);
        return;
    }
    KxMatrix44 normalised = parent->mWorldMatrix;
    f32 lengths[3];
    for (int r = 0; r < 3; ++r) {
        lengths[r] = rowLength(parent->mWorldMatrix, r);
        if (lengths[r] > MIN_ROW_LENGTH) {
            for (int c = 0; c < 4; ++c) normalised.m[r][c] /= lengths[r];
        }
    }
    const f32 trans[3] = {joint->mTrans.x * lengths[0], joint->mTrans.y * lengths[1], joint->mTrans.z * lengths[2]};
    f32 scale[3];
    axisScale(lengths, scale);
    joint->mWorldMatrix = localMatrix(joint->mQuat, scale, trans) * normalised;
}

}  // namespace

// ---- The frame ----

void uModel::move() {
    const KxMatrix44 before = worldMatrix();
    updateViewDraw();
    updateJointAttributeTexture();
    updateMotion();
    updateLocalMatrix();
    updateWorldMatrix();
    keepPreviousWorld(before);
}

void uModel::updateLocalMatrix() {
    uCoord::updateLocalMatrix();
    if (mHasAdjustJoint) adjustJoints();
    applyBlendSources();
}

void uModel::updateWorldMatrixWithFlags(u32 flags) {
    // The base's update writes the resource's bounds; a constraint-path pass
    // keeps the joints' bounds of the last full update instead.
    const bool keepBounds = (flags & (UPDATE_CONSTRAINT_PATHS | UPDATE_NO_BOUNDS)) != 0;
    const KxVector4 sphere = mWorldSphere;
    const KxMatrix44 obb = mWorldObb;
    const KxVector3 obbHalf = mWorldObbHalf;
    const KxVector4 receiver = mLightReceiver;
    uBaseModel::updateWorldMatrix();
    if (keepBounds) {
        mWorldSphere = sphere;
        mWorldObb = obb;
        mWorldObbHalf = obbHalf;
        mLightReceiver = receiver;
    }
    if ((flags & UPDATE_UNIT_ONLY) != 0) return;
    updateJoints(mpCalcOrder, mJointNum, flags);
    if (getModel() != nullptr) mModelStatus |= STATUS_JOINTS_EVALUATED;
    if (!keepBounds) updateBounds();
}

void uModel::updateJoints(const u8* order, u32 count, u32 flags) {
    const bool runConstraints = (flags & UPDATE_NO_CONSTRAINTS) == 0 && (mMotionCalcFlag & CALC_CONSTRAINTS) != 0;
    const bool pathOnly = (flags & UPDATE_CONSTRAINT_PATHS) != 0;
    if (mJointDependencyRequest) updateJointDependencies();
    if (order == nullptr) return;

    void (*evaluate)(uModel*, Joint*) = &evaluateJointMatrix;
    if ((mMotionCalcFlag & CALC_NO_MATRICES) != 0) {
        evaluate = nullptr;
    } else if ((mMotionCalcFlag & CALC_NO_SCALE) != 0) {
        evaluate = &evaluateJointMatrixNoScale;
    } else if ((mMotionCalcFlag & CALC_SCALE_TRACKS) != 0) {
        markBoundsScaled();
        if ((mMotionCalcFlag & CALC_PLAIN) != 0) {
            evaluate = &evaluateJointMatrix;
        } else if ((mMotionCalcFlag & CALC_UNIT_SCALE) != 0) {
            evaluate = &evaluateJointMatrixModelScale;
        } else {
            evaluate = &evaluateJointMatrixParentScale;
        }
    }

    for (u32 k = 0; k < count; ++k) {
        Joint* joint = getJoint(order[k]);
        if (joint == nullptr || (joint->mAttr & Joint::ATTR_NOT_EVALUATED) != 0) continue;
        if (pathOnly && !joint->hasMark(Joint::MARK_CONSTRAINT_PATH)) continue;
        Constraint* constraint = runConstraints ? joint->mpConstraint : nullptr;
        const bool replaced = constraint != nullptr && constraint->replacesWorld(joint, this);
        if (evaluate != nullptr && !replaced) evaluate(this, joint);
        if (constraint != nullptr) constraint->apply(joint, this);
    }
}

// ---- Evaluation modes ----

void uModel::evaluateJointMatrix(uModel* model, Joint* joint) {
    const f32 scale[3] = {joint->mScale.x, joint->mScale.y, joint->mScale.z};
    evaluatePlain(model, joint, scale);
}

void uModel::evaluateJointMatrixNoScale(uModel* model, Joint* joint) {
    const f32 scale[3] = {1.0f, 1.0f, 1.0f};
    evaluatePlain(model, joint, scale);
}

void uModel::evaluateJointMatrixModelScale(uModel* model, Joint* joint) {
    evaluateAgainstNormalisedParent(model, joint, [model, joint](const f32*, f32 scale[3]) {
        scale[0] = joint->mScale.x * model->mScale.x;
        scale[1] = joint->mScale.y * model->mScale.y;
        scale[2] = joint->mScale.z * model->mScale.z;
    });
}

void uModel::evaluateJointMatrixParentScale(uModel* model, Joint* joint) {
    evaluateAgainstNormalisedParent(model, joint, [joint](const f32* lengths, f32 scale[3]) {
        scale[0] = joint->mScale.x * lengths[0];
        scale[1] = joint->mScale.y * lengths[1];
        scale[2] = joint->mScale.z * lengths[2];
    });
}

// ---- Dependency depths ----

void uModel::updateJointDependencies() {
    for (u32 i = 0; i < mJointNum; ++i) {
        mJoint[i].setMark(Joint::MARK_CONSTRAINT_PATH | Joint::MARK_VISITING, false);
        mJoint[i].mDepth = UNKNOWN_DEPTH;
    }
    for (u32 i = 0; i < mJointNum; ++i) computeJointDepth(&mJoint[i]);
    buildCalcOrder();
    mJointDependencyRequest = false;
}

void uModel::computeJointDepth(Joint* joint) {
    // A joint already on the walk (reached again through its children's
    // constraints) is left for the outer call, which bounds the recursion.
    if (joint->mDepth != UNKNOWN_DEPTH || joint->hasMark(Joint::MARK_VISITING)) return;
    joint->setMark(Joint::MARK_VISITING, true);
    u32 depth = 0;
    if (Joint* parent = joint->getParent()) {
        computeJointDepth(parent);
        // A parent still unknown here lies on a dependency cycle: counted as a root.
        u32 d = parent->mDepth != UNKNOWN_DEPTH ? parent->mDepth : 0;
        if (Constraint* constraint = joint->mpConstraint) {
            markConstraintPath(joint);
            d = std::max(d, dependencyDepth(constraint, constraint->isChain()));
        }
        depth = d + 1;
    }
    joint->mDepth = depth;
    joint->setMark(Joint::MARK_VISITING, false);
}

u32 uModel::getConstraintDepth(Constraint* constraint) { return dependencyDepth(constraint, false); }

u32 uModel::dependencyDepth(Constraint* constraint, bool wholeChain) {
    if (constraint == nullptr) return 0;
    u32 result = 0;
    const u32 count = wholeChain ? constraint->getChainDependencyNum() : constraint->getDependencyNum();
    for (u32 i = 0; i < count; ++i) {
        Joint* dependency = wholeChain ? constraint->getChainDependency(i) : constraint->getDependency(i);
        if (dependency == nullptr || dependency->hasMark(Joint::MARK_VISITING) || dependency->mpOwner != this) continue;
        markConstraintPath(dependency);
        computeJointDepth(dependency);
        if (dependency->mDepth != UNKNOWN_DEPTH) result = std::max(result, dependency->mDepth);
    }
    return result;
}

void uModel::markConstraintPath(Joint* joint) {
    if (joint == nullptr || joint->mpOwner != this) return;
    u32 steps = 0;
    for (Joint* at = joint; at != nullptr && steps <= mJointNum; at = at->getParent(), ++steps) {
        at->setMark(Joint::MARK_CONSTRAINT_PATH, true);
    }
}

// ---- Bounds ----

void uModel::updateBounds() {
    const rModel* model = getModel();
    if (model == nullptr) return;
    if (mJointNum == 0 || model->mpJointInfo == nullptr) {
        uBaseModel::updateBounds();
        return;
    }
    const bool scaled = (getFlagB() & FLAG_B_SCALED) != 0;
    f32 lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    f32 hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    auto grow = [&](const f32* p, f32 radius) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a] - radius);
            hi[a] = std::max(hi[a], p[a] + radius);
        }
    };
    auto radiusOf = [&](u32 i) {
        const f32 r = model->mpJointInfo[i].mRadius;
        if (!scaled) return r;
        const KxMatrix44& w = mJoint[i].mWorldMatrix;
        return r * std::max({rowLength(w, 0), rowLength(w, 1), rowLength(w, 2)});
    };
    for (u32 i = 0; i < mJointNum; ++i) {
        const f32 radius = radiusOf(i);
        grow(mJoint[i].mWorldMatrix.m[3], radius);
        const Joint* parent = mJoint[i].getParent();
        if (!scaled && parent != nullptr) grow(parent->mWorldMatrix.m[3], radius);
    }
    const f32 c[3] = {(lo[0] + hi[0]) * 0.5f, (lo[1] + hi[1]) * 0.5f, (lo[2] + hi[2]) * 0.5f};
    f32 sphereRadius = 0.0f;
    for (u32 i = 0; i < mJointNum; ++i) {
        const f32* p = mJoint[i].mWorldMatrix.m[3];
        const f32 dx = p[0] - c[0], dy = p[1] - c[1], dz = p[2] - c[2];
        sphereRadius = std::max(sphereRadius, std::sqrt(dx * dx + dy * dy + dz * dz) + radiusOf(i));
    }
    mWorldSphere = KxVector4{c[0], c[1], c[2], sphereRadius};
    mWorldObb = KxMatrix44::identity();
    for (int a = 0; a < 3; ++a) mWorldObb.m[3][a] = c[a];
    mWorldObbHalf = KxVector3{(hi[0] - lo[0]) * 0.5f, (hi[1] - lo[1]) * 0.5f, (hi[2] - lo[2]) * 0.5f, 0.0f};
    const f32* root = mJoint[0].mWorldMatrix.m[3];
    mLightReceiver.x = root[0];
    mLightReceiver.y = root[1];
    mLightReceiver.z = root[2];
}

// ---- Pose reset and local poses from world matrices ----

void uModel::resetJointPose() {
    const rModel* model = getModel();
    const bool identity = isIdentityPoseReset();
    for (u32 i = 0; i < mJointNum; ++i) {
        Joint& joint = mJoint[i];
        joint.mScale = KxVector3{1.0f, 1.0f, 1.0f, 0.0f};
        if (identity || model == nullptr || model->mpLocalMatrix == nullptr) {
            joint.mTrans = KxVector3{0.0f, 0.0f, 0.0f, 0.0f};
            joint.mQuat = KxQuaternion{0.0f, 0.0f, 0.0f, 1.0f};
        } else {
            joint.mTrans = KxVector3{joint.mOffset.x, joint.mOffset.y, joint.mOffset.z, 0.0f};
            joint.mQuat = Joint::quaternionOf(model->mpLocalMatrix[i]);
        }
    }
}

void uModel::updateLocalFromWorld() {
    for (u32 i = 0; i < mJointNum; ++i) mJoint[i].decomposeWorld(this, true);
}

void uModel::Joint::decomposeWorld(uModel* model, bool withScale) {
    const KxMatrix44& p = model->getParentMatrix(*this);
    const KxMatrix44& w = mWorldMatrix;
    f32 parentAxes[3][3], ownAxes[3][3], parentLength[3], ownLength[3];
    for (int r = 0; r < 3; ++r) {
        parentLength[r] = withScale ? divisorOf(rowLength(p, r)) : 1.0f;
        ownLength[r] = withScale ? divisorOf(rowLength(w, r)) : 1.0f;
        for (int c = 0; c < 3; ++c) {
            parentAxes[r][c] = p.m[r][c] / parentLength[r];
            ownAxes[r][c] = w.m[r][c] / ownLength[r];
        }
    }
    KxMatrix44 rotation = KxMatrix44::identity();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            rotation.m[r][c] = ownAxes[r][0] * parentAxes[c][0] + ownAxes[r][1] * parentAxes[c][1] +
                               ownAxes[r][2] * parentAxes[c][2];
        }
    }
    mQuat = quaternionOf(rotation);
    const f32 offset[3] = {w.m[3][0] - p.m[3][0], w.m[3][1] - p.m[3][1], w.m[3][2] - p.m[3][2]};
    f32 trans[3];
    for (int r = 0; r < 3; ++r) {
        const f32* n = parentAxes[r];
        trans[r] = (offset[0] * n[0] + offset[1] * n[1] + offset[2] * n[2]) / parentLength[r];
    }
    mTrans = KxVector3{trans[0], trans[1], trans[2], 0.0f};
    if (withScale) {
        // A zero-length own axis gives scale 0 (its length, not the divisor).
        mScale = KxVector3{rowLength(w, 0) / parentLength[0], rowLength(w, 1) / parentLength[1],
                           rowLength(w, 2) / parentLength[2], 0.0f};
    }
}
