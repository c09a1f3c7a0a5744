#include "game/script/VXScriptPlayer.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/area/sAppArea.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/app/sAppGUI.h"
#include "game/app/sInputAction.h"
#include "game/app/sOption.h"
#include "game/gui/framework/uMentalGaugeGUI.h"
#include "game/gui/framework/uMsgInput.h"
#include "game/gui/framework/uObjectionGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/investigation/uThumbnailGUI.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/trial/uStartProductionGUI.h"
#include "game/gui/story/StoryRecordGUIs.h"
#include "game/gui/story/uEventcutGUI.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/screen/sAppFade.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/scenario/VXScenario.h"
#include "game/app/sAppPad.h"
#include "game/script/ScriptPageEnd.h"
#include "game/gui/story/uBattleHitDemoGUI.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/script/ScriptReadPages.h"
#include "game/sound/sAppSound.h"
#include "game/unit/AppCharacters.h"
#include "game/unit/AppStageUnits.h"
#include "gui/message/rGUIMessage.h"

KX_DEFINE_CLASS(nVX::uScriptPlayer, uAppGUI, 0);

namespace nVX {

using namespace nScriptBits;
using M = nGUI::MessageText;
namespace services = nScriptPlayerServices;

namespace {

// Page-end commands that stop the speaker's talking.
constexpr u32 kPageEndCommands[] = {23, 24, 27, 68, 212, 590};

f32 frameScale(const uScriptPlayer& player) { return player.getFrameRateFactor(); }

// The request pass's set rules: the scene jump's kind, the message group
// of the background scripts (the closed ones are in the group after it)
// and the closed ones' labels.
constexpr bool kSceneJumpQK = false;
constexpr s32 kBgScriptGroup = 10;
s32 closedBgLabel(u32 index) { return services::closedBackgroundLabel(index, false); }

// The typing sound of the set; the window's states do not mute it.
constexpr bool kQKTypingSe = false;
constexpr s32 kEpisodeSet = sLauncher::EPISODE_VX;
bool typingWindowHidden() { return false; }
// Every command leaves the quick-name state as it is.
void noteCommand(uScriptPlayer&, u32) {}
// Every character counts as the speaker while the quick-name bit is set.
bool talksAlong(const uScriptPlayer& player, s32) { return player.testBit(QUICK_NAME_OR_ALL_TALK); }
void requestTypingSe(s32 number) {
    if (sAppSound* sound = sAppSound::getInstance()) sound->requestSeVX(0, number, nullptr, false);
}

// The page end's set rules.
constexpr bool kPageEndQK = false;
constexpr s32 kFixedName = 68;
void requestPageSe(s32 type, s32 number) {
    if (sAppSound* sound = sAppSound::getInstance()) sound->requestSeVX(type, number, nullptr, true);
}
void addLogLine(uBackLogGUI& log, s32 file, s32 message, s32 page, s32 name, s32 kind, s32 flag, s32 a, s32 b) {
    log.addLineVX(file, message, page, name, kind, flag, a, b);
}
// The flag of the player's own back-log lines.
constexpr s32 kBackLogLineFlag = 1;
// A right item silences the scene's characters.
void silenceForRightItem(::sScenario& scenario) {
    cUnit* unit = scenario.getScene();
    if (unit != nullptr && unit->isKindOf(&uScene::DTI)) static_cast<uScene*>(unit)->setCharactersPlayable(false);
}

}  // namespace

#include "game/script/ScriptPlayerShared.inc"
#include "game/script/ScriptPageEndSteps.inc"

void uScriptPlayer::beginPageEndFrame() {
    if (mRoutineNo == 0) setBit(OVERLAY_ACCEPTS, false);
}

uScriptPlayer::uScriptPlayer(s32 index) : uAppGUI("UI\\0_system\\01_window\\sys_script_jpn"), cScriptPlayerCore(index) {
    setPriority(PRIORITY_LOWER);
}

void uScriptPlayer::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    services::addSharedProperties(list, this, *this);
    list.add(KxProperty::fieldArray(this, "mFlag", KX_PROP_TYPE_U32, mFlag, 1));
    list.add(KxProperty::field(this, "mMuzaiPageClearHoldTime", KX_PROP_TYPE_F32, &mMuzaiPageClearHoldTime));
    // "メッセージY座標オフセット" in Shift-JIS.
    list.add(KxProperty::field(this, "\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x82\x78\x8D\xC0\x95\x57\x83\x49\x83\x74\x83\x5A\x83\x62\x83\x67",
                               KX_PROP_TYPE_F32, &mMessageYOffset));
}

void uScriptPlayer::setup() {
    services::bindLayoutObjects(*this, *this, false);
    setPriority(mID <= 1 ? PRIORITY_UPPER : PRIORITY_LOWER);
}

// ---- Commands ----

void uScriptPlayer::fadeByTransitionTable(s32 row, s32 column) {
    s32 kind = 0;
    s32 index = 0;
    if (getTransition(row, column, kind, index)) startMasterFade(kind, 0, getFadeFrames(index));
}

// ---- Short continuations ----

