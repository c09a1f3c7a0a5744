// The VX set's pair-reasoning commands (PairReasoningCommands.inc): the VX
// scenario keeps no presented item yet, and closing balloon 1 stops the
// reasoning streams and requests the set's next music under a white screen.
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/framework/uMentalGaugeGUI.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/story/StoryRecordGUIs.h"
#include "game/gui/story/uEventcutGUI.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/scenario/VXScenario.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppFade.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/commands/CameraCommandSupport.h"
#include "game/setvx/stage/uAppLayout.h"
#include "game/sound/sAppSound.h"
#include "game/unit/AppStageUnits.h"
#include "gui/text/GUIMessageText.h"
#include "render/camera/sCamera.h"

namespace nVX {

namespace {

constexpr bool kQK = false;
constexpr u64 REASONING_OWNERS = (u64(1) << 2) | (u64(1) << 29) | (u64(1) << 3);

uAppLayout* stageLayout() {
    const uScene* scene = nCameraCommands::currentSceneOf<uScene>();
    return scene != nullptr ? scene->getLayout() : nullptr;
}

bool isPresented(s32, s32) { return false; }

uScriptPlayer* playerOne() {
    ::sScenario* current = ::sScenario::getCurrent();
    if (current == nullptr || !current->isKindOf(&sScenario::DTI)) return nullptr;
    return static_cast<sScenario*>(current)->getScriptPlayer(1);
}

void closeWithMusic(s32) {
    if (sAppSound* sound = sAppSound::getInstance()) {
        sound->stopStreams(REASONING_OWNERS);
        sound->requestBgmVX(1, 30, 0.7f, false);
        sound->requestBgmVX(1, 20, 1.0f, false);
    }
    uScriptPlayer::startMasterFade(2, 1, 0.0f);
}

}  // namespace

#include "game/script/commands/PairReasoningCommands.inc"

}  // namespace nVX
