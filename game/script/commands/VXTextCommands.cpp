// The VX set's text, speaker and message-window commands: the speaker with
// the set's name-tag rules (the window always opens with its fade and the
// command waits), the window commands that take a name tag, and the rows
// of the family.
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/investigation/uTalkCharGUI.h"
#include "game/scenario/VXScenario.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/script/ScriptReadPages.h"
#include "game/script/VXScriptPlayer.h"
#include "gui/message/cGUIMessageAnalyzer.h"

namespace nVX {

namespace {
constexpr bool kTextQK = false;
constexpr s32 kSpeedIndexMax = 10;
constexpr s32 kNoticeNameTag = 74;

sScenario* scenario() { return uScriptPlayer::currentScenario(); }

// The page-clear mode of a window opening at once, by the sub-panel state.
s32 quickOpenMode(s32 state) { return state == 4 ? 19 : state == 3 ? 2 : 8; }
}  // namespace

#include "game/script/commands/TextCommandsShared.inc"

void uScriptPlayer::cmdSetSpeaker() {
    mTalkTextSE = services::nameTagSeType(mParam.arg[1], false);
    mTalkChrID = mParam.arg[0];
    setBit(OVERLAY_ACCEPTS);
    if (inTestimony(scenario())) {
        if (uMsgWndGUI* window = getOwnMsgWnd(false)) window->showStatementMarks(true);
    }
    if (mID <= 1) {
        if (uTalkCharGUI* talk = services::talkCharGUI()) talk->setSpeaker(services::talkCharacterId(mTalkChrID, false));
    }
    requestSpeakerPanelState();
    showNameTag(mParam.arg[1]);
    setDefaultTypingSpeed();
}

// No id substitution and no hiding test: a shown window changes its tag; a
// hidden one opens with its fade and the command always waits.
void uScriptPlayer::showNameTag(s32 nameId) {
    uMsgWndGUI* window = getOwnMsgWnd(true);
    if (window == nullptr) return;
    mTalkNameTagID = nameId;
    if (window->isShown()) {
        window->changeName(nameId, false);
        return;
    }
    window->setName(nameId);
    window->show(false);
    services::setPageClearMode(8);
    startExtendRoutine(0);
}

// The name changes without the speaker rules and without a wait.
void uScriptPlayer::cmdSetSpeakerPlain() {
    setBit(OVERLAY_ACCEPTS);
    mTalkChrID = mParam.arg[0];
    mTalkTextSE = services::nameTagSeType(mParam.arg[1], false);
    if (uMsgWndGUI* window = services::msgWnd(MSG_WND_GUI)) {
        window->changeName(mParam.arg[1], false);
        window->showStatementMarks(true);
    }
    mTalkNameTagID = mParam.arg[1];
    setDefaultTypingSpeed();
}

// The set has no raised window and 459 does nothing.
void uScriptPlayer::cmdOpenRaisedMsgWnd() {}
void uScriptPlayer::leaveRaisedMode() {}
void uScriptPlayer::cmdNextPage() {}

// A hidden window opens with its fade under name tag arg[0] and the
// command waits for it.
void uScriptPlayer::cmdOpenMsgWnd() {
    uMsgWndGUI* window = getOwnMsgWnd(true);
    if (window == nullptr || window->isShown()) return;
    mTalkNameTagID = mParam.arg[0];
    window->setName(mTalkNameTagID);
    window->show(false);
    const sScenario* s = scenario();
    const s32 state = services::subPanelState();
    s32 mode = 8;
    if (state == 4) mode = 19;
    if (state == 9) mode = 27;
    if (state == 2 || state == 3) mode = 2;
    if (state == 0) mode = 0;
    if (state != 4 && state != 9 && state != 2 && state != 3 && state != 15 && state != 0 && s != nullptr && s->mSceMode == 1) mode = 0;
    services::setPageClearMode(mode);
    startExtendRoutine(0);
}

void uScriptPlayer::cmdOpenMsgWndNow() {
    uMsgWndGUI* window = getOwnMsgWnd(true);
    if (window == nullptr) return;
    mTalkNameTagID = mParam.arg[0];
    window->setName(mTalkNameTagID);
    window->show(true);
    services::setPageClearMode(quickOpenMode(services::subPanelState()));
}

void registerTextCommands(uScriptPlayer::Dispatch& d) {
    using P = uScriptPlayer;
    d.setHandler({1}, &P::cmdEndScript);
    d.setHandler({5}, &P::cmdSetDefaultTextColor);
    d.setHandlerRanges({{6, 19}}, &P::cmdSetTextColor);
    // 48 is another command in this set.
    d.setHandler({23, 24, 68, 104, 196, 206, 212}, &P::cmdSetPageClearType);
    d.setHandler({590}, &P::cmdSetPageClearTypeTogether);
    d.setHandler({25}, &P::cmdSetTypingSpeed);
    d.setHandler({27}, &P::cmdSuspendCommands);
    d.setHandler({601}, &P::cmdHoldCommands);
    d.setHandler({41}, &P::cmdSetSpeaker);
    d.setHandler({67}, &P::cmdStartTwoWindowMode);
    d.setHandler({103, 105, 110, 111}, &P::cmdNotifyItem);
    d.setHandler({260}, &P::cmdSetSpeakerPlain);
    d.setHandler({389}, &P::cmdChangeNameTag);
    d.setHandler({521}, &P::cmdSetSpeakerIf);
    d.setHandler({541}, &P::cmdSetSpeakerQuiet);
    d.setHandler({563}, &P::cmdCloseMsgWnd);
    d.setHandler({564}, &P::cmdOpenMsgWnd);
    d.setHandler({615}, &P::cmdOpenMsgWndNow);
    d.setHandler({616}, &P::cmdCloseMsgWndNow);
    d.setHandler({800}, &P::cmdSetExcelRow);
    d.setContinuation({41, 521, 563, 564}, &P::waitMsgWndIdle);
}

}  // namespace nVX
