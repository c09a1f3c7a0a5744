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

// The pair variants: B rows m, d, n from n = e x d, m = d x n; false when
// degenerate. a1 and a2 as the pair variants scale them.
bool pairFrame(const ModelGoal& goal, const Reach& reach, f32 bendScale, KxMatrix44& bend, f32& a1, f32& a2) {
    if (reach.isDegenerate()) return false;
    KxVector3 n, m;
    if (!planeAxes(goal.start - goal.pole, goal.d, n, m)) return false;
    bend = frameOf(m, normalise(goal.d), n, goal.start);
    const bool outOfReach = reach.isOutOfReach();
    a1 = outOfReach ? 0.0f : -reach.startAngle() * bendScale;
    a2 = outOfReach ? 0.0f : reach.bendAngle() * bendScale;
    return true;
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
    KxMatrix44 endWorld = goal.goal;
    if (outOfReach) endWorld = withTranslation(endWorld, pointTimes(end.mOffset, frames.middle));
    end.mWorldMatrix = endWorld;

    writeLocal(first, frames.first, goal.parent);
    writeLocal(middle, frames.middle, frames.first);
    writeLocal(end, endWorld, frames.middle);
}

void uModel::solveLimbIKUpperPair(uModel* model, const KxMatrix44& reference, u8 jointNo, f32 sign, f32 bendScale) {
    Joint* joints[4];
    if (!lookUpChain(*model, jointNo, 4, joints)) return;
    Joint& first = *joints[0];
    Joint& middle = *joints[1];
    Joint& third = *joints[2];
    Joint& end = *joints[3];
    const ModelGoal goal = takeGoal(model, reference, first, end, sign, false);
    const Reach reach{goal.d.length(), middle.mOffset.length() + third.mOffset.length(), end.mOffset.length()};
    KxMatrix44 bend;
    f32 a1 = 0.0f, a2 = 0.0f;
    if (!pairFrame(goal, reach, bendScale, bend, a1, a2)) return;

    // The straight upper segment from the first joint to the third.
    const KxMatrix44 upper = KxMatrix44::rotationX(a1) * bend;
    const KxMatrix44 thirdWorld =
        withTranslation(KxMatrix44::rotationX(a1 + a2) * bend, goal.start - rowOf(upper, 1) * reach.upper);
    // The first and middle joints take fixed fractions of the bend; the
    // first joint's turn stands on its parent's side.
    const KxMatrix44 firstLocal = upper * rigidInverse(goal.parent) * KxMatrix44::rotationX(-0.2f * a2);
    const KxMatrix44 firstWorld = firstLocal * goal.parent;
    const KxMatrix44 middleLocal = withTranslation(KxMatrix44::rotationX(0.35f * a2), middle.mOffset);
    const KxMatrix44 middleWorld = middleLocal * firstWorld;
    KxMatrix44 endWorld = goal.goal;
    if (reach.isOutOfReach()) endWorld = withTranslation(endWorld, pointTimes(end.mOffset, thirdWorld));
    end.mWorldMatrix = endWorld;

    first.setFromMatrix(firstLocal);
    middle.setFromMatrix(middleLocal);
    writeLocal(third, thirdWorld, middleWorld);
    writeLocal(end, endWorld, thirdWorld);
}

void uModel::solveLimbIKLowerPair(uModel* model, const KxMatrix44& reference, u8 jointNo, f32 sign, f32 bendScale) {
    Joint* joints[4];
    if (!lookUpChain(*model, jointNo, 4, joints)) return;
    Joint& first = *joints[0];
    Joint& middle = *joints[1];
    Joint& third = *joints[2];
    Joint& end = *joints[3];
    const ModelGoal goal = takeGoal(model, reference, first, end, sign, false);
    const Reach reach{goal.d.length(), middle.mOffset.length(), end.mOffset.length() + third.mOffset.length()};
    KxMatrix44 bend;
    f32 a1 = 0.0f, a2 = 0.0f;
    if (!pairFrame(goal, reach, bendScale, bend, a1, a2)) return;

    // T2, the straight lower segment from the middle joint, places the end
    // of a straight limb.
    const SolvedFrames frames = solvedFrames(&KxMatrix44::rotationX, a1, a2, bend, middle.mOffset);
    KxMatrix44 endWorld = goal.goal;
    if (reach.isOutOfReach()) endWorld = withTranslation(endWorld, pointTimes(third.mOffset + end.mOffset, frames.middle));
    end.mWorldMatrix = endWorld;

    // A bend beyond the limit is partly moved to the third joint.
    f32 middleTurn = a2;
    f32 thirdTurn = 0.0f;
    const bool spreads = a2 > kLowerPairBendLimit;
    if (spreads) {
        const f32 excess = a2 - kLowerPairBendLimit;
        const f32 moved = 0.7f * excess;
        middleTurn = a2 - moved;
        thirdTurn = 0.25f * excess + moved;
    }
    const KxMatrix44 middleLocal = withTranslation(KxMatrix44::rotationX(middleTurn), middle.mOffset);
    const KxMatrix44 middleWorld = middleLocal * frames.first;
    const KxMatrix44 thirdRotation =
        spreads ? KxMatrix44::rotationX(thirdTurn) * rotationBlock(middleWorld) : rotationBlock(middleWorld);
    const KxMatrix44 thirdWorld =
        withTranslation(thirdRotation, rowOf(endWorld, 3) - directionTimes(end.mOffset, thirdRotation));

    writeLocal(first, frames.first, goal.parent);
    middle.setFromMatrix(middleLocal);
    writeLocal(third, thirdWorld, middleWorld);
    writeLocal(end, endWorld, thirdWorld);
}
