#include "game/script/uScriptPlayer.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/area/sAppArea.h"
#include "game/app/area/cScriptFileName.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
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
#include "game/app/sOption.h"
#include "game/app/sAutoPlay.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/gui/framework/uMentalGaugeGUI.h"
#include "game/gui/framework/uMsgInput.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/app/sAppPad.h"
#include "game/script/ScriptPageEnd.h"
#include "game/gui/story/uBattleHitDemoGUI.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/script/ScriptReadPages.h"
#include "game/sound/sAppSound.h"
#include "game/unit/AppCharacters.h"
#include "game/unit/AppStageUnits.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/message/rGUIMessage.h"

KX_DEFINE_CLASS(nQK::uScriptPlayer, uAppGUI, 0);

namespace nQK {

using namespace nScriptBits;
using M = nGUI::MessageText;
namespace services = nScriptPlayerServices;

f32 uScriptPlayer::mMessagePositionOffset = 4.0f;
f32 uScriptPlayer::mSubtitleMessagePositionOffset = 4.0f;

namespace {

constexpr f32 kFrameRateBase = 30.0f;
// The request pass's set rules: the scene jump's kind, the message group
// of the background scripts (the closed ones are in the group after it)
// and the closed ones' labels.
constexpr bool kSceneJumpQK = true;
constexpr s32 kBgScriptGroup = 11;
s32 closedBgLabel(u32 index) { return services::closedBackgroundLabel(index + 1, true); }
// Request bits cleared by every request pass.
constexpr u32 kClearedRequests = 0x3FC0u | 1u << 17 | 1u << 18 | 1u << 26;
// Page-end commands that stop the speaker's talking.
constexpr u32 kPageEndCommands[] = {23, 24, 27, 48, 68, 212, 590};

f32 frameScale(const uScriptPlayer&) { return kFrameRateBase; }

// The typing sound of the set; no sound while the message window hides.
constexpr bool kQKTypingSe = true;
constexpr s32 kEpisodeSet = sLauncher::EPISODE_QK;
bool typingWindowHidden() {
    const uMsgWndGUI* window = services::msgWnd(cScriptPlayerCore::MSG_WND_GUI);
    return window != nullptr && window->isInHideStates();
}
void requestTypingSe(s32 number) {
    if (sAppSound* sound = sAppSound::getInstance()) sound->requestSeQK(0, number, nullptr, false);
}
// Every command but the name and talk ones ends the quick-name state.
void noteCommand(uScriptPlayer& player, u32 op) {
    if (op != 2 && op != 41 && op != 521 && op != 800 && op != 802) player.setBit(QUICK_NAME_OR_ALL_TALK, false);
}
// Character 110 talks as character 4 while flag 73 is set.
bool talksAlong(const uScriptPlayer& player, s32 id) {
    const sAppFlag* flags = sAppFlag::getInstance();
    return player.mTalkChrID == static_cast<s32>(uScriptPlayer::CHARACTER_ALIAS_FROM) &&
           id == static_cast<s32>(uScriptPlayer::CHARACTER_ALIAS_TO) && flags != nullptr && flags->getFlag(0, 73);
}

// The page end's set rules.
constexpr bool kPageEndQK = true;
constexpr s32 kFixedName = 49;
void requestPageSe(s32 type, s32 number) {
    if (sAppSound* sound = sAppSound::getInstance()) sound->requestSeQK(type, number, nullptr, false);
}
void addLogLine(uBackLogGUI& log, s32 file, s32 message, s32 page, s32 name, s32 kind, s32 flag, s32 a, s32 b) {
    log.addLineQK(file, message, page, name, kind, flag, a, b);
}
// The flag of the player's own back-log lines.
constexpr s32 kBackLogLineFlag = 0;
// A right item silences the scene's characters and ends the flag pair the
// scenario keeps for a pending present.
void silenceForRightItem(::sScenario& scenario) {
    cUnit* unit = scenario.getScene();
    if (unit != nullptr && unit->isKindOf(&uScene::DTI)) {
        const uScene& scene = *static_cast<uScene*>(unit);
        for (u32 id = 0; id < uScene::CHARACTER_SLOTS; ++id) {
            cUnit* slot = scene.getCharacterSlot(id);
            if (slot != nullptr && slot->isKindOf(&uCharacter::DTI)) static_cast<uCharacter*>(slot)->mSeCtrl.setPlayFlag(false);
        }
    }
    sAppFlag* flags = sAppFlag::getInstance();
    if (flags != nullptr && flags->getFlag(0, 44)) {
        flags->setFlag(0, 44, false);
        flags->setFlag(0, 38, false);
    }
}

}  // namespace

#include "game/script/ScriptPlayerShared.inc"
#include "game/script/ScriptPageEndSteps.inc"

// The QK page end also resets the motion queue's cursor and the scenario's
// no-skip state at its first step.
void uScriptPlayer::beginPageEndFrame() {
    if (mRoutineNo != 0) return;
    setBit(OVERLAY_ACCEPTS, false);
    mMotionCursor = -1;
    sScenario* s = scenario();
    if (s != nullptr && (s->mStatusEx >> 4 & 1u) != 0) {
        s->mStatusEx &= ~(1u << 4);
        s->mStatus &= ~(1u << services::STATUS_NO_SKIP);
    }
}

uScriptPlayer::uScriptPlayer(s32 index) : uAppGUI("UI\\0_system\\01_window\\sys_script_jpn"), cScriptPlayerCore(index) {
    mTalkTextSE = TALK_SE_SILENT;
    setPriority(PRIORITY_LOWER);
}

void uScriptPlayer::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    services::addSharedProperties(list, this, *this);
    list.add(KxProperty::fieldArray(this, "mFlag", KX_PROP_TYPE_U32, mFlag, 2));
    list.add(KxProperty::field(this, "mMessagePositionOffset", KX_PROP_TYPE_F32, &mMessagePositionOffset));
    list.add(KxProperty::field(this, "mSubtitleMessagePositionOffset", KX_PROP_TYPE_F32, &mSubtitleMessagePositionOffset));
}

