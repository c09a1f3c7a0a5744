// The tiny chain's group kernels: Verlet integration of the free nodes, the
// attachment base of a frame without a step, the pose pass, the stretch and
// angle passes and the node rotations from the final positions.
#include <cmath>

#include "render/scene/SceneUnits.h"
#include "render/scene/sScene.h"
#include "app/unit/uCoord.h"
#include "physics/chain/nChainMath.h"
#include "physics/chain/uCnsTinyChain.h"
#include "physics/constraint/uCnsIKMath.h"

using nChain::EPSILON;
using nChain::position;
using nChain::setPosition;

namespace {

constexpr KxQuaternion TINY_CHAIN_IDENTITY{0.0f, 0.0f, 0.0f, 1.0f};

KxMatrix44 tinyChainLocal(const uModel::Joint& joint) {
    KxMatrix44 local;
    joint.getLocalMatrix(&local);
    return local;
}

// a * b as nCnsIK::product sums it, a's entries read one at a time: a matrix
// just written entry by entry and read back a row at once waits for the
// entries' stores to land.
KxMatrix44 tinyChainProductOfWritten(const KxMatrix44& a, const KxMatrix44& b) {
    using nCnsIK::splat;
    const nCnsIK::Lanes b0 = nCnsIK::lanesOf(b, 0), b1 = nCnsIK::lanesOf(b, 1), b2 = nCnsIK::lanesOf(b, 2),
                        b3 = nCnsIK::lanesOf(b, 3);
    KxMatrix44 out;
    for (u32 r = 0; r < 4; ++r)
        nCnsIK::storeLanes(out, r, splat(a.m[r][0]) * b0 + splat(a.m[r][1]) * b1 + splat(a.m[r][2]) * b2 +
                                       splat(a.m[r][3]) * b3);
    return out;
}

// The pair weights of a correction: each node's share is the other's mass.
void tinyChainMassShares(const uCnsTinyChain::cChainNode& a, const uCnsTinyChain::cChainNode& b, f32 scale, f32& wa,
                         f32& wb) {
    const f32 sum = a.mMass + b.mMass;
    if (sum == 0.0f) {
        wa = wb = scale * 0.5f;
        return;
    }
    const f32 share = scale / sum;
    wa = b.mMass * share;
    wb = a.mMass * share;
}

using nCnsIK::Lanes;

// A node position in lanes, w as stored.
Lanes tinyChainPos(const uCnsTinyChain::cChainNode& node) { return nCnsIK::lanesOf(node.mMat, 3); }
// The x, y, z lanes summed as KxVector3::dot sums their products.
f32 tinyChainSum3(const Lanes& p) { return p[0] + p[1] + p[2]; }
// The fourth lane replaced by masks: two logic operations, not shuffles.
Lanes tinyChainWithW(const Lanes& v, f32 w) {
    using Bits = s32 __attribute__((vector_size(16)));
    return Lanes(((Bits)v & Bits{-1, -1, -1, 0}) | (Bits)Lanes{0.0f, 0.0f, 0.0f, w});
}
// A KxVector3 in lanes and back (w 0, as its operations write it).
Lanes tinyChainLanes(const KxVector3& v) {
    Lanes out;
    std::memcpy(&out, &v, sizeof out);
    return out;
}
KxVector3 tinyChainVector(const Lanes& v) { return {v[0], v[1], v[2], 0.0f}; }
void tinyChainStore(KxVector3& out, const Lanes& v) {
    const Lanes stored = tinyChainWithW(v, 0.0f);
    std::memcpy(static_cast<void*>(&out), &stored, sizeof stored);
}

// The node's position moved by v (w 1, as setPosition writes it).
void tinyChainMove(uCnsTinyChain::cChainNode& node, const Lanes& v) {
    nCnsIK::storeLanes(node.mMat, 3, tinyChainWithW(tinyChainPos(node) + v, 1.0f));
}

// The rest direction of `a` in the frame's rotation rows, as the rotation
// from it to the segment `d` of squared length above EPSILON.
KxQuaternion tinyChainBend(const KxVector3& rest, const KxVector3& d) {
    return nChain::shortestArc(rest, d * (1.0f / std::sqrt(d.dot(d))));
}

}  // namespace

// ---- The attachment base ----

