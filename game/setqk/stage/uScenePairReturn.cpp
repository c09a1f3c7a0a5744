// The QK stage's return into a pair-reasoning sequence while a save loads
// (restore steps 3 and 7-10): the scene of the reasoning comes back from the
// snapshot the save image keeps in the pair-reasoning record, on the stage
// camera, until the controller has frozen it into its still picture; then
// the snapshot's cast goes, the layout takes its part of the block again and
// the restore goes on with the block's own characters. The snapshot comes
// from a save file: ids outside 1-184 end nothing but are skipped, and eye,
// target, planes and field of view that are not finite leave the camera's
// own values.
#include "game/app/sAppSaveData.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/investigation/uThumbnailGUI.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/scenario/ScenarioSaveOwners.h"
#include "game/script/uScriptPlayer.h"
#include "game/setqk/stage/SceneServices.h"
#include "game/setqk/stage/uScene.h"
#include "game/unit/SceneBlockBytes.h"
#include "game/unit/SceneSnapshotCamera.h"

namespace nQK {

namespace {

using namespace nSceneBlockBytes;
using nSnapshotCamera::runningPair;

constexpr s32 FLAG_PAIR_VIEW = 23;
constexpr s32 FLAG_PAIR_PANEL = 3;
constexpr u32 SUB_PANEL_GUI = 33;
constexpr u32 PARTNER_PLAYER = 3;
constexpr s32 PANEL_TALK = 17;
constexpr s32 PANEL_READ = 2;
constexpr u32 BLOCK_VIEWPORT_BITS = 610;
constexpr u8 VIEWPORT_2_BIT = 0x4;
constexpr u8 VIEWPORT_1_BIT = 0x2;
// Record offsets the put reads: action, state word, position.
constexpr u32 RECORD_ACTION = 2;
constexpr u32 RECORD_STATE = 24;
constexpr u32 RECORD_POSITION = 28;

static_assert(uScene::PAIR_RECORD_BYTES == uPairReasoningCtrl::RECORD_BYTES);

}  // namespace

// Step 3 once the loads are in: true when a pair-reasoning sequence runs
// and its scene stands again (the restore goes to step 7).
bool uScene::startPairReturn() {
    const sAppSaveData* save = sAppSaveData::getInstance();
    if (runningPair() == nullptr || save == nullptr) return false;
    nScene::setSystemFlag(FLAG_PAIR_VIEW, false);
    nScene::setSystemFlag(FLAG_PAIR_PANEL, false);
    readSnapshot(nScenarioSave::liveBody() + nScenarioSave::PAIR_REASONING);
    // The stage camera stands still on the snapshot's cut and view.
    if (uAppMotionCamera* stage = kxCast<uAppMotionCamera>(nScene::stageCamera())) {
        stage->mSpeed = 0.0f;
        nSnapshotCamera::place(*stage, mSnapshotCamera, false);
    }
    if (uThumbnailGUI* thumbnails = nScene::thumbnailGUI()) thumbnails->restorePair(mThumbnailState);
    putSnapshotCharacters();
    return true;
}

// The snapshot's cast, up to the first record of id 0.
void uScene::putSnapshotCharacters() {
    for (const cCharacterStateRecord& record : mSnapshot) {
        const s32 id = get<s16>(record.mBytes, 0);
        if (id == 0) break;
        if (id < 1 || u32(id) >= CHARACTER_SLOTS) continue;
        const bool light = (get<u32>(record.mBytes, RECORD_STATE) & 1u) != 0;
        const s32 position = get<s16>(record.mBytes, RECORD_POSITION);
        if (uCharacter* character = putCharacter(id, position, get<u16>(record.mBytes, RECORD_ACTION), light, 0.0f, false))
            character->restoreState(&record);
    }
}

void uScene::finishPairReturn() {
    if (uPairReasoningCtrl* pair = uPairReasoningCtrl::getInstance()) pair->requestFinish();
}

// Step 9: true while the sequence still runs; then the snapshot's cast goes
// and the layout takes its part of the block again.
bool uScene::waitPairFreeze(const u8* block) {
    if (runningPair() != nullptr) return true;
    killAllCharacters(0.0f);
    restoreLayoutPart(block);
    return false;
}

// Step 10: the partner's page shows again while the sub-panel stands in
// state 17 or 2, otherwise the reasoning's view flag is raised; viewports 2
// and 1 show as the block says.
void uScene::reshowAfterPair(const u8* block) {
    const uSubPanelCtrlGUI* panel = nScene::openGUI<uSubPanelCtrlGUI>(SUB_PANEL_GUI);
    const s32 state = panel != nullptr ? panel->mState : -1;
    if (state == PANEL_TALK || state == PANEL_READ) {
        const sScenario* running = nScene::scenario();
        if (uScriptPlayer* partner = running != nullptr ? running->getScriptPlayer(PARTNER_PLAYER) : nullptr) partner->reshowMessage();
    } else {
        nScene::setSystemFlag(FLAG_PAIR_VIEW, true);
    }
    if (sAppCamera* cameras = sAppCamera::getInstance()) {
        const u8 bits = block[BLOCK_VIEWPORT_BITS];
        cameras->getViewport(2).mVisible = (bits & VIEWPORT_2_BIT) != 0;
        cameras->getViewport(1).mVisible = (bits & VIEWPORT_1_BIT) != 0;
    }
}

}  // namespace nQK
