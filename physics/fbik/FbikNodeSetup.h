#pragma once
// The matrix steps of the full-body IK node set-up, apart from the unit so
// that each is shown on plain matrices: rows normalised as the nodes take
// them, the look-at target ahead of the head, an inactive effector's offset
// point, the body frame of shoulders and thighs, and matrices in a frame.
#include <cstring>

#include "core/math/KxMatrix44.h"
#include "physics/constraint/uCnsIKMath.h"
#include "physics/fbik/FbikRotation.h"

// The rows of m in lanes, and stored back.
inline FbikLanes fbikRowLanes(const KxMatrix44& m, u32 r) {
    FbikLanes l;
    std::memcpy(&l, m.m[r], sizeof l);
    return l;
}
inline void fbikStoreRow(KxMatrix44& m, u32 r, const FbikLanes& l) { std::memcpy(m.m[r], &l, sizeof l); }

// Rows 0 to 2 each times the reciprocal of its four-component length; row 3
// unchanged. One division for the three rows. Inline, as every node and
// joint of a frame takes it.
inline KxMatrix44 fbikNormalizedRows(const KxMatrix44& m) {
    const FbikLanes inverse = 1.0f / fbikRowLengths(m);
    KxMatrix44 out;
    for (u32 r = 0; r < 3; ++r) fbikStoreRow(out, r, fbikRowLanes(m, r) * inverse[r]);
    fbikStoreRow(out, 3, fbikRowLanes(m, 3));
    return out;
}
// The head matrix as it is, moved 100 units along its own Z axis (row 3 plus
// 100 times row 2, all four components).
KxMatrix44 fbikLookAtTarget(const KxMatrix44& head);
// Row 3 of e becomes the offset through m with the perspective divide (the
// point 0 when the divisor is exactly 0) and w 1; rows 0 to 2 stay.
void fbikPlaceEffectorOffset(KxMatrix44& e, const KxVector3& offset, const KxMatrix44& m);

// The shoulder (arm root) and thigh (leg root) positions, right before left,
// and the root's animated position.
struct FbikTrunkPoints {
    KxVector3 mRightArm, mLeftArm, mRightLeg, mLeftLeg, mRoot;
};
// Sets body's rotation rows from the trunk (Y up from the thighs' midpoint to
// the shoulders', Z from the shoulder line crossed with it, X = Y x Z) unless
// the trunk is degenerate, when they stay; row 3 becomes (root, 1). Returns
// the shoulders' midpoint, where the chest frame sits.
KxVector3 fbikUpdateBodyFrame(KxMatrix44& body, const FbikTrunkPoints& trunk);
// Transposed rotation rows and the translation -(X . o, Y . o, Z . o).
// nCnsIK's lane form sums every element as the scalar form does; inline, as
// the up vectors and the set-up take it on every frame.
inline KxMatrix44 fbikRigidInverse(const KxMatrix44& frame) { return nCnsIK::rigidInverse(frame); }
// m expressed in frame: m times the rigid inverse of frame, keeping m's own
// fourth column.
KxMatrix44 fbikInFrame(const KxMatrix44& m, const KxMatrix44& frame);
// fbikInFrame with the frame's rigid inverse given, for many matrices in one
// frame. Inline: a set-up takes nine in a row, which then load the inverse once.
inline KxMatrix44 fbikThroughInverse(const KxMatrix44& m, const KxMatrix44& inverse) {
    KxMatrix44 out = nCnsIK::product(m, inverse);
    for (int r = 0; r < 4; ++r) out.m[r][3] = m.m[r][3];
    return out;
}
// The result copied into a target joint: target's rows 0 to 2 become
// source's times target's own four-component row lengths, so the target keeps
// its axis scales; row 3 becomes source's.
inline void fbikCopyKeepingScale(KxMatrix44& target, const KxMatrix44& source) {
    const FbikLanes scale = fbikRowLengths(target);
    for (u32 r = 0; r < 3; ++r) fbikStoreRow(target, r, fbikRowLanes(source, r) * scale[r]);
    fbikStoreRow(target, 3, fbikRowLanes(source, 3));
}
// An active effector following its target's matrix: row 3 taken whole, the
// rotation rows (each normalised) only when align is set.
void fbikFollowTarget(KxMatrix44& e, const KxMatrix44& source, bool align);