const uModel::Joint* uCnsTinyChain::cChainGroup::baseJoint(const cChainNode& root, bool& jointBase) const {
    jointBase = true;
    if (root.mAttach == 3) return mpUnit->findModelJoint(root.mRefJntNo);
    jointBase = (mpUnit->mAttr & ATTR_JOINT_WORLD) != 0;
    return mpUnit->findModelJoint(root.mJointNo);
}

KxMatrix44 uCnsTinyChain::cChainGroup::localBase(const uModel::Joint& joint, const uModel& model) const {
    // The identity at the joint's translation (row 0 negated to mirror), its
    // rows made in lanes rather than written out and read back.
    const f32 one = (mGroupAttr & FORCE_MIRROR_X) != 0 ? -1.0f : 1.0f;
    const f32 zero = (mGroupAttr & FORCE_MIRROR_X) != 0 ? -0.0f : 0.0f;
    const Lanes translation{joint.mTrans.x, joint.mTrans.y, joint.mTrans.z, 1.0f};
    return nCnsIK::productOfRows(Lanes{one, zero, zero, zero}, Lanes{0.0f, 1.0f, 0.0f, 0.0f},
                                 Lanes{0.0f, 0.0f, 1.0f, 0.0f}, translation, model.getParentMatrix(joint));
}

namespace {

// The rotation of the joint's parent (the model's for a root) at the joint's world position.
KxMatrix44 tinyChainJointBase(const uModel::Joint& joint, const uModel& model) {
    KxMatrix44 base = model.getParentMatrix(joint);
    for (int c = 0; c < 4; ++c) base.m[3][c] = joint.mWorldMatrix.m[3][c];
    return base;
}

}  // namespace

void uCnsTinyChain::cChainGroup::updateBase() {
    uModel* model = mpUnit != nullptr ? mpUnit->getModel() : nullptr;
    if (!mLinked || model == nullptr || mNodeNum == 0) return;
    const cChainNode& root = *getChainNode(0);
    mBaseMat = model->worldMatrix();
    if (root.mAttach == 1 || root.mAttach == 3) {
        bool jointBase = false;
        if (const uModel::Joint* joint = baseJoint(root, jointBase))
            mBaseMat = jointBase ? tinyChainJointBase(*joint, *model) : localBase(*joint, *model);
    } else if (root.mAttach == 2) {
        setPosition(mBaseMat, position(root.mMat));
    } else {
        mBaseOffset = {0.0f, 0.0f, 0.0f, 0.0f};
        return;
    }
    const KxVector3 offset = position(mBaseMat) - position(root.mMat);
    mBaseOffset = {offset.x, offset.y, offset.z, 0.0f};
}

// ---- Integration ----

KxVector3 uCnsTinyChain::cChainGroup::followTransParent(const KxVector3& p, bool& haveInverse,
                                                         KxMatrix44& inverse) const {
    const uCnsTinyChain& unit = *mpUnit;
    const f32 blend = unit.mTransParentBlend;
    if ((unit.mAttr & ATTR_TRANS_PARENT_FULL) == 0)
        return p + (position(unit.mTransParentMat) - position(unit.mPrevTransParentMat)) * blend;
    if (!haveInverse) {
        inverse = unit.mScaled != 0 ? nChain::inverse(unit.mPrevTransParentMat)
                                    : nCnsIK::rigidInverse(unit.mPrevTransParentMat);
        haveInverse = true;
    }
    return nChain::lerp(p, nChain::transformPoint(p, inverse * unit.mTransParentMat), blend);
}

uCnsTinyChain::cChainGroup::Lanes uCnsTinyChain::cChainGroup::windForce(const cChainNode& node, const Lanes& p, f32 wind,
                                                                         f32 s) const {
    const f32 scale = wind * node.mWindCoef * s * s;
    // In lanes straight from the unit: a vector returned by value and read
    // back whole would wait on its halves' stores.
    if ((mpUnit->mAttr & ATTR_SCENE_WIND) == 0) return tinyChainLanes(mpUnit->mLocalWind) * nCnsIK::splat(scale * 0.5f);
    return tinyChainLanes(addSceneWind(node, tinyChainVector(p), scale, mpUnit->mLocalWind * (scale * 0.5f)));
}

KxVector3 uCnsTinyChain::cChainGroup::addSceneWind(const cChainNode& node, const KxVector3& p, f32 scale,
                                                    KxVector3 force) const {
    sScene* scene = sScene::getInstance();
    if (scene == nullptr) return force;
    const KxVector3 r{node.mR, node.mR, node.mR, 0.0f};
    const sScene::Box box{p - r, p + r};
    cSceneWind* winds[sScene::MAX_WINDS] = {};
    const u32 found = scene->gatherWinds(sScene::MAX_WINDS, box, winds, ~0u, ~0u);
    for (u32 w = 0; w < found; ++w) force = force + winds[w]->getWindAt(p) * scale;
    return force;
}

