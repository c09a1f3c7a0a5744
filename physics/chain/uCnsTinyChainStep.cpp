// The tiny chain's frame: the step driver with its two pass schedules and
// wind oscillators, the warp, and the groups' write-back of their nodes into
// the model's joints.
#include <algorithm>
#include <cmath>
#include <new>

#include "app/main/sMain.h"
#include "app/unit/uCoord.h"
#include "core/math/KxSinTable.h"
#include "physics/chain/nChainMath.h"
#include "physics/chain/uCnsTinyChain.h"
#include "physics/constraint/uCnsIKMath.h"

using nChain::EPSILON;
using nChain::position;
using nChain::setPosition;

// ---- The step driver ----

f32 uCnsTinyChain::frameSeconds() {
    const sMain* main = sMain::getInstance();
    const f32 delta = main != nullptr ? main->mDeltaTime : 1.0f;
    const f32 fps = main != nullptr ? main->mFps : 60.0f;
    const f32 seconds = fps > 0.0f ? delta / fps : 0.0f;
    // A negative or undefined frame adds nothing.
    if (!(seconds > 0.0f)) return 0.0f;
    return seconds < FRAME_TIME_LIMIT ? seconds : FRAME_TIME_LIMIT;
}

void uCnsTinyChain::step(uModel::Joint*, uModel* model) {
    mStepped = 1;
    if (model == nullptr) model = getModel();
    if (model == nullptr) return;
    // A sub-step this short (or undefined) would never drain the accumulated time.
    const bool stepTimeValid = mStepTime > EPSILON && std::isfinite(mStepTime);
    f32 threshold = (mAttr & ATTR_STEP_AT_ONCE) != 0 ? 0.0f : mStepTime;
    if (stepTimeValid) {
        mTimeAccum += frameSeconds();
        if (mStabilizeNum != 0) {
            mStabilizeNum = std::min(mStabilizeNum, SUB_STEP_LIMIT);
            mTimeAccum = mStepTime;
            threshold = 0.0f;
        }
    }
    if (!stepTimeValid || !(mTimeAccum > threshold)) {
        if ((mAttr & ATTR_KEEP_BASE) == 0)
            for (u32 g = 0; g < mGroupNum; ++g) getChainGroup(g)->updateBase();
        return;
    }
    if (mWarpRequest != 0) {
        warpNodes(mModelMat, model->worldMatrix());
        mWarpRequest = 0;
    }
    prefetchNodes();
    for (u32 g = 0; g < mGroupNum; ++g) getChainGroup(g)->updateRefPose();
    if (uCoord* parent = getTransParent()) mTransParentMat = *parent->getWorldMatrix(-1);
    runPlacedSubSteps(threshold);
    for (u32 g = 0; g + 1 < mGroupNum; g += 2)
        cChainGroup::updateOrientationPair(*getChainGroup(g), *getChainGroup(g + 1));
    if (mGroupNum % 2 != 0) getChainGroup(mGroupNum - 1)->updateOrientation();
    if ((mAttr & ATTR_TRANS_PARENT) != 0) mPrevTransParentMat = mTransParentMat;
    mModelMat = model->worldMatrix();
}

void uCnsTinyChain::prefetchNodes() const {
    const auto prefetch = [](const void* object, u32 size) {
        const char* bytes = static_cast<const char*>(object);
        for (u32 at = 0; at < size; at += 64) __builtin_prefetch(bytes + at);
    };
    for (u32 g = 0; g < mGroupNum; ++g) {
        const cChainGroup& group = *getChainGroup(g);
        for (u32 i = 0; i < group.getNodeNum(); ++i) {
            prefetch(group.getChainNode(i), sizeof(cChainNode));
            // The model asks the node's child and writes through it once the
            // step is done: its lines arrive meanwhile.
            if (const cCnsChild* child = group.getChild(i)) prefetch(child, sizeof(cCnsChild));
        }
    }
}

