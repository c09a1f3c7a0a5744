// The two-bone limb solvers whose goal is given from the chain parent (the
// joint above the first): the base form, the scaled goal with the doubled
// first turn, the roll joint that takes the bend, and the leg placed through
// a contact joint and the foot ground probe.
#include "model/adjust/LimbSolver.h"
#include "model/animated/uModel.h"

using namespace nLimbSolver;

namespace {

enum class LimbKind { BASE, SCALED, ROLL, CONTACT };

struct LimbOptions {
    LimbKind kind;
    f32 sign;
    bool grandparentPole = false;
    bool crossPole = false;
    bool orientEnd = false;
    f32 bendScale = 1.0f;
};

struct LimbChain {
    Joint* first;
    Joint* middle;
    Joint* roll;     // roll variant only
    Joint* end;
    Joint* contact;  // contact variant only
};

// The chain of the variant: first, middle, then end (base and scaled), roll
// and end, or end and contact; false when a joint is missing.
bool lookUpLimb(const uModel& model, u8 jointNo, LimbKind kind, LimbChain& chain) {
    Joint* joints[4] = {};
    const bool fourJoints = kind == LimbKind::ROLL || kind == LimbKind::CONTACT;
    if (!lookUpChain(model, jointNo, fourJoints ? 4 : 3, joints)) return false;
    chain.first = joints[0];
    chain.middle = joints[1];
    chain.roll = kind == LimbKind::ROLL ? joints[2] : nullptr;
    chain.end = kind == LimbKind::ROLL ? joints[3] : joints[2];
    chain.contact = kind == LimbKind::CONTACT ? joints[3] : nullptr;
    return true;
}

// The goal position by the variant: model space for the contact leg, from
// the chain parent's position otherwise.
KxVector3 goalPosition(const LimbOptions& options, const LimbChain& chain, const KxMatrix44& parent,
                       const KxMatrix44& reference) {
    if (options.kind == LimbKind::CONTACT) return pointTimes(chain.end->mTrans, reference);
    const f32 scale = options.kind == LimbKind::SCALED ? chain.end->mOffset.length() : chain.end->mLength;
    return rowOf(parent, 3) + chain.end->mTrans * scale;
}

KxVector3 poleVector(const LimbOptions& options, const Joint& first, const KxMatrix44& parent,
                     const KxMatrix44& grandparent) {
    const bool fromGrandparent =
        options.kind == LimbKind::ROLL || (options.kind == LimbKind::BASE && options.grandparentPole);
    const KxVector3 k = directionTimes(first.mTrans, fromGrandparent ? grandparent : parent);
    return options.kind == LimbKind::CONTACT ? k * options.sign : k;
}

// The solved world matrices and the writes of the variant, in its order.
void writeLimb(const LimbOptions& options, const LimbChain& chain, const KxMatrix44& parent,
               const SolvedFrames& frames, const KxMatrix44& endWorld) {
    Joint& first = *chain.first;
    if (options.kind == LimbKind::SCALED) {
        // The solved local rotation applied twice: a turn by t becomes 2t.
        const KxMatrix44 once = frames.first * rigidInverse(parent);
        first.setFromMatrix(once);
        const KxMatrix44 twice = rotationMatrix(first.mQuat) * once;
        first.setFromMatrix(twice);
        writeLocal(*chain.middle, frames.middle, twice * parent);
        writeLocal(*chain.end, endWorld, frames.middle);
        return;
    }
    const bool keepsFirstTurn = options.kind == LimbKind::BASE || options.kind == LimbKind::ROLL;
    const KxMatrix44 firstWorld = keepsFirstTurn ? rotationMatrix(first.mQuat) * frames.first : frames.first;
    writeLocal(first, firstWorld, parent);
    if (options.kind == LimbKind::ROLL) {
        // The middle joint keeps the upper bone's direction; the roll joint bends.
        const KxMatrix44 middleWorld = withTranslation(frames.first, rowOf(frames.middle, 3));
        writeLocal(*chain.middle, middleWorld, firstWorld);
        writeLocal(*chain.roll, frames.middle, middleWorld);
    } else {
        writeLocal(*chain.middle, frames.middle, firstWorld);
    }
    writeLocal(*chain.end, endWorld, frames.middle);
}

void solveTwoBoneLimb(uModel* model, const KxMatrix44& reference, u8 jointNo, const LimbOptions& options) {
    LimbChain chain;
    if (!lookUpLimb(*model, jointNo, options.kind, chain)) return;
    Joint& first = *chain.first;
    Joint* chainParent = model->getJoint(first.mParent);
    if (chainParent == nullptr) return;

    const KxMatrix44 parent = parentFrame(*model, first, reference);
    KxMatrix44 parentLocal;
    const KxMatrix44 grandparent = rigidInverse(*chainParent->getLocalMatrix(&parentLocal)) * parent;
    KxVector3 start = pointTimes(first.mOffset, parent);
    const KxVector3 k = poleVector(options, first, parent, grandparent);

    const bool contact = options.kind == LimbKind::CONTACT;
    Joint& holder = contact ? *chain.contact : *chain.end;
    const KxVector3 goal = goalPosition(options, chain, parent, reference);
    writeGoal(holder, rotationMatrix(chain.end->mQuat) * rotationBlock(reference), goal);
    const KxVector3 pole = start + (options.crossPole && !contact ? (goal - start).cross(k) * options.sign : k);
    start = runHook(*model, holder, start, contact);

    // The end joint's target: the goal, or for the contact leg the end joint
    // turned against the contact frame, the contact offset undone.
    KxMatrix44 endWorld = holder.mWorldMatrix;
    if (contact) {
        const KxMatrix44 contactWorld = chain.contact->mWorldMatrix;
        const KxMatrix44 endRotation = rotationMatrix(chain.contact->mQuat) * rotationBlock(contactWorld);
        endWorld = withTranslation(endRotation,
                                   rowOf(contactWorld, 3) - directionTimes(chain.contact->mOffset, endRotation));
        chain.end->mWorldMatrix = endWorld;
    }
    const KxVector3 target = rowOf(endWorld, 3);

    KxVector3 d = contact ? start - target : (start - target) * options.sign;
    const Reach reach{d.length(), chain.middle->mOffset.length(), chain.end->mOffset.length()};
    if (reach.isDegenerate()) return;
    KxVector3 n, m;
    if (!planeAxes(start - pole, d, n, m)) return;
    d = normalise(d);
    const bool outOfReach = reach.isOutOfReach();
    const f32 factor = contact ? options.bendScale : options.sign;
    const f32 a1 = outOfReach ? 0.0f : -reach.startAngle() * factor;
    const f32 a2 = outOfReach ? 0.0f : reach.bendAngle() * factor;

    // Bones along -X x sign bend about Y; the contact leg's bones along -Y about X.
    const KxMatrix44 bend = contact ? frameOf(m, d, n, start) : frameOf(d, m, -n, start);
    const SolvedFrames frames =
        solvedFrames(contact ? &KxMatrix44::rotationX : &KxMatrix44::rotationY, a1, a2, bend, chain.middle->mOffset);

    const KxMatrix44 endTarget = endWorld;
    if (options.kind == LimbKind::SCALED && !options.orientEnd) endWorld = withTranslation(frames.middle, target);
    if (outOfReach) endWorld = withTranslation(endWorld, pointTimes(chain.end->mOffset, frames.middle));
    chain.end->mWorldMatrix = endWorld;

    if (contact) writeLocal(*chain.contact, chain.contact->mWorldMatrix, endTarget);
    writeLimb(options, chain, parent, frames, endWorld);
}

}  // namespace

void uModel::solveLimbIK(uModel* model, const KxMatrix44& reference, u8 jointNo, f32 sign, bool grandparentPole,
                         bool crossPole) {
    solveTwoBoneLimb(model, reference, jointNo, {LimbKind::BASE, sign, grandparentPole, crossPole});
}

void uModel::solveLimbIKScaled(uModel* model, const KxMatrix44& reference, u8 jointNo, f32 sign, bool orientEnd,
                               bool crossPole) {
    solveTwoBoneLimb(model, reference, jointNo, {LimbKind::SCALED, sign, false, crossPole, orientEnd});
}

void uModel::solveLimbIKRoll(uModel* model, const KxMatrix44& reference, u8 jointNo, f32 sign, bool crossPole) {
    solveTwoBoneLimb(model, reference, jointNo, {LimbKind::ROLL, sign, false, crossPole});
}

void uModel::solveLegContactIK(uModel* model, const KxMatrix44& reference, u8 jointNo, f32 sign, f32 bendScale) {
    solveTwoBoneLimb(model, reference, jointNo, {LimbKind::CONTACT, sign, false, false, false, bendScale});
}