// The sub-step's factors, the same for every node of the group.
struct uCnsTinyChain::cChainGroup::IntegrateStep {
    f32 s;
    Lanes gravity;
    Lanes damp;
    f32 implicitScale;
    bool implicit;
    f32 spring;
    bool springs;
    f32 wind;
    f32 limit;
    bool follow;
};

void uCnsTinyChain::cChainGroup::integrate() {
    if (!mLinked || mpUnit == nullptr || (mGroupAttr & FORCE_NO_INTEGRATE) != 0) return;
    const uCnsTinyChain& unit = *mpUnit;
    IntegrateStep step;
    const f32 s = step.s = unit.mSubStepTime;
    // A previous sub-step of 0 has no velocity to scale.
    const f32 ratio = unit.mPrevSubStepTime > 0.0f ? s / unit.mPrevSubStepTime : 1.0f;
    step.gravity = tinyChainLanes(mGravity) * nCnsIK::splat(s * s * unit.mGravityScaling);
    const f32 keep = (1.0f - unit.mGlobalDamping) * (1.0f - mDamping);
    step.implicit = (unit.mAttr & ATTR_IMPLICIT_DAMPING) != 0;
    const f32 k = step.implicit ? (s / unit.mStepTime) * (1.0f - keep) * 0.5f : 0.0f;
    step.implicitScale = std::fabs(1.0f + k) >= EPSILON ? 1.0f / (1.0f + k) : 1.0f;
    step.damp = nCnsIK::splat(step.implicit ? (1.0f - k) * ratio : ratio * keep);
    step.spring = unit.mSpringScaling * mSpringCoef;
    step.springs = (mGroupAttr & FORCE_SPRING) != 0 && step.spring != 0.0f;
    step.wind = unit.mWindScaling * mWindCoef;
    step.limit = s * mLimitForce;
    step.follow = (unit.mAttr & ATTR_TRANS_PARENT) != 0 && unit.mSubStepCount == 1;
    // The nodes without a call in the common case: no call's registers to keep.
    const bool sceneWind = step.wind != 0.0f && (unit.mAttr & ATTR_SCENE_WIND) != 0;
    if (step.springs || step.follow || sceneWind) {
        integrateNodes<true>(step);
    } else {
        integrateNodes<false>(step);
    }
}

template <bool Calls>
void uCnsTinyChain::cChainGroup::integrateNodes(const IntegrateStep& step) {
    const uCnsTinyChain& unit = *mpUnit;
    [[maybe_unused]] bool haveInverse = false;
    [[maybe_unused]] KxMatrix44 inverse;
    [[maybe_unused]] KxMatrix44 frame;
    if constexpr (Calls) frame = mBaseMat;
    Lanes carry{};
    for (u32 i = 0; i < mNodeNum; ++i) {
        cChainNode& node = nodeAt(i);
        const Lanes start = tinyChainPos(node);
        tinyChainStore(node.mStartPos, start);
        cChainNode& root = nodeAt(0);
        if (i == 1 && root.mAttach != 0) {
            // Only the root's previous position follows: its position is its joint's.
            Lanes before = tinyChainLanes(root.mPrevPos);
            if constexpr (Calls)
                if (step.follow) before = tinyChainLanes(followTransParent(root.mPrevPos, haveInverse, inverse));
            const Lanes rootPos = tinyChainPos(root);
            tinyChainStore(root.mPrevPos, rootPos);
            carry = (rootPos - before) * nCnsIK::splat(1.0f - unit.mGlobalTransForceCoef * mTransForceCoef);
        }
        if (node.mAttach != 0) continue;
        Lanes p = start;
        if constexpr (Calls) {
            if (step.follow) {
                p = tinyChainLanes(followTransParent(tinyChainVector(p), haveInverse, inverse));
                node.mPrevPos = followTransParent(node.mPrevPos, haveInverse, inverse);
            }
        }
        p = p + carry;
        const Lanes prev = tinyChainLanes(node.mPrevPos) + carry;
        Lanes force{};
        if constexpr (Calls)
            if (step.springs && i > 0)
                force = tinyChainLanes(springForce(node, i, tinyChainVector(p), step.spring, frame));
        if (step.wind != 0.0f) force = force + windForce(node, p, step.wind, step.s);
        const Lanes moved = p - prev;
        const Lanes velocity = step.implicit ? (moved * step.damp + step.gravity) * nCnsIK::splat(step.implicitScale)
                                             : moved * step.damp + step.gravity;
        tinyChainStore(node.mPrevPos, p);
        Lanes move = force + velocity;
        if ((mGroupAttr & FORCE_LIMIT) != 0) {
            const f32 squared = tinyChainSum3(move * move);
            if (squared != 0.0f && squared > step.limit * step.limit)
                move = move * nCnsIK::splat(step.limit / std::sqrt(squared));
        }
        nCnsIK::storeLanes(node.mMat, 3, tinyChainWithW(p + move, 1.0f));
    }
}

