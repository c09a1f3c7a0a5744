// The VX stage's return into a pair-reasoning sequence while a save loads
// (restore steps 3 and 7-9): the scene of the reasoning comes back from the
// snapshot the save image keeps beside the controller's record, on a camera
// of its own, until the controller has frozen it into its still picture;
// then the snapshot's cast goes, the stage camera is back on viewport 2 and
// the restore goes on with the block's own characters. The snapshot comes
// from a save file: ids outside 1-109 end nothing but are skipped, and eye,
// target and planes that are not finite leave the camera's own values.
#include <cstring>

#include "game/app/sAppFlag.h"
#include "game/app/SaveBlocks.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppSaveData.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/investigation/uThumbnailGUI.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/scenario/ScenarioSaveOwners.h"
#include "game/script/VXScriptPlayer.h"
#include "game/setvx/character/uCharacter.h"
#include "game/setvx/character/uCharacterState.h"
#include "game/setvx/stage/VXSceneServices.h"
#include "game/setvx/stage/uScene.h"
#include "game/unit/SceneBlockBytes.h"
#include "game/unit/SceneSnapshotCamera.h"
#include "game/unit/sAppUnit.h"

namespace nVX {

namespace {

using namespace nSceneBlockBytes;
using nSnapshotCamera::runningPair;

constexpr u32 FLAG_PAIR_VIEW = 23;
constexpr u32 FLAG_PAIR_PANEL = 3;
constexpr u32 THUMBNAIL_GUI = 7;
constexpr u32 SUB_PANEL_GUI = 33;
constexpr u32 PARTNER_PLAYER = 3;
// Record offsets the put reads: action, state word, position.
constexpr u32 RECORD_ACTION = 2;
constexpr u32 RECORD_STATE = 24;
constexpr u32 RECORD_POSITION = 28;

void setFlag(u32 n, bool on) {
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->setFlag(0, n, on);
}

}  // namespace

// Step 3 once the loads are in: true when a pair-reasoning sequence runs
// and its scene stands again (the restore goes to step 7).
bool uScene::startPairReturn() {
    sAppSaveData* save = sAppSaveData::getInstance();
    sAppUnit* units = sAppUnit::getInstance();
    sAppCamera* cameras = sAppCamera::getInstance();
    if (runningPair() == nullptr || save == nullptr || units == nullptr || cameras == nullptr) return false;
    setFlag(FLAG_PAIR_VIEW, false);
    setFlag(FLAG_PAIR_PANEL, false);
    auto* camera = kxNew<uAppMotionCamera>();
    if (camera == nullptr || !units->addUnit(sAppUnit::LINE_CAMERA, camera, nullptr)) {
        kxDelete(camera);
        return false;
    }
    mpPairCamera.set(camera);
    const u8* snapshot = save->getGame() + nSaveBlock::game::BODY + nScenarioSave::PAIR_SNAPSHOT_VX;
    for (u32 n = 0; n < SNAPSHOT_CHARACTERS; ++n) std::memcpy(mSnapshot[n], snapshot + n * RECORD_BYTES, RECORD_BYTES);
    std::memcpy(mSnapshotCamera, snapshot + SNAPSHOT_CHARACTERS * RECORD_BYTES, SNAPSHOT_CAMERA_BYTES);
    std::memcpy(mThumbnailState, snapshot + SNAPSHOT_CHARACTERS * RECORD_BYTES + SNAPSHOT_CAMERA_BYTES, THUMBNAIL_BYTES);
    nSnapshotCamera::place(*camera, mSnapshotCamera, true);
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* thumbnails = gui != nullptr ? gui->peekGUI(THUMBNAIL_GUI) : nullptr;
    if (thumbnails != nullptr && thumbnails->isKindOf(&uThumbnailGUI::DTI))
        static_cast<uThumbnailGUI*>(thumbnails)->restorePair(mThumbnailState);
    if (uAppMotionCamera* stage = kxCast<uAppMotionCamera>(cameras->getStageCamera())) stage->mCut = camera->mCut;
    cameras->setAltStageCamera(camera);
    putSnapshotCharacters();
    return true;
}

// The snapshot's cast, up to the first record of id 0.
void uScene::putSnapshotCharacters() {
    for (const u8* record : mSnapshot) {
        const s32 id = get<s16>(record, 0);
        if (id == 0) break;
        if (id < 1 || u32(id) >= CHARACTER_SLOTS) continue;
        const bool light = (get<u32>(record, RECORD_STATE) & 1u) != 0;
        cUnit* unit = putCharacter(id, get<s16>(record, RECORD_POSITION), get<u16>(record, RECORD_ACTION), light, 0.0f);
        if (unit != nullptr && unit->isKindOf(&uCharacter::DTI))
            static_cast<uCharacter*>(unit)->restoreState(reinterpret_cast<const cCharacterStateRecord*>(record));
    }
}

void uScene::finishPairReturn() {
    if (uPairReasoningCtrl* pair = uPairReasoningCtrl::getInstance()) pair->requestFinish();
}

// Step 8: true while the sequence still runs; then the snapshot's cast and
// camera go.
bool uScene::waitPairFreeze() {
    if (runningPair() != nullptr) return true;
    killAllCharacters(0.0f);
    if (sAppCamera* cameras = sAppCamera::getInstance()) cameras->setAltStageCamera(nullptr);
    if (cUnit* camera = mpPairCamera.get()) camera->requestDelete();
    mpPairCamera.set(nullptr);
    return false;
}

// Step 9: the partner's page shows again while the sub-panel stands in
// state 17 or 2; otherwise the reasoning's view flag is raised.
void uScene::reshowAfterPair() {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(SUB_PANEL_GUI) : nullptr;
    const s32 state = unit != nullptr && unit->isKindOf(&uSubPanelCtrlGUI::DTI) ? static_cast<uSubPanelCtrlGUI*>(unit)->mState : -1;
    sScenario* running = nScene::scenario();
    uScriptPlayer* partner = running != nullptr ? running->getScriptPlayer(PARTNER_PLAYER) : nullptr;
    if ((state == 17 || state == 2) && partner != nullptr) {
        partner->reshowMessage();
    } else if (state != 17 && state != 2) {
        setFlag(FLAG_PAIR_VIEW, true);
    }
}

}  // namespace nVX