void uCnsTinyChain::runSubSteps(f32 threshold) {
    const sMain* main = sMain::getInstance();
    // No pass changes a flag or link these read: the schedule's tests once a frame.
    const bool interleaved = (mAttr & ATTR_INTERLEAVED) != 0;
    const bool apart = !interleaved && groupsApart();
    const bool chainPairs = !interleaved && hasChainPairs();
    mSubStepCount = 0;
    do {
        mSubStepTime = std::min(mStepTime, mTimeAccum);
        ++mSubStepCount;
        if (mWindNum != 0) updateLocalWind(main != nullptr ? main->mFrameTimer : 0);
        for (u32 g = 0; g < mGroupNum; ++g) getChainGroup(g)->integrate();
        if (interleaved) {
            solveInterleaved();
        } else {
            solveSequential(apart, chainPairs);
        }
        mPrevSubStepTime = mSubStepTime;
        if (mStabilizeNum != 0) {
            if (--mStabilizeNum == 0) mTimeAccum = 0.0f;
        } else {
            threshold = mStepTime;
            mTimeAccum -= mSubStepTime;
            if (!(mTimeAccum > 0.0f)) mTimeAccum = 0.0f;
        }
        if (mSubStepCount >= SUB_STEP_LIMIT) {
            mTimeAccum = 0.0f;
            mStabilizeNum = 0;
        }
    } while (mTimeAccum > threshold);
}

// ---- Schedules ----

void uCnsTinyChain::solveSequential(bool apart, bool chainPairs) {
    if (apart) {
        solveLimitsSideBySide();
        for (u32 g = 0; g < mGroupNum; ++g)
            if (getChainGroup(g)->isLinked()) solveContacts(*getChainGroup(g));
    } else {
        for (u32 g = 0; g < mGroupNum; ++g) {
            cChainGroup& group = *getChainGroup(g);
            if (!group.isLinked()) continue;
            if ((mAttr & ATTR_NO_STRETCH) == 0)
                for (u32 n = 0; n < mSolveStrNum; ++n) group.solveStretch();
            if ((group.mGroupAttr & cChainGroup::FORCE_ANGLE) != 0)
                for (u32 n = 0; n < mSolveAngNum; ++n) group.solveAngle();
            solveContacts(group);
        }
    }
    if ((mAttr & ATTR_NO_COLLISION) != 0 || !chainPairs) return;
    for (u32 n = 0; n < mSolveChnColNum; ++n) solveChainPairs();
}

bool uCnsTinyChain::groupsApart() const {
    if ((mAttr & ATTR_NO_COLLISION) != 0) return true;
    for (u32 g = 0; g < mGroupNum; ++g) {
        const cChainGroup& group = *getChainGroup(g);
        if (group.isLinked() && (group.getAttrCollision() & cChainGroup::COLLIDE_COLLIDER) != 0) return false;
    }
    return true;
}

namespace {

using ChainGroup = uCnsTinyChain::cChainGroup;

// The pass `times` over on each group `takes` picks, two such groups at a
// time side by side, a last odd one alone.
template <class Takes>
void tinyChainPairs(const uCnsTinyChain& unit, Takes takes, u32 times, void (*pair)(ChainGroup&, ChainGroup&),
                    void (ChainGroup::*single)()) {
    ChainGroup* waiting = nullptr;
    for (u32 g = 0; g < unit.getGroupNum(); ++g) {
        ChainGroup& group = *unit.getChainGroup(g);
        if (!takes(group)) continue;
        if (waiting == nullptr) {
            waiting = &group;
            continue;
        }
        for (u32 n = 0; n < times; ++n) pair(*waiting, group);
        waiting = nullptr;
    }
    if (waiting != nullptr)
        for (u32 n = 0; n < times; ++n) (waiting->*single)();
}

}  // namespace

void uCnsTinyChain::solveLimitsSideBySide() {
    if ((mAttr & ATTR_NO_STRETCH) == 0)
        tinyChainPairs(*this, [](const cChainGroup& group) { return group.isLinked(); }, mSolveStrNum,
                       &cChainGroup::solveStretchPair, &cChainGroup::solveStretch);
    const auto angled = [](const cChainGroup& group) {
        return group.isLinked() && (group.mGroupAttr & cChainGroup::FORCE_ANGLE) != 0;
    };
    tinyChainPairs(*this, angled, mSolveAngNum, &cChainGroup::solveAnglePair, &cChainGroup::solveAngle);
}