KxVector3 uCnsTinyChain::cChainGroup::springForce(const cChainNode& node, u32 index, const KxVector3& p, f32 spring,
                                                  KxMatrix44& frame) const {
    KxVector3 force{};
    if ((mGroupAttr & FORCE_SPRING_TO_POSE) != 0) {
        if ((node.mAttr & 0x1) == 0) force = (node.mRefPos - p) * spring;
    } else if (const uModel::Joint* joint = mpUnit->findModelJoint(node.mJointNo)) {
        if ((node.mAttr & 0x1) == 0) force = (nChain::transformPoint(joint->mTrans, frame) - p) * spring;
        frame = tinyChainLocal(*joint) * getChainNode(index - 1)->mMat;
    }
    return force;
}

// ---- The pose pass ----

void uCnsTinyChain::cChainGroup::updateRefPose() {
    uModel* model = mpUnit != nullptr ? mpUnit->getModel() : nullptr;
    if (!mLinked || model == nullptr || mNodeNum == 0) return;
    mBaseOffset.w = 1.0f;
    const cChainNode& root = nodeAt(0);
    const bool jointWorld = (mpUnit->mAttr & ATTR_JOINT_WORLD) != 0;
    mBaseMat = model->worldMatrix();
    KxMatrix44 pose = mBaseMat;
    // The joint whose pose (its local matrix times its parent's) waits until a
    // node reads the rotation rows: the base's position row is made by the
    // same sums from the same row, so it stands for the pose's until then.
    const uModel::Joint* unposed = nullptr;
    if (root.mAttach != 0 && root.mAttach != 2) {
        bool jointBase = false;
        if (const uModel::Joint* joint = baseJoint(root, jointBase)) {
            if (jointBase) {
                mBaseMat = tinyChainJointBase(*joint, *model);
                pose = joint->mWorldMatrix;
            } else {
                mBaseMat = localBase(*joint, *model);
                pose = mBaseMat;
                unposed = joint;
            }
        }
    }
    const auto rotatedPose = [&]() -> const KxMatrix44& {
        if (unposed != nullptr) {
            pose = tinyChainProductOfWritten(tinyChainLocal(*unposed), model->getParentMatrix(*unposed));
            unposed = nullptr;
        }
        return pose;
    };
    nodeAt(0).mRefPos = position(pose);
    const bool trackAll = (mGroupAttr & (FORCE_SPRING | FORCE_SPRING_TO_POSE)) == (FORCE_SPRING | FORCE_SPRING_TO_POSE);
    for (u32 i = 0; i < mNodeNum; ++i) {
        cChainNode& node = nodeAt(i);
        node.mHitFlags = 0;
        if (i > 0 && (trackAll || node.mFollow != 0)) {
            // A node on a joint the model lacks has no pose: it and the walk keep theirs.
            if (const uModel::Joint* joint = mpUnit->findModelJoint(node.mJointNo)) {
                if (jointWorld) {
                    pose = joint->mWorldMatrix;
                    unposed = nullptr;
                } else {
                    pose = tinyChainProductOfWritten(tinyChainLocal(*joint), rotatedPose());
                }
                node.mRefPos = position(pose);
            }
        }
        if (node.mAttach == 1) {
            if (node.mRotMode != 0) {
                const KxMatrix44& rotated = rotatedPose();
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 4; ++c) node.mMat.m[r][c] = rotated.m[r][c];
            }
            for (int c = 0; c < 4; ++c) node.mMat.m[3][c] = pose.m[3][c];
        } else if (node.mAttach == 3) {
            if (const uModel::Joint* ref = mpUnit->findModelJoint(node.mRefJntNo))
                for (int c = 0; c < 4; ++c) node.mMat.m[3][c] = ref->mWorldMatrix.m[3][c];
        }
    }
}

