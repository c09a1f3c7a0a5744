// The QK set's tutorial, credit and other GUI commands: the shared
// handlers (TutorialCommands.inc), the set's tutorial icons and its rows.
#include <cmath>

#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sInputAction.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/gui/framework/uLoadingIconGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/framework/uSystemTutorialCtrl.h"
#include "game/gui/front/uCreditGUIs.h"
#include "game/gui/investigation/uTalkCharGUI.h"
#include "game/gui/investigation/uDialUnlockCtrl.h"
#include "game/gui/story/StoryRecordGUIs.h"
#include "game/scenario/QKScenario.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/script/ScriptPlayerState.h"
#include "game/script/uScriptPlayer.h"

namespace nQK {

namespace {

constexpr bool kQK = true;
sScenario* scenario() { return uScriptPlayer::currentScenario(); }
constexpr u32 kCreditFirstGUI = 52;
constexpr u32 kCreditSecondGUI = 53;
using CreditFirst = uQKCreditFirstGUI;
using CreditSecond = uQKCreditSecondGUI;
// The second part runs over the ending movie, with no background.
constexpr bool kCreditSecondWithBackground = false;
void showCreditCard(CreditFirst& gui, s32 card) { gui.showCredit(card); }
bool isCreditCardShowing(const CreditFirst& gui) { return gui.isShowing(); }
void showCreditSecondAtStart(CreditSecond& gui) { gui.showAtStart(); }
void startCreditSecond(CreditSecond& gui) { gui.startScroll(); }
// Icons of opcodes 686-712; -1: nothing in this set.
constexpr s32 ICONS[27] = {-1, 7,  1,  2,  0,  6,  -1, 21, -1, 24, 47, 31, 60, -1,
                           30, 22, 21, 23, 45, 44, 46, 22, 21, 23, 59, 52, 54};

}  // namespace

s32 uScriptPlayer::tutorialIconOf(u32 opcode, u32, u32, u32) {
    return opcode >= 686 && opcode <= 712 ? ICONS[opcode - 686] : -1;
}

#include "game/script/commands/TutorialCommands.inc"

void registerTutorialCommands(uScriptPlayer::Dispatch& d) {
    using P = uScriptPlayer;
    registerSharedTutorialRows(d);
    d.setHandler({501}, &P::cmdOpenSystemTutorial);
    d.setHandler({502}, &P::cmdShowSystemTutorial);
    d.setHandler({503}, &P::cmdCloseSystemTutorial);
    d.setContinuation({504}, &P::waitSystemTutorial);
    d.setHandler({217}, &P::cmdStartDualCutCamera);
    d.setHandler({250}, &P::cmdOpenDialLock);
    d.setHandler({251}, &P::cmdStartDialLock);
    d.setContinuation({251}, &P::waitDialLock);
    d.setHandler({252}, &P::cmdCloseDialLock);
    d.setHandler({272}, &P::cmdSkipMacro);
}

}  // namespace nQK