void uCnsTinyChain::solveContacts(cChainGroup& group) {
    if ((mAttr & ATTR_NO_COLLISION) != 0) return;
    const u32 collide = group.getAttrCollision();
    if ((collide & cChainGroup::COLLIDE_SELF) != 0)
        for (u32 n = 0; n < mSolveSelColNum; ++n) group.solveSelfCollision();
    if ((collide & cChainGroup::COLLIDE_COLLIDER) != 0) group.solveColliderCollision();
    if ((collide & cChainGroup::COLLIDE_MODEL) != 0 && mpModelColRes != nullptr)
        for (u32 n = 0; n < mSolveMdlColNum; ++n) group.solveModelCollision();
    if ((collide & cChainGroup::COLLIDE_SCROLL) != 0)
        for (u32 n = 0; n < mSolveScrColNum; ++n) group.solveScrollCollision();
}

namespace {

bool tinyChainTakesPart(const uCnsTinyChain::cChainGroup& group) {
    return group.isLinked() && (group.getAttrCollision() & uCnsTinyChain::cChainGroup::COLLIDE_CHAIN) != 0;
}

}  // namespace

bool uCnsTinyChain::hasChainPairs() const {
    u32 taking = 0;
    for (u32 g = 0; g < mGroupNum; ++g)
        if (tinyChainTakesPart(*getChainGroup(g))) ++taking;
    return taking >= 2;
}

void uCnsTinyChain::solveChainPairs() {
    for (u32 a = 0; a < mGroupNum; ++a) {
        if (!tinyChainTakesPart(*getChainGroup(a))) continue;
        for (u32 b = a + 1; b < mGroupNum; ++b)
            if (tinyChainTakesPart(*getChainGroup(b))) getChainGroup(a)->solveChainCollision(*getChainGroup(b));
    }
}

void uCnsTinyChain::solveEachGroup(u32 collide, void (cChainGroup::*pass)()) {
    for (u32 g = 0; g < mGroupNum; ++g) {
        cChainGroup& group = *getChainGroup(g);
        if (group.isLinked() && (group.getAttrCollision() & collide) != 0) (group.*pass)();
    }
}

void uCnsTinyChain::computeSolveIntervals() {
    const u8 counts[SOLVE_PASS_NUM] = {mSolveStrNum,    mSolveAngNum,    mSolveMdlColNum,
                                       mSolveSelColNum, mSolveScrColNum, mSolveChnColNum};
    mSolveMaxNum = *std::max_element(counts, counts + SOLVE_PASS_NUM);
    for (u32 p = 0; p < SOLVE_PASS_NUM; ++p)
        mSolveInterval[p] = counts[p] != 0 ? 1.0f / (f32(counts[p]) / f32(mSolveMaxNum)) : 0.0f;
}

bool uCnsTinyChain::solveTick(f32 interval, f32& accum) {
    if (interval == 0.0f) return false;
    accum += 1.0f;
    if (accum < interval) return false;
    accum -= interval;
    return true;
}

void uCnsTinyChain::solveInterleaved() {
    computeSolveIntervals();
    f32 accum[SOLVE_PASS_NUM] = {};
    for (u32 it = 0; it < mSolveMaxNum; ++it) {
        if (solveTick(mSolveInterval[SOLVE_STRETCH], accum[SOLVE_STRETCH]))
            for (u32 g = 0; g < mGroupNum; ++g)
                if (getChainGroup(g)->isLinked()) getChainGroup(g)->solveStretch();
        if (solveTick(mSolveInterval[SOLVE_ANGLE], accum[SOLVE_ANGLE]))
            for (u32 g = 0; g < mGroupNum; ++g) {
                cChainGroup& group = *getChainGroup(g);
                if (group.isLinked() && (group.mGroupAttr & cChainGroup::FORCE_ANGLE) != 0) group.solveAngle();
            }
        if ((mAttr & ATTR_NO_COLLISION) != 0) continue;
        if (solveTick(mSolveInterval[SOLVE_SELF], accum[SOLVE_SELF]))
            solveEachGroup(cChainGroup::COLLIDE_SELF, &cChainGroup::solveSelfCollision);
        solveEachGroup(cChainGroup::COLLIDE_COLLIDER, &cChainGroup::solveColliderCollision);
        if (mpModelColRes != nullptr && solveTick(mSolveInterval[SOLVE_MODEL], accum[SOLVE_MODEL]))
            solveEachGroup(cChainGroup::COLLIDE_MODEL, &cChainGroup::solveModelCollision);
        if (solveTick(mSolveInterval[SOLVE_SCROLL], accum[SOLVE_SCROLL]))
            solveEachGroup(cChainGroup::COLLIDE_SCROLL, &cChainGroup::solveScrollCollision);
        if (solveTick(mSolveInterval[SOLVE_CHAIN], accum[SOLVE_CHAIN]))
            for (u32 n = 0; n < mSolveChnColNum; ++n) solveChainPairs();
    }
}