// ---- Stretch ----

namespace {

// Two groups' walks a segment each in turn, to the longer one's end.
template <class Walk>
void tinyChainSideBySide(Walk& a, Walk& b) {
    while (!a.done() || !b.done()) {
        if (!a.done()) a.step();
        if (!b.done()) b.step();
    }
}

// The walk over two groups side by side.
template <class Walk>
void tinyChainPairWalk(uCnsTinyChain::cChainGroup& first, uCnsTinyChain::cChainGroup& second) {
    Walk a(first);
    Walk b(second);
    tinyChainSideBySide(a, b);
}

// One group's walk to its end.
template <class Walk>
void tinyChainWalk(uCnsTinyChain::cChainGroup& group) {
    Walk walk(group);
    while (!walk.done()) walk.step();
}

}  // namespace

// One group's stretch pass a segment at a time, as the angle walk.
struct uCnsTinyChain::cChainGroup::StretchWalk {
    cChainGroup& mGroup;
    u32 mNext = 1;
    bool mFromTip = false;

    explicit StretchWalk(cChainGroup& group)
        : mGroup(group), mFromTip((group.mGroupAttr & FORCE_STRETCH_FROM_TIP) != 0) {}
    bool done() const { return mNext >= mGroup.mNodeNum; }
    void step() {
        const u32 i = mNext++;
        const u32 k = mFromTip ? mGroup.mNodeNum - i : i;
        const u32 attr = mGroup.mGroupAttr;
        cChainNode& a = mGroup.nodeAt(k - 1);
        cChainNode& b = mGroup.nodeAt(k);
        const Lanes d = tinyChainPos(a) - tinyChainPos(b);
        const f32 rest = a.mRestLength * a.mRestLength;
        const f32 sum = tinyChainSum3(d * d) + rest;
        // A pair on one point with no rest length has nothing to correct.
        const f32 s = sum > 0.0f ? rest / sum - 0.5f : 0.0f;
        if ((attr & FORCE_SHORTEN_ONLY) != 0 && s >= 0.0f) return;
        const Lanes c = d * nCnsIK::splat(s * a.mElasticCoef);
        if (a.mAttach != 0) {
            if (b.mAttach == 0) tinyChainMove(b, c * -2.0f);
            return;
        }
        if (b.mAttach != 0) {
            tinyChainMove(a, c * 2.0f);
            return;
        }
        f32 wa = 0.0f;
        f32 wb = 0.0f;
        tinyChainMassShares(a, b, 2.0f, wa, wb);
        if ((attr & FORCE_PARENT_PRIORITY) != 0) {
            tinyChainMove(b, c * -2.0f);
        } else if ((attr & FORCE_FIXED_LENGTH) != 0) {
            if (mFromTip) return;
            tinyChainStore(a.mPrevPos, tinyChainLanes(a.mPrevPos) - c * wa);
            tinyChainMove(b, c * -2.0f);
            tinyChainStore(b.mPrevPos, tinyChainLanes(b.mPrevPos) - c * wa);
        } else {
            tinyChainMove(a, c * wa);
            tinyChainMove(b, c * -wb);
        }
    }
};

void uCnsTinyChain::cChainGroup::solveStretch() { tinyChainWalk<StretchWalk>(*this); }

void uCnsTinyChain::cChainGroup::solveStretchPair(cChainGroup& first, cChainGroup& second) {
    tinyChainPairWalk<StretchWalk>(first, second);
}

// ---- Angle limits ----

namespace {

// The position and the previous position moved, the latter by v times keep.
void tinyChainMoveByAngle(uCnsTinyChain::cChainNode& node, const Lanes& v, f32 keep) {
    tinyChainMove(node, v);
    tinyChainStore(node.mPrevPos, tinyChainLanes(node.mPrevPos) + v * nCnsIK::splat(keep));
}

}  // namespace

// One group's angle pass a segment at a time: two walks stepped in turn
// overlap the square roots and divisions each segment waits on. The frame's
// rows stay in lanes from segment to segment, never stored and read back.
struct uCnsTinyChain::cChainGroup::AngleWalk {
    cChainGroup& mGroup;
    Lanes mFrame[4];
    f32 mKeep = 0.0f;
    u32 mNext = 1;
    bool mNormalize = false;
    // Whether a cone axis row has a fourth entry, so reads the frame's
    // position row: a zero one adds nothing, and the row need not turn.
    bool mReadsPosition = false;