void uScriptPlayer::runTimedWait() {
    ++mRoutineNo;
    if (mRoutineTimer <= static_cast<f32>(static_cast<u32>(mParam.arg[0]))) return;
    setBit(TIMED_WAIT, false);
    endExtendRoutine();
}

void uScriptPlayer::runShortTimedWait() {
    if (mRoutineTimer < 2.0f) return;
    setBit(TIMED_WAIT, false);
    endExtendRoutine();
}

void uScriptPlayer::runPlayer2JumpArg0() {
    if (mRoutineNo == 0) {
        mReqLabelNo = static_cast<u32>(mParam.arg[0]);
        setBit(REQ_PLAYER2_LABEL);
        mRoutineNo = 1;
        return;
    }
    endExtendRoutine();
}

void uScriptPlayer::runBranchArg0() {
    mBranchSceJumpNo = static_cast<u32>(mParam.arg[0]);
    setBit(REQ_BRANCH);
}

void uScriptPlayer::runBgScriptArg0() {
    mBgScriptjumpIndex = static_cast<u32>(mParam.arg[0]);
    setBit(REQ_BG_SCRIPT);
}

void uScriptPlayer::runUnitGone() {
    if (mRoutineNo == 0 && mUnitRef[1].get() == nullptr) endExtendRoutine();
}

// The scenario keeps no presented item yet: the jump's condition does not
// hold, and the wait ends.
void uScriptPlayer::runPresentedItemJump() { endExtendRoutine(); }

// ---- Frame ----

void uScriptPlayer::updateSkipBits() {
    const sScenario* s = scenario();
    // Every character counting as the speaker blocks the read test.
    const bool blocked = testBit(QUICK_NAME_OR_ALL_TALK);
    setBit(PAGE_READ, isNumberedPage() && nScriptReadPages::isPageSkippable(kEpisodeSet, mReadFlgPageNo, blocked));
    if (s->mScenarioNo == 6) setBit(PAGE_READ, true);
    if (services::isStatus(s, services::STATUS_NO_SKIP)) setBit(PAGE_READ, false);
    applySkipInput(s, testBit(QUICK_NAME_OR_ALL_TALK));
}

void uScriptPlayer::applyRequests() {
    const sScenario* s = scenario();
    if (s == nullptr || services::isStatus(s, services::STATUS_BACKLOG) || !isRunningPlayer() || services::isOptionOpen()) return;
    if (uMsgWndGUI* window = getOwnMsgWnd(true)) {
        if (mID == 3) services::placeInstance(mpScriptInst, true, window->mNextIconMark != 0 ? 824.0f : 893.0f);
        services::followWindow(*this, *window);
    }
    if (!isRunning() || !s->isRunning()) return;
    serveRequest();
    mFlag[0] &= ~CLEARED_REQUESTS;
}

// Player `player` shows the label of the jump's name in the jump's file. A
// name the file does not hold gives label -1, an empty page, as the set
// does; a missing file raises the load failure.
void uScriptPlayer::jumpToNamedLabel(s32 player) {
    sScenario* s = scenario();
    const char* name = s->getScriptNameText(static_cast<s32>(mJumpFileNo));
    rGUIMessage* messages = services::loadScriptMessage(name);
    if (messages == nullptr) return s->setJumpRequest(1);
    const s32 label = messages->getMessageIndex(mJumpLabelName);
    nAppMessageFile::release(messages);
    uScriptPlayer* other = s->getScriptPlayer(static_cast<u32>(player));
    if (other != nullptr && other->loadMessage(static_cast<s32>(mJumpFileNo), label, false)) {
        if (mpScriptObj != nullptr) mpScriptObj->raiseTypingFlags(M::TYPING_STAY_CANCEL);
        return;
    }
    s->setJumpRequest(1);
}

bool uScriptPlayer::isDrawn() const {
    if (!isWindowDrawn()) return false;
    const sScenario* s = scenario();
    if (services::isStatus(s, services::STATUS_TOPIC) && mCameraUsage == 1) return false;
    const sAppFlag* flags = sAppFlag::getInstance();
    return !(flags != nullptr && flags->getFlag(0, 2));
}

// ---- Messages ----

bool uScriptPlayer::loadMessage(s32 file, s32 label, bool force) {
    sScenario* s = scenario();
    if (file < 0 || s == nullptr) {
        if (s != nullptr) s->setJumpRequest(1);
        return false;
    }
    const bool reload = file != mMessageFileNo || force || mpMsgRes == nullptr;
    if (reload) {
        clear();
        mMessageFileNo = file;
        mLabelNo = static_cast<u32>(label);
        mpMsgRes = services::loadScriptMessage(s->getScriptNameText(file));
        if (mpMsgRes == nullptr) {
            mMessageFileNo = -1;
            s->setJumpRequest(1);
            return false;
        }
        if (label == 0) numberScriptPages(file);
    } else {
        resetForReload();
        mLabelNo = static_cast<u32>(label);
    }
    setPlay(true);
    services::setText(mpScriptObj, getCurrentMessageText());
    if (reload && mpScriptObj != nullptr) mpScriptObj->raiseTypingFlags(M::TYPING_EVENT | M::TYPING_REPORT_CHARS);
    setBit(RUNNING, true);
    return true;
}

}  // namespace nVX