// ---- Wind and warp ----

void uCnsTinyChain::updateLocalWind(u32 frameTimer) {
    KxVector3 wind{};
    const u32 count = std::min(mWindNum, WIND_CAPACITY);
    for (u32 k = 0; k < count; ++k) {
        const u32 cycle = mWindCycle[k];
        if (cycle == 0) {
            wind = wind + mWindAmp[k];
            continue;
        }
        const u32 index = (((frameTimer % cycle) * 4096u) / cycle) & (KX_SIN_TABLE_SIZE - 1);
        wind = wind + mWindAmp[k] * kxSinTable[index];
    }
    mLocalWind = wind;
}

void uCnsTinyChain::warpNodes(const KxMatrix44& oldMat, const KxMatrix44& newMat) {
    const KxVector3 from = position(oldMat);
    const KxVector3 to = position(newMat);
    // Through the old rotation's transpose into the model frame, then out
    // through the new rotation.
    const auto warp = [&](const KxVector3& p) {
        const KxVector3 v = p - from;
        const KxVector3 local{v.dot(nChain::row(oldMat, 0)), v.dot(nChain::row(oldMat, 1)),
                              v.dot(nChain::row(oldMat, 2)), 0.0f};
        return nChain::rotate(local, newMat) + to;
    };
    for (u32 g = 0; g < mGroupNum; ++g) {
        cChainGroup& group = *getChainGroup(g);
        for (u32 i = 0; i < group.getNodeNum(); ++i) {
            cChainNode& node = *group.getChainNode(i);
            node.mPrevPos = warp(node.mPrevPos);
            setPosition(node.mMat, warp(position(node.mMat)));
        }
    }
}

// ---- The write-back ----

void uCnsTinyChain::cChainGroup::updateNode(u32 index, uModel::Joint* joint, uModel* model) {
    uCnsTinyChain* unit = mpUnit;
    if (unit == nullptr || joint == nullptr || model == nullptr || index >= mNodeNum) return;
    if ((unit->mAttr & ATTR_OFF) != 0) return;
    cChainNode& node = *getChainNode(index);
    if (!unit->mEnable) {
        if ((unit->mAttr & ATTR_KEEP_NODES_WHILE_DISABLED) != 0) {
            node.mMat = joint->mWorldMatrix;
            node.mPrevPos = position(joint->mWorldMatrix);
        }
        return;
    }
    if ((unit->mAttr & ATTR_LATE_UPDATE) != 0 && unit->mLateUpdate == 0) return;
    if (unit->mStepped == 0 && (unit->mAttr & ATTR_NO_STEP) == 0) {
        stepAndWrite(node, index, *joint, *model);
        return;
    }
    writeNode(node, index, *joint, *model);
}

void uCnsTinyChain::cChainGroup::stepAndWrite(const cChainNode& node, u32 index, uModel::Joint& joint,
                                              uModel& model) {
    mpUnit->step(&joint, &model);
    writeNode(node, index, joint, model);
}

