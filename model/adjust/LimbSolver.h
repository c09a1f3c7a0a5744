#pragma once
// What the joint-adjustment solvers of uModel share: the row-vector matrix
// pieces they build frames from, the look-up of a chain of joints by joint
// number, the first joint's parent frame, the goal written into a joint's
// world matrix and the ground hook around it, the law of cosines of a
// two-bone reach, the plane of the bend and the two solved frames. Each
// solver keeps its own rows, signs and order of writes on top of these.
//
// Degenerate input (a reach or a bone shorter than kMinLength, a bend plane
// whose cross products vanish) makes a solver return before it writes any
// joint, so the joints keep their values.
#include "core/math/KxMatrix44.h"
#include "model/animated/uModel.h"

namespace nLimbSolver {

using Joint = uModel::Joint;

inline constexpr f32 kMinLength = 1.1920929e-7f;  // 2^-23
inline constexpr f32 kPi = 3.1415927f;
// The most joints a solver chain has.
inline constexpr u32 kMaxChain = 4;

// ---- Matrix pieces (rows 0-2 the axes, row 3 the translation) ----

KxVector3 rowOf(const KxMatrix44& m, int row);
void setRow(KxMatrix44& m, int row, const KxVector3& v, f32 w);
// The matrix with these three axis rows and this translation.
KxMatrix44 frameOf(const KxVector3& x, const KxVector3& y, const KxVector3& z, const KxVector3& translation);
// rot(M): the upper 3x3 block, translation 0.
KxMatrix44 rotationBlock(const KxMatrix44& m);
KxMatrix44 withTranslation(KxMatrix44 m, const KxVector3& translation);
// R(q) with translation 0.
KxMatrix44 rotationMatrix(const KxQuaternion& q);
// p x M as a point (w = 1) and as a direction.
KxVector3 pointTimes(const KxVector3& p, const KxMatrix44& m);
KxVector3 directionTimes(const KxVector3& v, const KxMatrix44& m);
// The rotation block transposed, translation -(row 3) x the transposed block.
KxMatrix44 rigidInverse(const KxMatrix44& m);
// v / |v|, or v unchanged when shorter than kMinLength.
KxVector3 normalise(const KxVector3& v);
bool isTooShort(const KxVector3& v);
// c raised to -1, then lowered to 1.
f32 clampCosine(f32 c);

// ---- The chain ----

// joints[i] = the joint numbered first + i (wrapping at 256) for i < count;
// false when any of them is missing.
bool lookUpChain(const uModel& model, u8 first, u32 count, Joint** joints);
// The product of the local matrices from the joint's parent up to the root,
// times the reference matrix; the reference itself for a root.
KxMatrix44 parentFrame(const uModel& model, const Joint& joint, const KxMatrix44& reference);

// ---- Goal and hook ----

// The holder's world matrix := the rotation's block (fourth column 0) and
// the position (w 1).
void writeGoal(Joint& holder, const KxMatrix44& rotation, const KxVector3& position);
// The model's foot ground probe (ground) or its empty variant on the holder,
// with the start point stored as (x, y, z, 1); the start as the hook left it.
KxVector3 runHook(uModel& model, Joint& holder, const KxVector3& start, bool ground);

// ---- Reach ----

struct Reach {
    f32 distance;  // D, from the target to the start
    f32 upper;     // L1
    f32 lower;     // L2
    bool isDegenerate() const;
    bool isOutOfReach() const { return distance >= upper + lower; }
    // acos(c1): the angle at the start between the line to the target and
    // the upper bone.
    f32 startAngle() const;
    // pi - acos(c2): the bend between the two bones (0 for a straight limb).
    f32 bendAngle() const;
};

// ---- The plane of the bend ----

// n = normalise(e x d) and m = normalise(d x n), n taken before it is
// normalised; false when a cross product is too short to give a plane.
bool planeAxes(const KxVector3& e, const KxVector3& d, KxVector3& n, KxVector3& m);

// T1 = turn(a1) x B with B's translation; T2 = turn(a1 + a2) x B with the
// translation middle offset x T1.
struct SolvedFrames {
    KxMatrix44 first;
    KxMatrix44 middle;
};
using Turn = KxMatrix44 (*)(f32);
SolvedFrames solvedFrames(Turn turn, f32 a1, f32 a2, const KxMatrix44& bend, const KxVector3& middleOffset);

// The joint's local pose := world x (rigid inverse of its parent's world).
void writeLocal(Joint& joint, const KxMatrix44& world, const KxMatrix44& parentWorld);

}  // namespace nLimbSolver
