// The QK set's text, speaker and message-window commands: the speaker and
// its name tag with the set's id rules, the raised window, the window's
// opening before the next speaker, and the rows of the family.
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/investigation/uTalkCharGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uFader.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/script/ScriptReadPages.h"
#include "game/script/uScriptPlayer.h"
#include "gui/message/cGUIMessageAnalyzer.h"

namespace nQK {

namespace {
constexpr bool kTextQK = true;
constexpr s32 kSpeedIndexMax = 20;
constexpr s32 kNoticeNameTag = 55;
constexpr s32 kNoSpeaker = uScriptPlayer::NO_SPEAKER_NAME;
// Characters the talk-partner GUI shows as character 3.
constexpr s32 kTalkAliases[] = {9, 143, 144, 155, 156, 172, 173};

sScenario* scenario() { return uScriptPlayer::currentScenario(); }
}  // namespace

#include "game/script/commands/TextCommandsShared.inc"

namespace {

// Name 100 shows 94 while flag (0, 87) is set, name 2 the speaker-less
// name while flag (0, 88) is set.
s32 substituteName(s32 nameId) {
    if (nameId == 100 && isFlagSet(0, 87)) return 94;
    if (nameId == 2 && isFlagSet(0, 88)) return kNoSpeaker;
    return nameId;
}

bool isModelFaderCovering() {
    const sAppFade* fade = sAppFade::getInstance();
    const uScrnFader* fader = fade != nullptr ? fade->getModelFader() : nullptr;
    return fader != nullptr && fader->isCovering();
}

}  // namespace

void uScriptPlayer::cmdSetSpeaker() {
    mTalkChrID = mParam.arg[0];
    setBit(OVERLAY_ACCEPTS);
    const sScenario* s = scenario();
    if (inTestimony(s)) {
        if (uMsgWndGUI* window = getOwnMsgWnd(false)) window->showStatementMarks(true);
    }
    if (mID <= 1) {
        if (uTalkCharGUI* talk = services::talkCharGUI()) {
            s32 id = mTalkChrID;
            for (s32 alias : kTalkAliases) id = id == alias ? 3 : id;
            talk->setSpeaker(services::talkCharacterId(id, true));
        }
    }
    requestSpeakerPanelState();
    showNameTag(mParam.arg[1]);
    mTalkTextSE = services::nameTagSeType(mTalkNameTagID, true);
    setDefaultTypingSpeed();
}

// Shown: the tag changes and that is all. Otherwise the name is written,
// the window opens (at once when bit 22 or a window command ahead asks),
// the page-clear panel takes the mode of the sub-panel's next state, and
// an opening with its fade makes the command wait for the window.
void uScriptPlayer::showNameTag(s32 nameId) {
    nameId = substituteName(nameId);
    uMsgWndGUI* window = getOwnMsgWnd(true);
    if (window == nullptr) return;
    if (window->isShown()) {
        if (!window->isInHideStates()) window->changeName(nameId, false);
        mTalkNameTagID = nameId;
        return;
    }
    if (!window->isInHideStates()) {
        window->setName(nameId);
        window->refreshNameTag();
    }
    mTalkNameTagID = nameId;
    const bool quick = testBit(QUICK_NAME_OR_ALL_TALK) || (mpScriptObj != nullptr && mpScriptObj->hasWindowCommandAhead());
    window->show(quick);
    const uSubPanelCtrlGUI* panel = services::subPanel();
    const s32 next = panel != nullptr ? panel->mStateNext : -1;
    s32 mode = quick ? 1 : 8;
    if (next == 0) mode = 0;
    if (next == 2 || next == 3) mode = 2;
    if (next == 4) mode = 19;
    if (next == 9) mode = 27;
    services::setPageClearMode(mode);
    if (!quick) startExtendRoutine(0);
}

// As the speaker command, with the window's statement marks and no
// sub-panel change or highlight.
void uScriptPlayer::cmdSetSpeakerPlain() {
    setBit(OVERLAY_ACCEPTS);
    mTalkChrID = mParam.arg[0];
    showNameTag(mParam.arg[1]);
    mTalkTextSE = services::nameTagSeType(mTalkNameTagID, true);
    if (uMsgWndGUI* window = services::msgWnd(MSG_WND_GUI)) window->showStatementMarks(true);
    setDefaultTypingSpeed();
}

void uScriptPlayer::cmdOpenRaisedMsgWnd() {
    uMsgWndGUI* window = getOwnMsgWnd(true);
    if (window == nullptr) return;
    if (window->isShown() && !window->isInHideStates()) {
        window->hideNameTag(kNoSpeaker);
        services::setPageClearMode(2);
        return;
    }
    window->changeName(kNoSpeaker, true);
    window->show(isModelFaderCovering());
    window->hideNameTag(kNoSpeaker);
    services::setPageClearMode(8);
    if (uMsgWndGUI* lower = services::msgWnd(MSG_WND_GUI)) lower->mRaisedMode = 2;
    if (mpScriptObj != nullptr) {
        mpScriptObj->setFontFilter(0, mDemoFontFilter[0]);
        mpScriptObj->setFontFilter(1, mDemoFontFilter[1]);
    }
    startExtendRoutine(0);
}

void uScriptPlayer::leaveRaisedMode() {
    uMsgWndGUI* lower = services::msgWnd(MSG_WND_GUI);
    if (lower == nullptr || lower->mRaisedMode != 2) return;
    lower->mRaisedMode = 0;
    if (mpScriptObj != nullptr) {
        mpScriptObj->setFontFilter(0, mFontFilter[0]);
        mpScriptObj->setFontFilter(1, mFontFilter[1]);
    }
}

void uScriptPlayer::cmdNextPage() {
    ++mPageNo;
    if (mpScriptObj != nullptr) mpScriptObj->setPage(mPageNo, true);
}

// The set has no fading open of its own: 564 does nothing here.
void uScriptPlayer::cmdOpenMsgWnd() {}

// The window opens at once under the next speaker's name tag.
void uScriptPlayer::cmdOpenMsgWndNow() {
    const s32 next = findNextSpeakerCommand();
    const s32 nameId = substituteName(next >= 0 ? next : kNoSpeaker);
    uMsgWndGUI* window = getOwnMsgWnd(true);
    if (window == nullptr) return;
    window->setName(nameId);
    window->refreshNameTag();
    window->show(true);
    const s32 state = services::subPanelState();
    services::setPageClearMode(state == 4 ? 19 : state == 3 ? 2 : 8);
}

void registerTextCommands(uScriptPlayer::Dispatch& d) {
    using P = uScriptPlayer;
    d.setHandler({1}, &P::cmdEndScript);
    d.setHandler({5}, &P::cmdSetDefaultTextColor);
    d.setHandlerRanges({{6, 19}}, &P::cmdSetTextColor);
    d.setHandler({23, 24, 48, 68, 104, 196, 206, 212}, &P::cmdSetPageClearType);
    d.setHandler({590}, &P::cmdSetPageClearTypeTogether);
    d.setHandler({25}, &P::cmdSetTypingSpeed);
    d.setHandler({27}, &P::cmdSuspendCommands);
    d.setHandler({601}, &P::cmdHoldCommands);
    d.setHandler({41}, &P::cmdSetSpeaker);
    d.setHandler({59}, &P::cmdOpenRaisedMsgWnd);
    d.setHandler({67}, &P::cmdStartTwoWindowMode);
    d.setHandler({103, 105, 110, 111}, &P::cmdNotifyItem);
    d.setHandler({260}, &P::cmdSetSpeakerPlain);
    d.setHandler({389}, &P::cmdChangeNameTag);
    d.setHandler({459}, &P::cmdNextPage);
    d.setHandler({521}, &P::cmdSetSpeakerIf);
    d.setHandler({541}, &P::cmdSetSpeakerQuiet);
    d.setHandler({563}, &P::cmdCloseMsgWnd);
    d.setHandler({615}, &P::cmdOpenMsgWndNow);
    d.setHandler({616}, &P::cmdCloseMsgWndNow);
    d.setHandler({800}, &P::cmdSetExcelRow);
    d.setContinuation({41, 260, 521, 563}, &P::waitMsgWndIdle);
    d.setContinuation({59}, &P::waitMsgWndReady);
}

}  // namespace nQK