    explicit AngleWalk(cChainGroup& group) : mGroup(group) {
        KxMatrix44 frame = group.mBaseMat;
        if (group.mNodeNum < 2 || group.mpUnit == nullptr) {
            mNext = group.mNodeNum;
        } else {
            const uCnsTinyChain& unit = *group.mpUnit;
            mNormalize = (unit.mAttr & ATTR_JOINT_DISTANCE) != 0;
            if (mNormalize) {
                nChain::normalizeRows3(frame);
            } else if (unit.mNonUniformScale != 0 && unit.getModel() != nullptr) {
                const KxVector3 scale = unit.getModel()->mScale;
                const f32 axes[3] = {scale.x, scale.y, scale.z};
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 4; ++c) frame.m[r][c] *= 1.0f / (axes[r] + EPSILON);
            } else if (unit.mScaled != 0) {
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 4; ++c) frame.m[r][c] /= unit.mModelScale;
            }
            mKeep = 1.0f - unit.mReflectScaling * group.mReflectCoef;
            for (u32 i = 0; i + 1 < group.mNodeNum; ++i) {
                const cChainNode& node = group.nodeAt(i);
                if (node.mAngleMode != 0 && axisReadsPosition(node.mAngleAxis)) mReadsPosition = true;
            }
        }
        for (u32 r = 0; r < 4; ++r) mFrame[r] = nCnsIK::lanesOf(frame, r);
    }
    // One of the axis rows' fourth entries is not 0 (a NaN is not): their
    // bits without the signs, or'd, in place of three float compares.
    static bool axisReadsPosition(const KxMatrix44& axis) {
        u32 w[3];
        for (u32 r = 0; r < 3; ++r) std::memcpy(&w[r], &axis.m[r][3], sizeof w[r]);
        return ((w[0] | w[1] | w[2]) & 0x7FFFFFFFu) != 0;
    }
    bool done() const { return mNext >= mGroup.mNodeNum; }
    // The segment ending at node mNext; the frame turned on along it.
    [[gnu::always_inline]] void step() {
        const u32 i = mNext++;
        cChainNode& a = mGroup.nodeAt(i - 1);
        cChainNode& b = mGroup.nodeAt(i);
        if (mNormalize) normalizeFrame();
        if (a.mAngleMode != 0 && !limit(a, b)) return;
        if (i + 1 == mGroup.mNodeNum) return;
        const Lanes d = tinyChainPos(b) - tinyChainPos(a);
        const f32 squared = tinyChainSum3(d * d);
        nChain::ArcLanes turn{{0.0f, 0.0f, 0.0f, 1.0f}, 2.0f};
        if (squared > EPSILON) {
            const Lanes rest = mFrame[0] * nCnsIK::splat(a.mRestDir.x) + mFrame[1] * nCnsIK::splat(a.mRestDir.y) +
                               mFrame[2] * nCnsIK::splat(a.mRestDir.z);
            turn = nChain::arcAlongLanes(rest, d, std::sqrt(squared));
        }
        // No frame row's fourth lane reaches a stored lane: the sums and
        // products read x, y and z, and the moves' fourth lanes are masked.
        const nChain::ArcTurnLanes rotation = nChain::arcTurnLanes(turn);
        for (u32 r = 0; r < 3; ++r) mFrame[r] = nChain::turnedRowXYZ(rotation, mFrame[r]);
        if (mReadsPosition) mFrame[3] = nChain::turnedRowXYZ(rotation, mFrame[3]);
    }
    void normalizeFrame() {
        KxMatrix44 frame;
        for (u32 r = 0; r < 4; ++r) nCnsIK::storeLanes(frame, r, mFrame[r]);
        nChain::normalizeRows3(frame);
        for (u32 r = 0; r < 4; ++r) mFrame[r] = nCnsIK::lanesOf(frame, r);
    }
    // A cone axis row times the frame, summed in pairs.
    [[gnu::always_inline]] Lanes axisRow(const Lanes& e) const {
        using nCnsIK::lane;
        const Lanes front = lane<0>(e) * mFrame[0] + lane<1>(e) * mFrame[1];
        if (!mReadsPosition) return front + lane<2>(e) * mFrame[2];
        return front + (lane<2>(e) * mFrame[2] + lane<3>(e) * mFrame[3]);
    }
    // The segment a-b back inside a's cone; false for a segment too short to test.
    [[gnu::always_inline]] bool limit(cChainNode& a, cChainNode& b) {
        // Rows 0-2 of the limit frame, the axis rows times the frame (row 3 is not read).
        const Lanes l0 = axisRow(nCnsIK::lanesOf(a.mAngleAxis, 0));
        const Lanes l1 = axisRow(nCnsIK::lanesOf(a.mAngleAxis, 1));
        const Lanes l2 = axisRow(nCnsIK::lanesOf(a.mAngleAxis, 2));
        const Lanes d = tinyChainPos(b) - tinyChainPos(a);
        KxVector3 o{tinyChainSum3(d * l0), tinyChainSum3(d * l1), tinyChainSum3(d * l2), 0.0f};
        if (a.mAngleMode == 2) o.z = 0.0f;
        const f32 length = o.length();
        if (length <= EPSILON) return false;
        // The target offset is (along, m o.y, m o.z): o itself, or on the cone.
        f32 along = o.x;
        f32 m = 1.0f;
        const u32 attr = mGroup.mGroupAttr;
        // The cone test and the sides of the unit offset with the length
        // multiplied through: the side's root runs beside the length's, and
        // a single division remains, (y, z) / (|(y, z)| + EPSILON) on the unit
        // offset being (o.y, o.z) / (|(o.y, o.z)| + EPSILON * length).
        if (a.mAngleCos * length > o.x) {
            const f32 side = std::sqrt(o.y * o.y + o.z * o.z);
            const f32 r = (attr & FORCE_FIXED_LENGTH) != 0 ? a.mRestLength : length;
            m = a.mAngleSin * r / (side + EPSILON * length);
            along = a.mAngleCos * r;
        } else if (a.mAngleMode != 2) {
            return true;
        }
        // The sides' rows summed before the division lands, scaled by m once.
        const Lanes sides = l1 * nCnsIK::splat(o.y) + l2 * nCnsIK::splat(o.z);
        const Lanes delta = l0 * nCnsIK::splat(along) + sides * nCnsIK::splat(m) - d;
        if ((attr & FORCE_PARENT_PRIORITY) != 0 || a.mAttach != 0) {
            if (b.mAttach == 0) tinyChainMoveByAngle(b, delta, mKeep);
        } else if (b.mAttach != 0) {
            tinyChainMoveByAngle(a, -delta, mKeep);
        } else {
            f32 wa = 0.0f;
            f32 wb = 0.0f;
            tinyChainMassShares(a, b, 1.0f, wa, wb);
            tinyChainMoveByAngle(a, delta * nCnsIK::splat(-wa), mKeep);
            tinyChainMoveByAngle(b, delta * nCnsIK::splat(wb), mKeep);
        }
        a.mHitFlags |= 0x8;
        return true;
    }
};

