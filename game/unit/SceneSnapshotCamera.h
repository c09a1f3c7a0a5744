#pragma once
// The camera part of the pair-reasoning snapshot both sets' stages keep:
// 60 bytes with the cut at 0, the eye at 16, the target at 32 and the field
// of view, near and far planes at 48, 52 and 56. The snapshot writes it
// from the stage's second camera; the restore's return into pair reasoning
// puts a camera back on it.
#include "platform/types.h"

class cUnit;
class uAppMotionCamera;
class uPairReasoningCtrl;

namespace nSnapshotCamera {

constexpr u32 BYTES = 60;

// Writes the cut and view of `unit` into `out`; false, and nothing
// written, when `unit` is no motion camera.
bool store(const cUnit* unit, u8* out);

// Puts `camera` on the snapshot's cut and view (up straight); an eye,
// target, plane or field of view that is not finite leaves the camera's
// own. `immediate` settles the moves at once instead of on its next step.
void place(uAppMotionCamera& camera, const u8* snapshot, bool immediate);

// The pair-reasoning controller while a sequence runs, else null.
uPairReasoningCtrl* runningPair();

}  // namespace nSnapshotCamera
