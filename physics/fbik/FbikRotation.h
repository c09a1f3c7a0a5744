#pragma once
// The rotation operations the full-body IK solver and its rig build every
// step from. Row vectors throughout: a point p maps to p x M, and a vector v
// turned by q is v x R(q) with R the matrix of chainQuatMatrix.
#include "core/math/KxMatrix44.h"

// A fraction t of the way from the identity to q on the shorter arc, by a
// cubic approximation of the slerp weights; not normalised afterwards.
KxQuaternion fbikSlerpFromIdentity(const KxQuaternion& q, f32 t);
// The shortest-arc rotation turning the direction of `from` into that of
// `to`, taken a fraction t of the way; the identity when either is zero or
// not finite.
KxQuaternion fbikQuaternionBetween(const KxVector3& from, const KxVector3& to, f32 t);
// pivot + (point - pivot) turned by q (normalised first); w 0.
KxVector3 fbikRotateAboutPivot(const KxVector3& point, const KxVector3& pivot, const KxQuaternion& q);
// The rotation matrix turning a toward b by the fraction t of their angle;
// the identity for a zero direction or directions parallel within 0.001.
KxMatrix44 fbikRotationBetween(const KxVector3& a, const KxVector3& b, f32 t);
