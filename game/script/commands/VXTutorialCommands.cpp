// The VX set's tutorial, credit and other GUI commands: the shared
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
#include "game/scenario/VXScenario.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/script/ScriptPlayerState.h"
#include "game/script/VXScriptPlayer.h"

namespace nVX {

namespace {

constexpr bool kQK = false;
sScenario* scenario() { return uScriptPlayer::currentScenario(); }
constexpr u32 kCreditFirstGUI = 49;
constexpr u32 kCreditSecondGUI = 50;
using CreditFirst = uCreditFirstGUI;
using CreditSecond = uCreditSecondGUI;
// The staff text scrolls over the shared background.
constexpr bool kCreditSecondWithBackground = true;
// Numbers below 0 are as far out of the page table as those above 11.
void showCreditCard(CreditFirst& gui, s32 card) { gui.showPage(static_cast<u32>(card)); }
bool isCreditCardShowing(const CreditFirst& gui) { return gui.isPlayingPage(); }
void showCreditSecondAtStart(CreditSecond& gui) { gui.resetScroll(); }
void startCreditSecond(CreditSecond& gui) { gui.start(); }
// Icons of opcodes 686-712; -1: nothing in this set. 694 and 706 show
// other icons at scenario 1, chapter 0, scene 5.
constexpr s32 ICONS[27] = {0,  6,  -1, 21, -1, 24, 47, 31, 60, -1, 30, 22, 21, 23,
                           45, 44, 46, 22, 23, 21, 59, 52, 54, -1, -1, -1, -1};

}  // namespace

s32 uScriptPlayer::tutorialIconOf(u32 opcode, u32 scenario, u32 chapter, u32 scene) {
    if (opcode < 686 || opcode > 712) return -1;
    const bool first = scenario == 1 && chapter == 0 && scene == 5;
    if (opcode == 694 && first) return 55;
    if (opcode == 706 && first) return 53;
    return ICONS[opcode - 686];
}

#include "game/script/commands/TutorialCommands.inc"

void registerTutorialCommands(uScriptPlayer::Dispatch& d) {
    registerSharedTutorialRows(d);
}

}  // namespace nVX
