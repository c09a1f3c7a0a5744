// The limb solvers whose goal the end joint carries in model space: two
// bones along X (the model-goal form), and three bones along -Y solved as a
// straight upper pair or a straight lower pair.
#include <cmath>

#include "model/adjust/LimbSolver.h"
#include "model/animated/uModel.h"

using namespace nLimbSolver;

namespace {

// Bends beyond this at the middle joint of the lower pair are partly moved
// to the third joint (50 degrees).
constexpr f32 kLowerPairBendLimit = 0.87266463f;

// What the three solvers share up to the bend plane: the frames, the goal
// put through the probe, the reach vector and the pole.
struct ModelGoal {
    KxMatrix44 parent;  // W_P
    KxVector3 start;    // S, as the probe left it
    KxVector3 pole;     // A, from S and the goal before the probe
    KxMatrix44 goal;    // the end joint's world matrix after the probe
    KxVector3 d;        // S - T, not normalised
};

// `crossPole`: A = S + sign ((G - S) x k); otherwise A = S + sign k.
ModelGoal takeGoal(uModel* model, const KxMatrix44& reference, Joint& first, Joint& end, f32 sign, bool crossPole) {
    ModelGoal goal;
    goal.parent = parentFrame(*model, first, reference);
    goal.start = pointTimes(first.mOffset, goal.parent);
    const KxVector3 k = directionTimes(first.mTrans, goal.parent);
    const KxVector3 position = pointTimes(end.mTrans, reference);
    writeGoal(end, rotationMatrix(end.mQuat) * rotationBlock(reference), position);
    goal.pole = goal.start + (crossPole ? (position - goal.start).cross(k) : k) * sign;
    goal.start = runHook(*model, end, goal.start, true);
    goal.goal = end.mWorldMatrix;
    goal.d = goal.start - rowOf(goal.goal, 3);
    return goal;
}

// The set-up of the pair variants: the chain of four joints, the goal
// through the probe, the reach with the upper (or lower) pair as one
// segment, the bend frame B (rows m, d, n from n = e x d, m = d x n) and the
// angles scaled by the bend scale. False when a joint is missing or the
// input is degenerate.
struct PairSolve {
    Joint* first;
    Joint* middle;
    Joint* third;
    Joint* end;
    ModelGoal goal;
    Reach reach;
    KxMatrix44 bend;
    f32 a1 = 0.0f;
    f32 a2 = 0.0f;
};

bool setUpPair(uModel* model, const KxMatrix44& reference, u8 jointNo, f32 sign, f32 bendScale, bool upperPair,
               PairSolve& pair) {
    Joint* joints[4];
    if (!lookUpChain(*model, jointNo, 4, joints)) return false;
    pair.first = joints[0];
    pair.middle = joints[1];
    pair.third = joints[2];
    pair.end = joints[3];
    const f32 middle = pair.middle->mOffset.length();
    const f32 third = pair.third->mOffset.length();
    const f32 end = pair.end->mOffset.length();
    pair.goal = takeGoal(model, reference, *pair.first, *pair.end, sign, false);
    pair.reach = upperPair ? Reach{pair.goal.d.length(), middle + third, end}
                           : Reach{pair.goal.d.length(), middle, end + third};
    if (pair.reach.isDegenerate()) return false;
    KxVector3 n, m;
    if (!planeAxes(pair.goal.start - pair.goal.pole, pair.goal.d, n, m)) return false;
    pair.bend = frameOf(m, normalise(pair.goal.d), n, pair.goal.start);
    if (!pair.reach.isOutOfReach()) {
        pair.a1 = -pair.reach.startAngle() * bendScale;
        pair.a2 = pair.reach.bendAngle() * bendScale;
    }
    return true;
}

// The end joint keeps the goal; out of reach it sits at the end of the
// straight limb. Left in the end joint's world matrix.
KxMatrix44 placeEnd(Joint& end, const KxMatrix44& goal, bool outOfReach, const KxVector3& straightEnd) {
    end.mWorldMatrix = outOfReach ? withTranslation(goal, straightEnd) : goal;
    return end.mWorldMatrix;
}

}  // namespace

