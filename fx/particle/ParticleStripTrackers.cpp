#include "fx/particle/ParticleStripTrackers.h"

#include "fx/particle/ParticleKindRoutines.h"

namespace {

bool stripTrackerHasSecondVectors(u32 pointType) { return pointType == 0 || pointType == 2; }

// The points evenly from the head (point 0) to the anchor (the last).
void stripTrackerLayLine(cParticlePointSet* tracker, const KxVector3& head, const KxVector3& anchor) {
    if (tracker == nullptr || tracker->mpPoints == nullptr) return;
    const u32 n = tracker->mCount;
    for (u32 i = 0; i < n; ++i) {
        const f32 f = n > 1 ? f32(i) / f32(n - 1) : 0.0f;
        const KxVector3 p = head + (anchor - head) * f;
        tracker->mpPoints[i] = {p.x, p.y, p.z, 0.0f};
    }
}

}  // namespace

u32 particleStripPointBytes(u32 pointType, u32 pointCount) {
    return pointCount * (stripTrackerHasSecondVectors(pointType) ? 32u : 16u);
}

void particleInitStripTracker(cParticlePointSet* tracker, KxVector4* points, u32 pointType, u32 pointCount) {
    tracker->mType = u8(pointType);
    tracker->mCount = u8(pointCount);
    tracker->mpPoints = points;
}

void particleStripTrackerSetup(cParticlePointSet* tracker, const void*, const KxVector3& position,
                               const KxVector3& anchor, f32, u32, f32) {
    stripTrackerLayLine(tracker, position, anchor);
    if (tracker == nullptr || tracker->mpPoints == nullptr || !stripTrackerHasSecondVectors(tracker->mType)) return;
    for (u32 i = 0; i < tracker->mCount; ++i) tracker->mpPoints[tracker->mCount + i] = {};
}

void particleStripTrackerSetupWind(cParticlePointSet* tracker, const void* nodeData, const KxVector3& position,
                                   const KxVector3& anchor, f32 scale, u32 slotBit, f32 subFrame,
                                   const KxVector3&) {
    particleStripTrackerSetup(tracker, nodeData, position, anchor, scale, slotBit, subFrame);
}

void particleStripTrackerStep(cParticlePointSet* tracker, const void*, const KxVector3& position,
                              const KxVector3& anchor, f32, u32, f32, f32) {
    stripTrackerLayLine(tracker, position, anchor);
}

void particleStripTrackerStepWind(cParticlePointSet* tracker, const void*, const KxVector3& position,
                                  const KxVector3& anchor, f32, u32, f32, f32, const KxVector3&) {
    stripTrackerLayLine(tracker, position, anchor);
}

void particleStripTrackerStepA(cParticlePointSet* tracker, const void*, const void*, const KxVector3& position,
                               const KxVector3& anchor, f32, u32, f32) {
    stripTrackerLayLine(tracker, position, anchor);
}

void particleStripTrackerStepB(cParticlePointSet* tracker, const KxVector3& position, const KxVector3& anchor) {
    stripTrackerLayLine(tracker, position, anchor);
}

void particleStripTrackerStepC(cParticlePointSet* tracker, const void*, const void*, const KxVector3& position,
                               const KxVector3& anchor, f32, u32, f32) {
    stripTrackerLayLine(tracker, position, anchor);
}
