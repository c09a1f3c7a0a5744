#pragma once
// The two projections every approximate light uses, into a harmonics record:
// red, green and blue channels of 12 floats, coefficients 0-8 of the real
// basis in the order (0,0), (1,-1), (1,0), (1,1), (2,-2), (2,-1), (2,0),
// (2,1), (2,2); floats 9-11 are left alone.
#include "core/math/KxVector.h"

// The lobe of a distant light towards `d` (unit length, from the object to
// the light) of colour `c`.
void shProjectDirectional(const KxVector3& d, const KxVector3& c, f32 out[36]);
// A sky of colour `upper` on the side `axis` points to and `lower` below;
// coefficients 5 and 7 are left alone.
void shProjectHemisphere(const KxVector3& axis, const KxVector3& upper, const KxVector3& lower, f32 out[36]);
