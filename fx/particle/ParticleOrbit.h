#pragma once
// The positions of the orbiting motion kinds: a point on the record's
// ellipse, tilted by its plane angles, optionally with the whole orbit frame
// turned so that an axis points along the motion direction.
#include "core/math/KxVector.h"

struct cParticleMotionRecord;

// Centre + the ellipse point (r sin θ S.x, 0, r cos θ S.z) turned by the
// plane angles in rotation `order`; S.y has no effect. w is 0.
KxVector3& particleOrbitPosition(KxVector3& out, const cParticleMotionRecord& record, const KxVector3& scale,
                                 u32 order);
// The same with the turned point then rotated so that the axis of
// `axisType` meets the record's direction; the zero axis (types above 6) or
// a zero direction leave it unturned.
KxVector3& particleOrbitPositionAligned(KxVector3& out, const cParticleMotionRecord& record, const KxVector3& scale,
                                        u32 order, u32 axisType);