void uCnsTinyChain::cChainGroup::solveAngle() { tinyChainWalk<AngleWalk>(*this); }

void uCnsTinyChain::cChainGroup::solveAnglePair(cChainGroup& first, cChainGroup& second) {
    tinyChainPairWalk<AngleWalk>(first, second);
}

// ---- Orientation ----

namespace {

// KxVector3::normalized in lanes (w not kept).
Lanes tinyChainNormalized(const Lanes& v) {
    const f32 length = std::sqrt(tinyChainSum3(v * v));
    return length >= KX_NORMALIZE_EPSILON ? v / nCnsIK::splat(length) : v;
}

}  // namespace

// The node rotations of a uniform scale a segment at a time, as the angle
// walk; the frame's rotation rows stay in lanes, written only to the nodes.
struct uCnsTinyChain::cChainGroup::OrientWalk {
    cChainGroup& mGroup;
    Lanes mFrame[3];
    u32 mNext = 1;
    bool mRescale = false;
    bool mNormalize = false;

    OrientWalk(cChainGroup& group, const KxMatrix44& frame) : mGroup(group) {
        mNormalize = (group.mpUnit->mAttr & ATTR_JOINT_DISTANCE) != 0;
        mRescale = group.mpUnit->mScaled != 0 || mNormalize;
        for (u32 r = 0; r < 3; ++r) mFrame[r] = nCnsIK::lanesOf(frame, r);
    }
    bool done() const { return mNext >= mGroup.mNodeNum; }
    void step() {
        const u32 i = mNext++;
        cChainNode& a = mGroup.nodeAt(i - 1);
        cChainNode& b = mGroup.nodeAt(i);
        const Lanes d = tinyChainPos(b) - tinyChainPos(a);
        const f32 length = std::sqrt(tinyChainSum3(d * d));
        b.mLength = length;
        // The frame turns by the unnormalised arc; the unit bend is stored beside it.
        nChain::ArcLanes arc{{0.0f, 0.0f, 0.0f, 1.0f}, 2.0f};
        if (length > EPSILON) {
            Lanes rest = mFrame[0] * nCnsIK::splat(a.mRestDir.x) + mFrame[1] * nCnsIK::splat(a.mRestDir.y) +
                         mFrame[2] * nCnsIK::splat(a.mRestDir.z);
            if (mRescale) rest = tinyChainNormalized(rest);
            if (mNormalize) {
                arc = nChain::arcAlongLanes(rest, tinyChainNormalized(d * nCnsIK::splat(1.0f / length)), 1.0f);
            } else {
                arc = nChain::arcAlongLanes(rest, d, length);
            }
        }
        const Lanes bend = nChain::unitArcLanes(arc);
        std::memcpy(static_cast<void*>(&a.mBendQuat), &bend, sizeof bend);
        const nChain::ArcTurnLanes rotation = nChain::arcTurnLanes(arc);
        for (u32 r = 0; r < 3; ++r) {
            mFrame[r] = nChain::turnedRow(rotation, mFrame[r]);
            nCnsIK::storeLanes(a.mMat, r, mFrame[r]);
        }
    }
};