void uScriptPlayer::setup() {
    services::bindLayoutObjects(*this, *this, true);
    if (mID >= 2) {
        if (mpScriptObj != nullptr) {
            mFontFilter[0] = mpScriptObj->getFontFilter0();
            mFontFilter[1] = mpScriptObj->getFontFilter1();
        }
        cGUIObject* demo = findChild(findInstance("i_script_demo"), "Script_demo");
        if (demo != nullptr && demo->isKindOf(&cGUIObjText::DTI)) {
            mDemoFontFilter[0] = static_cast<cGUIObjText*>(demo)->getFontFilter0();
            mDemoFontFilter[1] = static_cast<cGUIObjText*>(demo)->getFontFilter1();
        }
    }
    setPriority(mID <= 1 ? PRIORITY_UPPER : PRIORITY_LOWER);
    setDrawView(1);
}

// ---- Commands ----

// ---- Frame ----

void uScriptPlayer::updateSkipBits() {
    const sScenario* s = scenario();
    setBit(PAGE_READ, isNumberedPage() && nScriptReadPages::isPageSkippable(kEpisodeSet, mReadFlgPageNo, false));
    if (s->mScenarioNo == 8 || s->mScenarioNo == 9) setBit(PAGE_READ, true);
    if (services::isStatus(s, services::STATUS_NO_SKIP)) setBit(PAGE_READ, false);
    applySkipInput(s, false);
}

void uScriptPlayer::placeScriptInstance() {
    if (mID != 3 || mpScriptInst == nullptr) return;
    sAppGUI* gui = sAppGUI::getInstance();
    const cUnit* window = gui != nullptr ? gui->peekGUI(MSG_WND_GUI) : nullptr;
    const cUnit* upper = gui != nullptr ? gui->peekGUI(MSG_WND_GUI_UP) : nullptr;
    if (window == nullptr || !window->isKindOf(&uMsgWndGUI::DTI)) return;
    const auto* w = static_cast<const uMsgWndGUI*>(window);
    const bool upperShown = upper != nullptr && upper->isKindOf(&uMsgWndGUI::DTI) && static_cast<const uMsgWndGUI*>(upper)->isShown();
    const bool mark = w->mNextIconMark != 0;
    services::placeInstance(mpScriptInst, !(mark && !upperShown && !w->mOverlayVisible), mark ? 824.0f : 893.0f);
}

void uScriptPlayer::applyRequests() {
    const sScenario* s = scenario();
    if (s == nullptr || services::isStatus(s, services::STATUS_BACKLOG) || !isRunningPlayer() || services::isOptionOpen()) return;
    placeScriptInstance();
    uMsgWndGUI* window = getOwnMsgWnd(false);
    if (window == nullptr) {
        uGUI::update();
        return;
    }
    services::followWindow(*this, *window);
    if (!isRunning() || !s->isRunning()) return;
    serveRequest();
    mFlag[0] &= ~kClearedRequests;
}

