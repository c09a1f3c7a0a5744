#include "game/script/VXScriptPlayer.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/area/sAppArea.h"
#include "game/app/sAppFlag.h"
#include "game/app/sOption.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/scenario/VXScenario.h"
#include "game/script/ScriptPlayerServices.h"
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

sScenario* scenario() {
    ::sScenario* current = ::sScenario::getCurrent();
    return current != nullptr && current->isKindOf(&sScenario::DTI) ? static_cast<sScenario*>(current) : nullptr;
}

constexpr u32 kPageEndCommands[] = {23, 24, 27, 68, 212, 590};

}  // namespace

uScriptPlayer::uScriptPlayer(s32 index) : uAppGUI("UI\\0_system\\01_window\\sys_script_jpn"), cScriptPlayerCore(index) {
    setPriority(PRIORITY_LOWER);
}

uScriptPlayer::~uScriptPlayer() { nAppMessageFile::release(mpMsgRes); }

uScriptPlayer* uScriptPlayer::create(s32 index) {
    uScriptPlayer* player = kxNew<uScriptPlayer>();
    if (player != nullptr) player->mID = index;
    return player;
}

const uScriptPlayer::Dispatch& uScriptPlayer::getDispatch() {
    static const Dispatch table = [] {
        Dispatch d;
        registerCoreCommands(d);
        return d;
    }();
    return table;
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

void uScriptPlayer::init() {
    uAppGUI::init();
    setup();
}

void uScriptPlayer::setup() {
    services::bindLayoutObjects(*this, *this, false);
    setPriority(mID <= 1 ? PRIORITY_UPPER : PRIORITY_LOWER);
}

void uScriptPlayer::bindTextObject(cGUIObjScript* text) {
    mpScriptObj = text;
    mLooseText = text != nullptr;
    if (text == nullptr) return;
    text->mpOwner = this;
    text->raiseTypingFlags(M::TYPING_EVENT | M::TYPING_REPORT_CHARS);
}

// ---- Commands ----

bool uScriptPlayer::isCommandAccepted(u32 opcode) const {
    return !testBit(OVERLAY) || testBit(OVERLAY_ACCEPTS) || opcode == 67;
}

void uScriptPlayer::execCommand(const cScriptParam& record) {
    mExtendRoutine = 0;
    std::memset(&mParam, 0, sizeof(mParam));
    mParam = record;
    mParam.terminateStrings();
    if (Dispatch::Fn handler = getDispatch().handlerOf(mParam.id)) (this->*handler)();
}

s32 uScriptPlayer::startExtendRoutine(s32 lateFrames) {
    if (!testBit(OVERLAY) && mpScriptObj != nullptr && mpScriptObj->getTypingState() == M::TYPING) {
        mpScriptObj->setTypingState(M::WAIT_STAY);
    }
    mExtendRoutine = mParam.id;
    resetRoutine();
    mExtendRoutineLateFrame = lateFrames;
    return 0;
}

s32 uScriptPlayer::endExtendRoutine() {
    if (!testBit(OVERLAY) && mpScriptObj != nullptr) mpScriptObj->raiseTypingFlags(M::TYPING_STAY_CANCEL);
    mExtendRoutine = 0;
    resetRoutine();
    return 0;
}

void uScriptPlayer::runExtendRoutine() {
    mRoutineTimer += mDeltaTime;
    if (Dispatch::Fn continuation = getDispatch().continuationOf(mExtendRoutine)) (this->*continuation)();
}

void uScriptPlayer::cmdMacroBegin() {
    const sScenario* s = scenario();
    mMacroFileNo = s != nullptr ? static_cast<u32>(services::globalFileNo(*s, mParam.arg[0], static_cast<u32>(mParam.arg[1]))) : 0;
    mMacroLabel = static_cast<u32>(mParam.arg[2]);
}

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

bool uScriptPlayer::isRunningPlayer() const {
    const sScenario* s = scenario();
    return s != nullptr && s->findRunningPlayer() == mID && mID < static_cast<s32>(PLAYER_NUM - 1);
}

void uScriptPlayer::updateSkipBits() {
    const sScenario* s = scenario();
    const sAppFlag* flags = sAppFlag::getInstance();
    const sOption* option = sOption::getInstance();
    const bool valid = mReadFlgPageNo != READ_FLAG_NONE && mReadFlgPageNo != READ_FLAG_UNSET;
    const bool read = valid && mReadFlgPageNo < READ_FLAG_LIMIT && flags != nullptr &&
                      flags->mReadFlagVX.test(static_cast<s32>(mReadFlgPageNo)) && !testBit(QUICK_NAME_OR_ALL_TALK);
    setBit(PAGE_READ, valid && (read || (option != nullptr && option->mSkipUnreadSetting == 0)));
    if (s->mScenarioNo == 6) setBit(PAGE_READ, true);
    if (services::isStatus(s, services::STATUS_NO_SKIP)) setBit(PAGE_READ, false);
    setBit(NO_READ_FLAG, mReadFlgPageNo == READ_FLAG_UNSET);
    if (testBit(PAGE_END)) {
        setBit(SKIP, false);
    } else if (services::skipInputHeld(s, testBit(PAGE_READ))) {
        setBit(SKIP, true);
    }
    if (services::isStatus(s, services::STATUS_NO_SKIP) || testBit(QUICK_NAME_OR_ALL_TALK)) setBit(SKIP, false);
    if (testBit(SKIP) && mpScriptObj != nullptr) mpScriptObj->raiseTypingFlags(M::TYPING_SKIP_TO_STOP);
}

void uScriptPlayer::updateStep() {
    if (mTalkHold > 0) --mTalkHold;
    setBit(SE_REQUESTED, false);
    const sScenario* s = scenario();
    if (s == nullptr || services::isStatus(s, services::STATUS_BACKLOG) || !isRunningPlayer() || services::isOptionOpen()) return;
    const bool live = isRunning() && s->isRunning();
    if (live) updateSkipBits();
    if (mReadFlgPageNo == READ_FLAG_UNSET) setBit(NO_READ_FLAG, true);
    uAppGUI::move();
    const f32 frames = getFrameRateFactor() * mDeltaTime / getFps();
    advanceFrame(frames);
    if (mLooseText && mpScriptObj != nullptr) mpScriptObj->update(frames);
    if (!live || mpScriptObj == nullptr) return;
    if (mpScriptObj->getTypingState() == M::WAIT_STAY) {
        if (mExtendRoutine != 0 && mExtendRoutineLateFrame == 0) runExtendRoutine();
        if (mExtendRoutineLateFrame > 0) --mExtendRoutineLateFrame;
    }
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

void uScriptPlayer::serveRequest() {
    sScenario* s = scenario();
    sAppArea* areas = sAppArea::getInstance();
    if (testBit(REQ_CLEAR)) return clear();
    if (testBit(REQ_LABEL)) return void(loadMessage(mMessageFileNo, static_cast<s32>(mReqLabelNo), false));
    if (testBit(REQ_PLAYER2_LABEL) || testBit(REQ_PLAYER1_LABEL)) {
        uScriptPlayer* other = s->getScriptPlayer(testBit(REQ_PLAYER2_LABEL) ? 2 : 1);
        if (other != nullptr) other->loadMessage(mMessageFileNo, static_cast<s32>(mReqLabelNo), false);
        if (mpScriptObj != nullptr) mpScriptObj->raiseTypingFlags(M::TYPING_STAY_CANCEL);
        return;
    }
    if (testBit(REQ_SCENE_JUMP)) return services::sceneJump(*s, mSceneJumpNo, false);
    if (testBit(REQ_BRANCH)) return void(loadMessage(mMessageFileNo, static_cast<s32>(mBranchSceJumpNo), false));
    if (testBit(REQ_LEAVE)) return services::leaveToLauncher(*s);
    if (testBit(REQ_RESTART_CHAPTER)) return areas != nullptr ? areas->restartChapter() : void();
    if (testBit(REQ_RETRY)) return areas != nullptr ? areas->jumpToScript(static_cast<s32>(mRetryJumpNo)) : void();
    if (testBit(REQ_RESTART_SCENE)) return areas != nullptr ? areas->restartScene() : void();
    if (testBit(REQ_BG_SCRIPT)) return void(loadMessage(services::globalFileNo(*s, 10, mBgScriptjumpIndex), 0, false));
    if (testBit(REQ_CLOSED_BG_SCRIPT)) {
        const s32 file = services::globalFileNo(*s, 11, mBgScriptjumpIndex);
        return void(loadMessage(file, services::closedBackgroundLabel(mBgScriptjumpIndex), false));
    }
    if (testBit(REQ_PENDING_B)) return void(loadMessage(s->getReturnFileB(), s->getReturnLabelB(), false));
    if (testBit(REQ_PENDING_A)) return void(loadMessage(s->getReturnFileA(), s->getReturnLabelA(), false));
    if (testBit(REQ_PLAYER2_NAMED)) return labelNameJump();
    if (testBit(REQ_THANKS)) return services::changeArea("aScrnThanks");
}

// A name the file does not hold gives label -1, an empty page, as the set
// does; a missing file raises the load failure.
void uScriptPlayer::labelNameJump() {
    sScenario* s = scenario();
    const char* name = s->getScriptNameText(static_cast<s32>(mJumpFileNo));
    rGUIMessage* messages = services::loadScriptMessage(name);
    if (messages == nullptr) return s->setJumpRequest(1);
    const s32 label = messages->getMessageIndex(mJumpLabelName);
    nAppMessageFile::release(messages);
    uScriptPlayer* other = s->getScriptPlayer(2);
    if (other != nullptr && other->loadMessage(static_cast<s32>(mJumpFileNo), label, false)) {
        if (mpScriptObj != nullptr) mpScriptObj->raiseTypingFlags(M::TYPING_STAY_CANCEL);
        return;
    }
    s->setJumpRequest(1);
}

bool uScriptPlayer::isDrawn() const {
    const sScenario* s = scenario();
    if (s == nullptr || services::isStatus(s, services::STATUS_BACKLOG)) return false;
    const bool together = mID == 3 && mpTogetherText != nullptr && mpTogetherText->getVisible();
    if (!isRunningPlayer() && !together) return false;
    const uMsgWndGUI* window = together && !isRunningPlayer() ? services::msgWnd(MSG_WND_GUI) : getOwnMsgWnd(false);
    if (window == nullptr || !window->isShown()) return false;
    const s32 subPanel = services::subPanelState();
    if ((mID == 3 && (subPanel == 2 || subPanel == 3)) || subPanel == 26) return false;
    if (services::isStatus(s, services::STATUS_COURT_RECORD) && mID != 0) return false;
    if (services::isStatus(s, services::STATUS_TOPIC) && mCameraUsage == 1) return false;
    const sAppFlag* flags = sAppFlag::getInstance();
    return !(flags != nullptr && flags->getFlag(0, 2));
}

void uScriptPlayer::draw(cDraw& draw) {
    if (isDrawn()) uAppGUI::draw(draw);
}

void uScriptPlayer::requestDelete() {
    nAppMessageFile::release(mpMsgRes);
    mMessageFileNo = -1;
    uAppGUI::requestDelete();
}

// ---- Messages ----

const char* uScriptPlayer::getCurrentMessageText() const { return services::messageText(mpMsgRes, mLabelNo); }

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

void uScriptPlayer::clear() {
    nAppMessageFile::release(mpMsgRes);
    mMessageFileNo = -1;
    if (mpScriptObj != nullptr) mpScriptObj->clearMessage();
    setPlay(false);
    resetForReload();
}

void uScriptPlayer::resetForReload() {
    mFlag[0] = 0;
    resetPageFields();
}

void uScriptPlayer::markPageRead() {
    ++mPageNo;
    if (mReadFlgPageNo == READ_FLAG_NONE || mReadFlgPageNo == READ_FLAG_UNSET) return;
    sAppFlag* flags = sAppFlag::getInstance();
    if (mReadFlgPageNo < READ_FLAG_LIMIT && flags != nullptr) flags->mReadFlagVX.assign(static_cast<s32>(mReadFlgPageNo), true);
    ++mReadFlgPageNo;
}

cUnit* uScriptPlayer::findSpeaker() {
    cUnit* speaker = mTalkChr.get();
    if (speaker != nullptr && speaker->isKindOf(&uCharacter::DTI) && static_cast<uCharacter*>(speaker)->mId == mTalkChrID) return speaker;
    const sScenario* s = scenario();
    cUnit* sceneUnit = s != nullptr ? s->getScene() : nullptr;
    speaker = sceneUnit != nullptr && sceneUnit->isKindOf(&uScene::DTI) ? static_cast<uScene*>(sceneUnit)->getCharacter(mTalkChrID) : nullptr;
    mTalkChr.set(speaker);
    return speaker;
}

void uScriptPlayer::pushTypedChar(u32 code) {
    pushRing(code);
    const bool japanese = isJapaneseText();
    const sScenario* s = scenario();
    const bool muted = testBit(SE_REQUESTED) || (s != nullptr && s->isTypingSoundOff()) || testBit(NO_TYPING_SE) ||
                       mpScriptObj == nullptr || mpScriptObj->getTypingSpeed() <= 0.0f ||
                       (testBit(PENDING_SPEED) && mPendingSpeed <= 0.0f);
    if (!muted && !isBlank(code, japanese)) {
        const s32 number = services::typingSeNumber(mTalkTextSE, false);
        if (number >= 0) {
            if (sAppSound* sound = sAppSound::getInstance()) sound->requestSeVX(0, number, nullptr, false);
            setBit(SE_REQUESTED, true);
        } else if (number == services::SE_NONE_SET_BIT) {
            setBit(SE_REQUESTED, true);
        }
    }
    if (mTextColor == ASIDE_COLOR) {
        if (code == (japanese ? 0xFF08u : 0x28u)) setBit(ASIDE, true);
        if (code == (japanese ? 0xFF09u : 0x29u)) setBit(ASIDE, false);
    }
    if (isPausingChar(code, japanese)) return;
    cUnit* speaker = findSpeaker();
    if (speaker != nullptr && speaker->isKindOf(&uCharacter::DTI)) static_cast<uCharacter*>(speaker)->mState &= ~(1u << 5);
}

void uScriptPlayer::onObjectCharTyped(KxObject*, u32 code) { pushTypedChar(code); }
void uScriptPlayer::onObjectTextTyped(KxObject*, u32 count) { onCharsTyped(static_cast<s32>(count)); }

void uScriptPlayer::onCharsTyped(s32 count) {
    mDrawCharNum += static_cast<u32>(count);
    if (!testBit(PENDING_SPEED)) return;
    if (mpScriptObj != nullptr) mpScriptObj->setTypingSpeed(mPendingSpeed);
    setBit(PENDING_SPEED, false);
}

bool uScriptPlayer::isCharacterTalking(s32 id) {
    const sScenario* s = scenario();
    if (mTalkHold > 0 || s == nullptr || s->isMouthOff()) return false;
    if (id != mTalkChrID && !testBit(QUICK_NAME_OR_ALL_TALK)) return false;
    if (mRingCount == 0 || testBit(PAGE_END) || mDrawCharNum == 0) return false;
    const uMsgWndGUI* window = getOwnMsgWnd(false);
    if (window == nullptr || !window->isShown()) return false;
    if (services::isStatus(s, services::STATUS_MENU_SEQUENCE) || mExtendRoutine == 220) return false;
    if (services::isStatus(s, 3) || mExtendRoutine == 224) return false;
    if (testBit(TIMED_WAIT) && mParam.arg[0] > 15) return false;
    if (mpScriptObj == nullptr || mpScriptObj->isNextNodePageBreak() || mpScriptObj->getTypingState() == M::WAIT_PAGE) return false;
    if (mpScriptObj->isCurrentCommandIn(kPageEndCommands, sizeof(kPageEndCommands) / sizeof(u32))) return false;
    if (testBit(ASIDE) || services::isGaugeAnimating()) return false;
    return !lastCharsStopTalking(isJapaneseText());
}

void uScriptPlayer::addBackLogLine() {
    if (uBackLogGUI* log = services::backLog()) log->addLineVX(mMessageFileNo, mLabelNo, mPageNo, mTalkNameTagID, 0, 1, 0, 0);
}

// ---- The save record kept for now: the state word, label, read page and file ----

void uScriptPlayer::storeState(u8* record) const {
    std::memset(record, 0, STATE_BYTES);
    const u32 words[4] = {mFlag[0], mLabelNo, mReadFlgPageNo, static_cast<u32>(mMessageFileNo)};
    std::memcpy(record, words, sizeof(words));
}

void uScriptPlayer::restoreState(const u8* record, s32 script) {
    u32 words[4];
    std::memcpy(words, record, sizeof(words));
    mFlag[0] = 0;
    if ((words[0] & 1u) != 0 && loadMessage(script, static_cast<s32>(words[1]), true)) mFlag[0] = words[0];
    mReadFlgPageNo = words[2];
}

}  // namespace nVX
