// The VX set's camera commands: the shared moves and waits
// (CameraCommands.inc), the set's table cameras, layout camera motions and
// camera positions, and their rows.
#include <algorithm>

#include "game/app/cAppMainLink.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/scenario/VXScenario.h"
#include "game/screen/sAppFade.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/commands/CameraCommandSupport.h"
#include "game/table/VXStageTables.h"
#include "game/unit/AppCharacters.h"
#include "game/unit/AppStageUnits.h"

namespace nVX {

namespace {

constexpr bool kQK = false;

uScene* currentScene() { return nCameraCommands::currentSceneOf<uScene>(); }

const sAppTable* vxTables() {
    const cAppMainLink* main = cAppMainLink::getInstance();
    const ::sAppTable* tables = main != nullptr ? main->getAppTable() : nullptr;
    return kxCast<sAppTable>(tables);
}

bool isCourtPlace(const uScene& scene) { return scene.getPlace() == 1 || scene.getPlace() == 7; }

}  // namespace

#include "game/script/commands/CameraCommands.inc"

void uScriptPlayer::cmdSetCameraFromTable() {
    uAppMotionCamera* camera = nCameraCommands::getStageCamera();
    const sAppTable* tables = vxTables();
    cCameraPlacement row;
    if (camera == nullptr || tables == nullptr) return;
    if (!readCameraPosition(*tables, u32(mParam.arg[0]), u32(mParam.arg[1]), row)) return;
    const f32 frames = getArgFrames(2);
    const u32 easing = u32(mParam.arg[3]);
    const bool immediate = mParam.arg[2] == 0;
    camera->moveCameraPos(pointOf(row.mEye), frames, easing, immediate);
    camera->moveTargetPos(pointOf(row.mTarget), frames, easing, immediate);
}

void uScriptPlayer::cmdOrbitTargetFromTable() {
    uAppMotionCamera* camera = getCommandCamera();
    const sAppTable* tables = vxTables();
    cCameraOrbit row;
    if (camera == nullptr || tables == nullptr) return;
    if (!readCameraOrbit(*tables, u32(mParam.arg[0]), u32(mParam.arg[1]), row)) return;
    const f32 frames = getArgFrames(2);
    const u32 easing = u32(mParam.arg[3]);
    const bool immediate = mParam.arg[2] == 0;
    camera->moveTargetDistance(row.mRadius, frames, easing, immediate);
    camera->moveTargetPitch(row.mVertical, frames, easing, immediate);
    camera->moveTargetYaw(row.mHorizontal, frames, easing, immediate);
}

void uScriptPlayer::cmdPlayLayoutCamera() {
    uScene* scene = currentScene();
    uAppLayout* layout = scene != nullptr ? scene->getLayout() : nullptr;
    if (layout == nullptr) return;
    layout->playCameraMotion(mParam.arg[1], mParam.arg[2]);
    scene->applyCharacterCutPositions();
    setStageRepeat(false);
}

void uScriptPlayer::cmdSetCameraPositionDefault() {
    uScene* scene = currentScene();
    if (scene == nullptr) return;
    const bool immediate = isPositionChangeImmediate(*this, mParam.arg[0], mParam.arg[1], scene->getCameraPosition());
    scene->setCameraPosition(mParam.arg[0], immediate);
    setStageRepeat(false);
}

void uScriptPlayer::cmdCameraToCharacterPosition() {
    const uScene* scene = currentScene();
    if (scene == nullptr || !isCourtPlace(*scene)) return;
    cUnit* unit = scene->getCharacter(mParam.arg[0]);
    if (unit == nullptr || !unit->isKindOf(&uCharacter::DTI)) return;
    const s32 position = static_cast<const uCharacter*>(unit)->getPosition();
    const sAppTable* tables = vxTables();
    const auto* row = position >= 0 && tables != nullptr ? kxTableRow(tables->mPOSITION, u32(position)) : nullptr;
    if (row == nullptr) return;
    mParam.arg[0] = s32(row->camera);
    cmdSetCameraPositionDefault();
}

void registerCameraCommands(uScriptPlayer::Dispatch& d) { registerSharedCameraRows(d); }

}  // namespace nVX