// Player `player` shows the label of the jump's name in the jump's file.
void uScriptPlayer::jumpToNamedLabel(s32 player) { loadMessageByLabelName(mJumpFileNo, mJumpLabelName, player); }

bool uScriptPlayer::isDrawn() const {
    if (!isWindowDrawn()) return false;
    const sAppFlag* flags = sAppFlag::getInstance();
    if (flags != nullptr && flags->getFlag(0, 2)) return false;
    const sOption* option = sOption::getInstance();
    return !(flags != nullptr && flags->getFlag(0, 79) && option != nullptr && option->mSubtitleSetting == 1);
}

// ---- Messages ----

const char* uScriptPlayer::getShownText() const {
    if (mpMsgRes == nullptr || !isRunning()) return nullptr;
    return getCurrentMessageText();
}

bool uScriptPlayer::loadMessage(s32 file, s32 label, bool force) {
    sScenario* s = scenario();
    if (file < 0 || s == nullptr) {
        if (s != nullptr) s->setJumpRequest(1);
        return false;
    }
    if (file == mMessageFileNo && !force && mpMsgRes != nullptr) {
        resetForReload();
        mLabelNo = static_cast<u32>(label);
    } else {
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
    }
    services::setText(mpScriptObj, getCurrentMessageText());
    setPlay(true);
    if (mpScriptObj != nullptr) mpScriptObj->raiseTypingFlags(M::TYPING_EVENT | M::TYPING_REPORT_CHARS);
    setBit(RUNNING, true);
    return true;
}

bool uScriptPlayer::loadMessageByLabelName(u32 file, const char* name, s32 player) {
    sScenario* s = scenario();
    if (s == nullptr) return false;
    const s32 label = services::findLabel(s->getScriptNameText(static_cast<s32>(file)), name);
    uScriptPlayer* target = label >= 0 ? s->getScriptPlayer(static_cast<u32>(player)) : nullptr;
    if (target != nullptr && target->loadMessage(static_cast<s32>(file), label, false)) {
        if (mpScriptObj != nullptr) mpScriptObj->raiseTypingFlags(M::TYPING_STAY_CANCEL);
        return true;
    }
    s->setJumpRequest(1);
    return false;
}

void uScriptPlayer::getTextColor(u32& colour, u32 k, bool ignorePlayer) const {
    const sScenario* s = scenario();
    const s32 running = s != nullptr ? s->getRunningPlayerIndex() : 4;
    colour = cScriptPlayerCore::getTextColor(k, !ignorePlayer && running >= 0 && running <= 1);
}

// ---- The motion queue ----

uCharacter* uScriptPlayer::findCharacter(s32 id) const {
    const sScenario* s = scenario();
    cUnit* sceneUnit = s != nullptr ? s->getScene() : nullptr;
    cUnit* unit = sceneUnit != nullptr && sceneUnit->isKindOf(&uScene::DTI) ? static_cast<uScene*>(sceneUnit)->getCharacter(id) : nullptr;
    return kxCast<uCharacter>(unit);
}

void uScriptPlayer::pushMotionQueue(s32 id, s32 action, bool noStart) {
    if (mMotionLast >= static_cast<s16>(MOTION_QUEUE_SIZE - 1)) return;
    ++mMotionLast;
    mMotionQueue[mMotionLast] = {static_cast<u16>(id), static_cast<u16>(action)};
    const u32 bit = 1u << mMotionLast;
    mMotionNoStart = noStart ? mMotionNoStart | bit : mMotionNoStart & ~bit;
}

void uScriptPlayer::applyNextQueuedMotion() {
    if (mMotionCursor >= mMotionLast) return;
    ++mMotionCursor;
    const MotionEntry& entry = mMotionQueue[mMotionCursor];
    uCharacter* character = findCharacter(entry.mCharacter);
    if (character == nullptr) return;
    if ((mMotionNoStart >> mMotionCursor & 1u) != 0 && character->getAction() != entry.mAction) character->setNoStart(true);
    character->setAction(entry.mAction);
}

bool uScriptPlayer::isQueuedMotionPending() {
    if (mMotionCursor < 0 || mMotionCursor > mMotionLast) return false;
    const MotionEntry& entry = mMotionQueue[mMotionCursor];
    uCharacter* character = findCharacter(entry.mCharacter);
    return character != nullptr && character->getAction() == entry.mAction && !character->isActionSettled();
}

}  // namespace nQK