void uModel::solveLimbIKModelGoal(uModel* model, const KxMatrix44& reference, u8 jointNo, f32 sign) {
    Joint* joints[3];
    if (!lookUpChain(*model, jointNo, 3, joints)) return;
    Joint& first = *joints[0];
    Joint& middle = *joints[1];
    Joint& end = *joints[2];
    const ModelGoal goal = takeGoal(model, reference, first, end, sign, true);
    const Reach reach{goal.d.length(), middle.mOffset.length(), end.mOffset.length()};
    if (reach.isDegenerate()) return;
    // B rows d, s, u with s = e x d and u = d x s.
    KxVector3 s, u;
    if (!planeAxes(goal.start - goal.pole, goal.d, s, u)) return;
    const KxMatrix44 bend = frameOf(normalise(goal.d), s, u, goal.start);

    f32 a1 = sign >= 0.0f ? 0.0f : kPi;
    f32 a2 = 0.0f;
    const bool outOfReach = reach.isOutOfReach();
    if (!outOfReach && sign > 0.0f) {
        a1 = -reach.startAngle();
        a2 = reach.bendAngle();
    } else if (!outOfReach) {
        a1 = reach.startAngle() + kPi;
        a2 = -reach.bendAngle();
    }
    const SolvedFrames frames = solvedFrames(&KxMatrix44::rotationZ, a1, a2, bend, middle.mOffset);
    const KxMatrix44 endWorld = placeEnd(end, goal.goal, outOfReach, pointTimes(end.mOffset, frames.middle));

    writeLocal(first, frames.first, goal.parent);
    writeLocal(middle, frames.middle, frames.first);
    writeLocal(end, endWorld, frames.middle);
}

void uModel::solveLimbIKUpperPair(uModel* model, const KxMatrix44& reference, u8 jointNo, f32 sign, f32 bendScale) {
    PairSolve p;
    if (!setUpPair(model, reference, jointNo, sign, bendScale, true, p)) return;
    // The straight upper segment from the first joint to the third.
    const KxMatrix44 upper = KxMatrix44::rotationX(p.a1) * p.bend;
    const KxMatrix44 thirdWorld =
        withTranslation(KxMatrix44::rotationX(p.a1 + p.a2) * p.bend, p.goal.start - rowOf(upper, 1) * p.reach.upper);
    // The first and middle joints take fixed fractions of the bend; the
    // first joint's turn stands on its parent's side.
    const KxMatrix44 firstLocal = upper * rigidInverse(p.goal.parent) * KxMatrix44::rotationX(-0.2f * p.a2);
    const KxMatrix44 firstWorld = firstLocal * p.goal.parent;
    const KxMatrix44 middleLocal = withTranslation(KxMatrix44::rotationX(0.35f * p.a2), p.middle->mOffset);
    const KxMatrix44 middleWorld = middleLocal * firstWorld;
    const KxMatrix44 endWorld =
        placeEnd(*p.end, p.goal.goal, p.reach.isOutOfReach(), pointTimes(p.end->mOffset, thirdWorld));

    p.first->setFromMatrix(firstLocal);
    p.middle->setFromMatrix(middleLocal);
    writeLocal(*p.third, thirdWorld, middleWorld);
    writeLocal(*p.end, endWorld, thirdWorld);
}

void uModel::solveLimbIKLowerPair(uModel* model, const KxMatrix44& reference, u8 jointNo, f32 sign, f32 bendScale) {
    PairSolve p;
    if (!setUpPair(model, reference, jointNo, sign, bendScale, false, p)) return;
    // T2, the straight lower segment from the middle joint, places the end
    // of a straight limb.
    const SolvedFrames frames = solvedFrames(&KxMatrix44::rotationX, p.a1, p.a2, p.bend, p.middle->mOffset);
    const KxMatrix44 endWorld = placeEnd(*p.end, p.goal.goal, p.reach.isOutOfReach(),
                                         pointTimes(p.third->mOffset + p.end->mOffset, frames.middle));

    // A bend beyond the limit is partly moved to the third joint.
    f32 middleTurn = p.a2;
    f32 thirdTurn = 0.0f;
    const bool spreads = p.a2 > kLowerPairBendLimit;
    if (spreads) {
        const f32 excess = p.a2 - kLowerPairBendLimit;
        const f32 moved = 0.7f * excess;
        middleTurn = p.a2 - moved;
        thirdTurn = 0.25f * excess + moved;
    }
    const KxMatrix44 middleLocal = withTranslation(KxMatrix44::rotationX(middleTurn), p.middle->mOffset);
    const KxMatrix44 middleWorld = middleLocal * frames.first;
    const KxMatrix44 thirdRotation =
        spreads ? KxMatrix44::rotationX(thirdTurn) * rotationBlock(middleWorld) : rotationBlock(middleWorld);
    const KxMatrix44 thirdWorld =
        withTranslation(thirdRotation, rowOf(endWorld, 3) - directionTimes(p.end->mOffset, thirdRotation));

    writeLocal(*p.first, frames.first, p.goal.parent);
    p.middle->setFromMatrix(middleLocal);
    writeLocal(*p.third, thirdWorld, middleWorld);
    writeLocal(*p.end, endWorld, thirdWorld);
}
