// The QK set's pair-reasoning commands (PairReasoningCommands.inc): the
// presented item of the QK scenario and the set's music when a staged
// balloon closes.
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
#include "game/scenario/QKScenario.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppFade.h"
#include "game/script/uScriptPlayer.h"
#include "game/setqk/character/uCharacter.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/setqk/stage/uScene.h"
#include "game/sound/sAppSound.h"
#include "gui/text/GUIMessageText.h"
#include "render/camera/sCamera.h"

namespace nQK {

namespace {

constexpr bool kQK = true;

uAppLayout* stageLayout() {
    const uScene* scene = uCharacter::findScene();
    return scene != nullptr ? scene->getLayout() : nullptr;
}

sScenario* pairScenario() {
    ::sScenario* current = ::sScenario::getCurrent();
    return kxCast<sScenario>(current);
}

bool isPresented(s32 tab, s32 item) {
    const sScenario* scenario = pairScenario();
    return scenario != nullptr && scenario->isPresentedItem(tab, item);
}

uScriptPlayer* playerOne() {
    const sScenario* scenario = pairScenario();
    return scenario != nullptr ? scenario->getScriptPlayer(1) : nullptr;
}

// Slots 1-3: the reasoning music gives way to the next piece under a white
// screen.
void closeWithMusic(s32 slot) {
    if (sAppSound* sound = sAppSound::getInstance()) {
        if (slot != 3) {
            sound->fadeOutBgmQK(200, 6, 0);
            sound->fadeOutBgmQK(200, 6, 8);
        }
        sound->fadeOutBgmQK(200, 6, slot == 3 ? 2 : 1);
        if (slot == 1 || slot == 3) sound->requestBgmQK(6, slot == 1 ? 9 : 5, 0.7f, false);
        sound->requestBgmQK(6, 19, 1.0f, false);
    }
    uScriptPlayer::startMasterFade(2, 1, 0.0f);
}

}  // namespace

#include "game/script/commands/PairReasoningCommands.inc"

}  // namespace nQK
