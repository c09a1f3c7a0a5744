#pragma once
// Least forms of the orbit routines of the generator kinds' subsystem; the
// orbit kinds replace them with the same inputs and outputs.
#include "core/math/KxVector.h"
#include "fx/particle/ParticleKindRoutines.h"

struct cParticleNodeBase;
struct cParticleMotionRecord;

// The orbit position of the orbit kinds: the record's circle point scaled
// by x and z of `scale`, turned by its plane angles in `order`, plus its base.
void particleOrbitOffset(const cParticleMotionRecord& record, KxVector3& out, const KxVector3& scale, u32 order);
// The same with the circle first turned so that the axis of `axisType`
// points along the record's direction; types above 6 leave it unturned.
void particleOrbitOffsetAligned(const cParticleMotionRecord& record, KxVector3& out, const KxVector3& scale, u32 order,
                                u32 axisType);