void uCnsTinyChain::cChainGroup::writeNode(const cChainNode& node, u32 index, uModel::Joint& joint,
                                           uModel& model) const {
    const f32 weight = mpUnit->mBlendWeight;
    if (weight == 1.0f) {
        joint.mWorldMatrix = node.mMat;
        if (mBaseOffset.w == 0.0f)
            for (int c = 0; c < 4; ++c) joint.mWorldMatrix.m[3][c] += (&mBaseOffset.x)[c];
    } else if (weight != 0.0f) {
        blendNode(node, index, joint, model);
    }
}

bool uCnsTinyChain::cChainGroup::replacesWorld(u32 index, const uModel::Joint* joint, const uModel* model) const {
    const uCnsTinyChain* unit = mpUnit;
    if (unit == nullptr || joint == nullptr || model == nullptr || index >= mNodeNum) return false;
    // As updateNode writes: the node's matrix over the joint's at full weight.
    if ((unit->mAttr & (ATTR_OFF | ATTR_LATE_UPDATE)) != 0 || !unit->mEnable || unit->mBlendWeight != 1.0f) return false;
    // A step due in this write may read the joint's evaluated matrix (a
    // shape's or a reference joint, the base under mAttr bit 7): the first
    // node joint of a frame keeps its evaluation.
    return unit->mStepped != 0 || (unit->mAttr & ATTR_NO_STEP) != 0;
}

namespace {

// A node's child whose answer to the model and write-back are the group's
// own, without a second dispatch: the model runs both for every node joint
// of every frame.
class cChainChild final : public uCnsGroup::cCnsChild {
public:
    using cCnsChild::cCnsChild;

    void updateJoint(uModel::Joint* joint, uModel* model) override {
        if (auto* group = static_cast<uCnsTinyChain::cChainGroup*>(getGroup()))
            group->uCnsTinyChain::cChainGroup::updateNode(getNodeIndex(), joint, model);
    }
    bool replacesWorld(const uModel::Joint* joint, const uModel* model) const override {
        const auto* group = static_cast<const uCnsTinyChain::cChainGroup*>(getGroup());
        return group != nullptr && group->uCnsTinyChain::cChainGroup::replacesWorld(getNodeIndex(), joint, model);
    }
};
static_assert(sizeof(cChainChild) == sizeof(uCnsGroup::cCnsChild), "the children share one array");

}  // namespace

void uCnsTinyChain::cChainGroup::constructChild(void* slot, u32 index) { ::new (slot) cChainChild(this, index); }

void uCnsTinyChain::cChainGroup::blendNode(const cChainNode& node, u32 index, uModel::Joint& joint,
                                           uModel& model) const {
    const f32 weight = mpUnit->mBlendWeight;
    const KxMatrix44 parent = model.getParentMatrix(joint);
    const KxMatrix44 inverse = mpUnit->mScaled != 0 ? nChain::inverse(parent) : nCnsIK::rigidInverse(parent);
    KxQuaternion simulated = nChain::quaternionOfRotation(node.mMat * inverse);
    const KxQuaternion animated = joint.mQuat;
    if (nCnsIK::dot(animated, simulated) < 0.0f)
        simulated = {-simulated.x, -simulated.y, -simulated.z, -simulated.w};
    KxQuaternion q{animated.x + (simulated.x - animated.x) * weight, animated.y + (simulated.y - animated.y) * weight,
                   animated.z + (simulated.z - animated.z) * weight, animated.w + (simulated.w - animated.w) * weight};
    const f32 length = std::sqrt(nCnsIK::dot(q, q));
    // Opposite halves cancel only for a weight of 1/2 and a half turn: keep the animation.
    q = length >= EPSILON ? KxQuaternion{q.x / length, q.y / length, q.z / length, q.w / length} : animated;
    KxMatrix44 local = uCoord::rotationOf(q);
    KxVector3 trans = joint.mTrans;
    if (index > 0 && (mpUnit->mAttr & ATTR_JOINT_DISTANCE) == 0) {
        const f32 rest = usesUnscaledLength() ? joint.mTrans.length() : joint.mTrans.length() * mpUnit->mModelScale;
        trans = trans * ((node.mLength / (rest + EPSILON) - 1.0f) * weight + 1.0f);
    }
    setPosition(local, trans);
    joint.mWorldMatrix = local * parent;
}