void uCnsTinyChain::cChainGroup::orientUniform(const KxMatrix44& frame) {
    OrientWalk walk(*this, frame);
    while (!walk.done()) walk.step();
}

void uCnsTinyChain::cChainGroup::orientNonUniform(KxMatrix44& frame) {
    const KxVector3 model = mpUnit->getModel()->mScale;
    const f32 scale[3] = {model.x + EPSILON, model.y + EPSILON, model.z + EPSILON};
    nChain::normalizeRows3(frame);
    for (u32 i = 1; i < mNodeNum; ++i) {
        cChainNode& a = *getChainNode(i - 1);
        cChainNode& b = *getChainNode(i);
        const KxVector3 world = position(b.mMat) - position(a.mMat);
        const KxVector3 d{world.x / scale[0], world.y / scale[1], world.z / scale[2], 0.0f};
        b.mLength = d.length();
        a.mBendQuat = d.dot(d) > EPSILON ? tinyChainBend(nChain::rotate(a.mRestDir, frame), d) : TINY_CHAIN_IDENTITY;
        nChain::rotateRows(frame, a.mBendQuat, 3);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) a.mMat.m[r][c] = frame.m[r][c];
    }
    for (u32 i = 0; i + 1 < mNodeNum; ++i) {
        KxMatrix44& m = getChainNode(i)->mMat;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m.m[r][c] *= scale[c];
    }
}

bool uCnsTinyChain::cChainGroup::orientsUniform() const {
    return mLinked && mpUnit != nullptr && mpUnit->getModel() != nullptr &&
           !(mpUnit->mNonUniformScale != 0 && (mpUnit->mAttr & ATTR_UNSCALED_LENGTH) != 0);
}

void uCnsTinyChain::cChainGroup::updateOrientation() {
    if (!mLinked || mpUnit == nullptr || mpUnit->getModel() == nullptr) return;
    if (orientsUniform()) {
        orientUniform(mBaseMat);
    } else {
        KxMatrix44 frame = mBaseMat;
        orientNonUniform(frame);
    }
    keepLastRotation();
}

void uCnsTinyChain::cChainGroup::updateOrientationPair(cChainGroup& first, cChainGroup& second) {
    if (!first.orientsUniform() || !second.orientsUniform()) {
        first.updateOrientation();
        second.updateOrientation();
        return;
    }
    OrientWalk a(first, first.mBaseMat);
    OrientWalk b(second, second.mBaseMat);
    tinyChainSideBySide(a, b);
    first.keepLastRotation();
    second.keepLastRotation();
}

void uCnsTinyChain::cChainGroup::keepLastRotation() {
    if (mNodeNum < 2) return;
    cChainNode& last = *getChainNode(mNodeNum - 1);
    if (last.mRotMode != 0) return;
    const cChainNode& before = *getChainNode(mNodeNum - 2);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) last.mMat.m[r][c] = before.mMat.m[r][c];
    last.mBendQuat = TINY_CHAIN_IDENTITY;
}
