#pragma once
// Least forms of the strip trackers of the strip kinds: the point set a
// strip particle draws through, rebuilt every frame from the particle's
// position (the head) and its anchor. The strip kinds replace the steps
// with their chain, bend and noise models; the least forms keep the
// inputs, the point layout and the counts and lay the points on the
// straight line from the head to the anchor.
#include "core/math/KxVector.h"

struct cParticlePointSet;

// Bytes of one tracker's points: 32 a point for point types 0 and 2 (a
// position and a second vector), 16 for the others.
u32 particleStripPointBytes(u32 pointType, u32 pointCount);
// Stores the type, the count and the points of a tracker.
void particleInitStripTracker(cParticlePointSet* tracker, KxVector4* points, u32 pointType, u32 pointCount);
// The first set-up from the head and the anchor: the points laid and the
// second vectors (types 0 and 2) zeroed. `nodeData` is the anchor's node
// data of the strip kind; the least form runs no settling step.
void particleStripTrackerSetup(cParticlePointSet* tracker, const void* nodeData, const KxVector3& position,
                               const KxVector3& anchor, f32 scale, u32 slotBit, f32 subFrame);
void particleStripTrackerSetupWind(cParticlePointSet* tracker, const void* nodeData, const KxVector3& position,
                                   const KxVector3& anchor, f32 scale, u32 slotBit, f32 subFrame,
                                   const KxVector3& force);
// One frame of the tracker's points.
void particleStripTrackerStep(cParticlePointSet* tracker, const void* nodeData, const KxVector3& position,
                              const KxVector3& anchor, f32 scale, u32 slotBit, f32 subFrame, f32 factor);
void particleStripTrackerStepWind(cParticlePointSet* tracker, const void* nodeData, const KxVector3& position,
                                  const KxVector3& anchor, f32 scale, u32 slotBit, f32 subFrame, f32 factor,
                                  const KxVector3& force);
// The three other per-frame steps of the strip kinds.
void particleStripTrackerStepA(cParticlePointSet* tracker, const void* context, const void* nodeData,
                               const KxVector3& position, const KxVector3& anchor, f32 scale, u32 slotBit,
                               f32 subFrame);
void particleStripTrackerStepB(cParticlePointSet* tracker, const KxVector3& position, const KxVector3& anchor);
void particleStripTrackerStepC(cParticlePointSet* tracker, const void* context, const void* nodeData,
                               const KxVector3& position, const KxVector3& anchor, f32 scale, u32 slotBit,
                               f32 subFrame);
