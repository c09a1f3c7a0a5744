// The two-bone leg solver that bends in the plane through the start point,
// the target and a pole point from the first joint's channel: a hinge
// vector (types 7 to 10) or a pole point (type 41).
#include "model/adjust/LimbSolver.h"
#include "model/animated/uModel.h"

using namespace nLimbSolver;

void uModel::solveLegPlaneIK(uModel* model, const KxMatrix44& reference, u8 jointNo, f32 sideSign, f32 bendSign,
                             bool polePoint) {
    Joint* joints[3];
    if (!lookUpChain(*model, jointNo, 3, joints)) return;
    Joint& first = *joints[0];
    Joint& middle = *joints[1];
    Joint& end = *joints[2];

    const KxMatrix44 parent = parentFrame(*model, first, reference);
    KxVector3 start = pointTimes(first.mOffset, parent);
    const KxVector3 goal = pointTimes(end.mTrans, reference);
    // The pole point is taken from the goal before the probe.
    KxVector3 pole;
    if (polePoint) {
        const KxVector3 u = pointTimes(first.mTrans * sideSign, parent);
        pole = start + (start - goal).cross(start - u);
    } else {
        pole = start + directionTimes(first.mTrans, parent) * sideSign;
    }
    writeGoal(end, rotationMatrix(end.mQuat) * rotationBlock(reference), goal);
    start = runHook(*model, end, start, true);
    const KxMatrix44 endRotation = rotationBlock(end.mWorldMatrix);
    const KxVector3 target = rowOf(end.mWorldMatrix, 3);

    KxVector3 d = start - target;
    const Reach reach{d.length(), middle.mOffset.length(), end.mOffset.length()};
    if (reach.isDegenerate()) return;
    const bool outOfReach = reach.isOutOfReach();
    const f32 a1 = outOfReach ? 0.0f : -reach.startAngle() * bendSign;
    const f32 a2 = outOfReach ? 0.0f : reach.bendAngle() * bendSign;

    KxVector3 n, m;
    if (!planeAxes(start - pole, d, n, m)) return;
    d = normalise(d);
    const KxMatrix44 bend = frameOf(m, d, n, start);

    const KxMatrix44 firstWorld = KxMatrix44::rotationX(a1) * bend;
    const KxMatrix44 middleLocal = withTranslation(KxMatrix44::rotationX(a2), middle.mOffset);
    const KxMatrix44 middleWorld = middleLocal * firstWorld;
    const KxMatrix44 endWorld =
        withTranslation(endRotation, outOfReach ? pointTimes(end.mOffset, middleWorld) : target);
    end.mWorldMatrix = endWorld;

    writeLocal(first, firstWorld, parent);
    middle.setFromMatrix(middleLocal);
    writeLocal(end, endWorld, middleWorld);
}
