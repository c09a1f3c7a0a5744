#pragma once
// The rotation operations the full-body IK solver and its rig build every
// step from. Row vectors throughout: a point p maps to p x M, and a vector v
// turned by q is v x R(q) with R the matrix of chainQuatMatrix.
#include "core/math/KxMatrix44.h"

// A fraction t of the way from the identity to q on the shorter arc, by a
// cubic approximation of the slerp weights; not normalised afterwards.
KxQuaternion fbikSlerpFromIdentity(const KxQuaternion& q, f32 t);
// fbikSlerpFromIdentity of q for each of the `count` fractions t, into out:
// the weights' polynomial in q's angle is taken once for all of them.
void fbikSlerpsFromIdentity(const KxQuaternion& q, const f32* t, u32 count, KxQuaternion* out);
// The shortest-arc rotation turning the direction of `from` into that of
// `to`, taken a fraction t of the way; the identity when either is zero or
// not finite.
KxQuaternion fbikQuaternionBetween(const KxVector3& from, const KxVector3& to, f32 t);
// fbikQuaternionBetween for each of the `count` fractions t, into out: the
// directions and their arc are taken once.
void fbikQuaternionsBetween(const KxVector3& from, const KxVector3& to, const f32* t, u32 count, KxQuaternion* out);
// pivot + (point - pivot) turned by q (normalised first); w 0.
KxVector3 fbikRotateAboutPivot(const KxVector3& point, const KxVector3& pivot, const KxQuaternion& q);

// q normalised once, for turning several points alike: about() gives
// fbikRotateAboutPivot's result to the bit.
class FbikTurn {
public:
    explicit FbikTurn(const KxQuaternion& q);
    KxVector3 about(const KxVector3& point, const KxVector3& pivot) const;

private:
    KxQuaternion mUnit;
};
// The rotation matrix turning a toward b by the fraction t of their angle;
// the identity for a zero direction or directions parallel within 0.001.
KxMatrix44 fbikRotationBetween(const KxVector3& a, const KxVector3& b, f32 t);
