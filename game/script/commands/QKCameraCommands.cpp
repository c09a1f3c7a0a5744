// The QK set's camera commands: the shared moves and waits
// (CameraCommands.inc), the set's own moves, table cameras, layout camera
// motions, camera positions and the dual-cut wait, and their rows.
#include <algorithm>

#include "game/app/sAppFlag.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/scenario/QKScenario.h"
#include "game/screen/sAppFade.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/script/commands/CameraCommandSupport.h"
#include "game/script/uScriptPlayer.h"
#include "game/setqk/character/uCharacter.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppStageUnits.h"

namespace nQK {

namespace {

constexpr bool kQK = true;

uScene* currentScene() { return nCameraCommands::currentSceneOf<uScene>(); }

// Game flags the layout camera motions set.
constexpr u32 FLAG_TYPE_MOTION = 3;
constexpr s32 FLAG_MOTION_8_1 = 251;
constexpr s32 FLAG_MOTION_16_1 = 83;
// Cleared when the dual cut ends.
constexpr s32 FLAG_DUAL_CUT = 4;
constexpr f32 DEFAULT_POSITION_FRAMES = 14.0f;
constexpr s32 DEFAULT_POSITION_EASING = 3;
constexpr f32 UP_RESET_FRAMES = 0.01f;

// The camera of a dual-cut viewport stands at or past its cut's last frame;
// a viewport without one counts as there.
bool atCutEnd(const sAppCamera& cameras, u32 viewport) {
    const uAppMotionCamera* camera = kxCast<uAppMotionCamera>(cameras.getViewportCamera(viewport));
    return camera == nullptr || camera->mFrame >= camera->getCutLength(camera->mCut) - 1.0f;
}

}  // namespace

#include "game/script/commands/CameraCommands.inc"

void uScriptPlayer::cmdResetCameraUp() {
    if (uAppMotionCamera* camera = getCommandCamera())
        camera->moveCameraUp(KxVector3{0.0f, 1.0f, 0.0f, 0.0f}, getArgFrames(0), u32(mParam.arg[1]), mParam.arg[0] == 0);
}

void uScriptPlayer::cmdMoveCameraPosBy() {
    if (uAppMotionCamera* camera = getCommandCamera())
        camera->moveCameraPosBy(pointOf(mParam.farg), getArgFrames(3), u32(mParam.arg[4]), mParam.arg[3] == 0);
}

void uScriptPlayer::cmdMoveTargetPosBy() {
    if (uAppMotionCamera* camera = getCommandCamera())
        camera->moveTargetPosBy(pointOf(mParam.farg), getArgFrames(3), u32(mParam.arg[4]), mParam.arg[3] == 0);
}

void uScriptPlayer::cmdMoveMotionCameraFov() {
    const sAppCamera* cameras = sAppCamera::getInstance();
    if (uAppMotionCamera* camera = cameras != nullptr ? cameras->getMotionCamera() : nullptr)
        camera->moveDepth(mParam.farg[0], getArgFrames(1), u32(mParam.arg[2]), mParam.arg[1] == 0);
}

void uScriptPlayer::cmdSetCameraFromTable() {
    uAppMotionCamera* camera = nCameraCommands::getStageCamera();
    const sAppTable* tables = sScenario::getQKTables();
    nCameraCommands::cCameraRow row;
    if (camera == nullptr || tables == nullptr) return;
    if (!nCameraCommands::readQKCameraRow(*tables, u32(mParam.arg[0]), u32(mParam.arg[1]), row)) return;
    const f32 frames = getArgFrames(2);
    const u32 easing = u32(mParam.arg[3]);
    const bool immediate = mParam.arg[2] == 0;
    camera->moveCameraPos(pointOf(row.mEye), frames, easing, immediate);
    camera->moveTargetPos(pointOf(row.mTarget), frames, easing, immediate);
    if (row.mFov != 0.0f) camera->moveBaseFov(row.mFov, frames, easing, immediate);
    if (row.mDepth != 0.0f) camera->moveDepth(row.mDepth, frames, easing, immediate);
}

void uScriptPlayer::cmdOrbitTargetFromTable() {
    constexpr s32 PAN_TABLE = 3;
    uAppMotionCamera* camera = getCommandCamera();
    const sAppTable* tables = sScenario::getQKTables();
    if (camera == nullptr || tables == nullptr || mParam.arg[0] != PAN_TABLE) return;
    const auto* row = kxTableRow(tables->mCAMERA_PAN_1101, u32(mParam.arg[1]));
    if (row == nullptr) return;
    const f32 frames = getArgFrames(2);
    const u32 easing = u32(mParam.arg[3]);
    const bool immediate = mParam.arg[2] == 0;
    camera->moveTargetDistance(row->radius, frames, easing, immediate);
    camera->moveTargetPitch(row->vertical, frames, easing, immediate);
    camera->moveTargetYaw(row->horizontal, frames, easing, immediate);
}

// ---- Layout camera motions ----

void uScriptPlayer::cmdPlayLayoutCamera() {
    uScene* scene = currentScene();
    uAppLayout* layout = scene != nullptr ? scene->getLayout() : nullptr;
    if (layout == nullptr) return;
    layout->playCameraMotion(mParam.arg[1], mParam.arg[2]);
    scene->applyCutPlacements();
    if (uAppMotionCamera* camera = nCameraCommands::getStageCamera()) {
        camera->mRepeat = camera->mCutRepeat = false;
        const s32 rewind = nCameraCommands::rewindPlayType(mParam.arg[2], camera->mSpeed);
        if ((camera->mAppFlags & uAppMotionCamera::FLAG_RECORDING) != 0 && rewind >= 0)
            camera->pushLayoutMotionCommand(u8(mParam.arg[1]), u8(rewind));
    }
    if (sAppFlag* flags = sAppFlag::getInstance()) {
        flags->setFlag(FLAG_TYPE_MOTION, FLAG_MOTION_8_1, mParam.arg[0] == 8 && mParam.arg[1] == 1);
        flags->setFlag(0, FLAG_MOTION_16_1, mParam.arg[0] == 16 && mParam.arg[1] == 1);
    }
}

// ---- Camera positions ----

void uScriptPlayer::cmdSetCameraPosition() {
    uScene* scene = currentScene();
    if (scene == nullptr) return;
    const bool immediate = isPositionChangeImmediate(*this, mParam.arg[0], mParam.arg[1], scene->getCameraPosition());
    scene->setCameraPosition(mParam.arg[0], immediate, mParam.farg[2], mParam.arg[3]);
    if (uAppMotionCamera* camera = nCameraCommands::getStageCamera()) {
        camera->mRepeat = camera->mCutRepeat = false;
        // At once: the layout's stage camera has its Move bit off, so a move
        // left running would never end and the layout would never settle
        // its camera-position change.
        camera->moveCameraUp(KxVector3{0.0f, 1.0f, 0.0f, 0.0f}, UP_RESET_FRAMES, 0, true);
    }
}

void uScriptPlayer::cmdSetCameraPositionDefault() {
    mParam.farg[2] = DEFAULT_POSITION_FRAMES;
    mParam.arg[3] = DEFAULT_POSITION_EASING;
    cmdSetCameraPosition();
}

void uScriptPlayer::cmdCameraToCharacterPosition() {
    const uScene* scene = currentScene();
    if (scene == nullptr || !scene->isCourtPlace()) return;
    cUnit* unit = scene->getCharacter(mParam.arg[0]);
    if (unit == nullptr || !unit->isKindOf(&uCharacter::DTI)) return;
    const s32 position = static_cast<const uCharacter*>(unit)->getPositionNo();
    const sAppTable* tables = sScenario::getQKTables();
    const auto* row = position >= 0 && tables != nullptr ? kxTableRow(tables->mPOSITION, u32(position)) : nullptr;
    if (row == nullptr) return;
    mParam.arg[0] = s32(row->camera);
    mParam.farg[2] = DEFAULT_POSITION_FRAMES;
    cmdSetCameraPosition();
}

// ---- The dual cut ----

void uScriptPlayer::waitDualCutCamera() {
    const sAppCamera* cameras = sAppCamera::getInstance();
    if (cameras == nullptr || cameras->getCameraMode() != sAppCamera::MODE_SPLIT ||
        (atCutEnd(*cameras, 2) && atCutEnd(*cameras, 1)))
        endExtendRoutine();
}

void uScriptPlayer::cmdEndDualCutCamera() {
    sAppCamera* cameras = sAppCamera::getInstance();
    if (cameras == nullptr || cameras->getCameraMode() != sAppCamera::MODE_SPLIT) return;
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->setFlag(0, FLAG_DUAL_CUT, false);
    cameras->activateMotionCamera();
}

void registerCameraCommands(uScriptPlayer::Dispatch& d) {
    using P = uScriptPlayer;
    registerSharedCameraRows(d);
    d.setHandler({461}, &P::cmdResetCameraUp);
    d.setHandler({463}, &P::cmdMoveCameraPosBy);
    d.setHandler({465}, &P::cmdMoveTargetPosBy);
    d.setHandler({204}, &P::cmdMoveMotionCameraFov);
    d.setHandler({641}, &P::cmdSetCameraPosition);
    d.setContinuation({234}, &P::waitDualCutCamera);
    d.setHandler({235}, &P::cmdEndDualCutCamera);
}

}  // namespace nQK
