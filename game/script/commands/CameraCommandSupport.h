#pragma once
// What the camera commands of both script players share beside the
// players: the scene and cameras they drive, the QK set's camera-position
// tables by selector, and the play type a logged layout motion is rewound
// with.
#include "app/unit/cUnit.h"
#include "game/scenario/sScenario.h"
#include "platform/types.h"

class uAppMotionCamera;

namespace nQK {
class sAppTable;
}

namespace nCameraCommands {

// The running scenario's scene when it is a `Scene`, else null.
template <class Scene>
Scene* currentSceneOf() {
    const ::sScenario* scenario = ::sScenario::getCurrent();
    cUnit* scene = scenario != nullptr ? scenario->getScene() : nullptr;
    return kxCast<Scene>(scene);
}

// The camera most move commands drive: while the pair-reasoning controller
// shows its sub GUI the camera of viewport 1, else the stage camera; null
// when that unit is no uAppMotionCamera.
uAppMotionCamera* getCommandCamera();
// The stage camera and the alternative stage camera as motion cameras.
uAppMotionCamera* getStageCamera();
uAppMotionCamera* getAltStageCamera();

// A camera-position row of the QK tables: eye, target, fov and depth.
struct cCameraRow {
    f32 mEye[3] = {};
    f32 mTarget[3] = {};
    f32 mFov = 0.0f;
    f32 mDepth = 0.0f;
};
static constexpr u32 QK_SELECTOR_COUNT = 45;
// Row `row` of the table selector `selector` names; false for a selector
// without a table (none, or above 44) and for a row past the table.
bool readQKCameraRow(const nQK::sAppTable& set, u32 selector, u32 row, cCameraRow& out);

// The play type that undoes play type `type` of a layout motion, given the
// stage camera's speed; -1 for the types that are not logged (2, 3, 4).
s32 rewindPlayType(s32 type, f32 speed);

}  // namespace nCameraCommands
