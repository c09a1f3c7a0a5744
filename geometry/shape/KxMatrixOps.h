#pragma once
// Matrix helpers of the shapes (row vectors, translation in row 3).
#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"

// The general inverse by cofactors; the identity when the determinant is 0,
// not a number, or too small for its reciprocal to be finite, so box frames
// built from it never turn non-finite through the inverse.
KxMatrix44 kxInverseOrIdentity(const KxMatrix44& matrix);

// p.x·row0 + p.y·row1 + p.z·row2 + row3; w written 0.
KxVector3 kxTransformPoint(const KxVector3& point, const KxMatrix44& matrix);
// d.x·row0 + d.y·row1 + d.z·row2; w written 0.
KxVector3 kxTransformDirection(const KxVector3& direction, const KxMatrix44& matrix);
// The squared length of a row over all four components.
f32 kxRowLengthSq(const KxMatrix44& matrix, int row);
// The largest squared row length of rows 0-2: the square of the largest
// factor by which the matrix can stretch a length.
f32 kxLargestAxisLengthSq(const KxMatrix44& matrix);
