// The two-bone leg solvers whose middle joint bends about a fixed axis of
// the first joint's frame, chosen by the joint type: the goal carried by a
// fourth joint, or by the end joint itself.
#include <cmath>

#include "model/adjust/LimbSolver.h"
#include "model/animated/uModel.h"

using namespace nLimbSolver;

namespace {

// The axis of the first joint's frame toward which the middle joint bends,
// by the type's place in its group of six.
KxVector3 bendAxisOf(u32 place) {
    static const KxVector3 axes[6] = {{0, 0, 1, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}, {0, -1, 0, 0}, {1, 0, 0, 0}, {-1, 0, 0, 0}};
    return axes[place % 6];
}

f32 determinant3(const KxMatrix44& m) {
    return m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[1][2] * m.m[2][1]) -
           m.m[0][1] * (m.m[1][0] * m.m[2][2] - m.m[1][2] * m.m[2][0]) +
           m.m[0][2] * (m.m[1][0] * m.m[2][1] - m.m[1][1] * m.m[2][0]);
}

// The general inverse of the 3x3 block (adjugate over the determinant);
// the identity for a determinant of exactly 0.
KxMatrix44 inverse3(const KxMatrix44& m) {
    const f32 det = determinant3(m);
    if (det == 0.0f) return KxMatrix44::identity();
    const f32 k = 1.0f / det;
    KxMatrix44 out = KxMatrix44::identity();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            out.m[r][c] = (m.m[r1][c1] * m.m[r2][c2] - m.m[r1][c2] * m.m[r2][c1]) * k;
        }
    }
    return out;
}

// The frame that turns the local hinge and bone directions (rows of K) onto
// the solved ones: K^-1 x (rows k2, -u, k2 x -u) at the start point.
KxMatrix44 firstJointFrame(const KxMatrix44& hingeFrameInverse, const KxVector3& k2, const KxVector3& u,
                           const KxVector3& start) {
    const KxVector3 down = -u;
    return withTranslation(hingeFrameInverse * frameOf(k2, down, k2.cross(down), KxVector3{}), start);
}

struct LegAxisChain {
    Joint* first;
    Joint* middle;
    Joint* end;
    Joint* goal;  // null in the end variant
};

void solveLegAxis(uModel* model, const KxMatrix44& reference, const LegAxisChain& leg, const KxVector3& axis) {
    const KxMatrix44 parent = parentFrame(*model, *leg.first, reference);
    KxVector3 start = pointTimes(leg.first->mOffset, parent);

    // The hinge frame in the first joint's own axes; no hinge when the axis
    // lies along the upper bone.
    const KxVector3 n = -normalise(leg.middle->mOffset);
    const KxVector3 hinge = n.cross(axis);
    if (isTooShort(hinge)) return;
    const KxVector3 side = hinge.cross(n);
    const KxMatrix44 hingeFrameInverse = inverse3(frameOf(hinge, n, side, KxVector3{}));

    Joint& holder = leg.goal != nullptr ? *leg.goal : *leg.end;
    writeGoal(holder, rotationMatrix(holder.mQuat) * rotationBlock(reference), pointTimes(holder.mTrans, reference));
    start = runHook(*model, holder, start, true);
    const KxMatrix44 goalWorld = holder.mWorldMatrix;

    KxMatrix44 endRotation = rotationBlock(goalWorld);
    KxVector3 target = rowOf(goalWorld, 3);
    if (leg.goal != nullptr) {
        endRotation = rotationMatrix(leg.end->mQuat) * rotationBlock(goalWorld);
        target = target - directionTimes(leg.goal->mOffset, endRotation);
        leg.end->mWorldMatrix = withTranslation(endRotation, target);
    }

    const KxVector3 d = start - target;
    const Reach reach{d.length(), leg.middle->mOffset.length(), leg.end->mOffset.length()};
    if (reach.isDegenerate()) return;
    const bool outOfReach = reach.isOutOfReach();
    const f32 a2 = outOfReach ? 0.0f : reach.bendAngle();
    const f32 a1 = outOfReach ? 0.0f : reach.startAngle();

    // The hinge in world axes, by the first joint's rotation before this solve.
    KxMatrix44 firstLocal;
    const KxVector3 worldHinge = directionTimes(hinge, *leg.first->getLocalMatrix(&firstLocal) * parent);
    const KxVector3 bendSide = worldHinge.cross(d);
    if (isTooShort(bendSide)) return;
    const KxVector3 k1 = normalise(bendSide);
    const KxVector3 k2 = normalise(d.cross(k1));
    const KxVector3 u = -normalise(d) * std::cos(a1) + k1 * std::sin(a1);

    const KxMatrix44 first = firstJointFrame(hingeFrameInverse, k2, u, start);
    const f32 half = a2 / 2.0f;
    const f32 s = std::sin(half);
    const KxMatrix44 bend = rotationMatrix(KxQuaternion{k2.x * s, k2.y * s, k2.z * s, std::cos(half)});
    const KxMatrix44 firstRotation = rotationBlock(first);
    const KxMatrix44 middleLocal =
        withTranslation(firstRotation * bend * rigidInverse(firstRotation), leg.middle->mOffset);
    const KxMatrix44 middle = middleLocal * first;
    const KxMatrix44 end = withTranslation(endRotation, outOfReach ? pointTimes(leg.end->mOffset, middle) : target);
    leg.end->mWorldMatrix = end;

    writeLocal(*leg.first, first, parent);
    leg.middle->setFromMatrix(middleLocal);
    writeLocal(*leg.end, end, middle);
    if (leg.goal != nullptr) writeLocal(*leg.goal, goalWorld, end);
}

}  // namespace

void uModel::solveLegAxisGoalIK(uModel* model, const KxMatrix44& reference, u8 jointNo, u8 type) {
    Joint* joints[4];
    if (!lookUpChain(*model, jointNo, 4, joints)) return;
    solveLegAxis(model, reference, {joints[0], joints[1], joints[2], joints[3]}, bendAxisOf(type - 29u));
}

void uModel::solveLegAxisIK(uModel* model, const KxMatrix44& reference, u8 jointNo, u8 type) {
    Joint* joints[3];
    if (!lookUpChain(*model, jointNo, 3, joints)) return;
    // Types 35 to 40 act as 23 to 28.
    solveLegAxis(model, reference, {joints[0], joints[1], joints[2], nullptr}, bendAxisOf(type - 23u));
}
