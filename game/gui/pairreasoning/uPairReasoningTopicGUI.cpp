#include "game/gui/pairreasoning/uPairReasoningTopicGUI.h"

#include <cstdio>
#include <string>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "core/text/KxTextEncoding.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/gui/pairreasoning/PairReasoningGUIHelpers.h"
#include "game/gui/pairreasoning/PairReasoningRows.h"
#include "game/scenario/QKScenario.h"
#include "game/screen/sAppFade.h"
#include "game/sound/sAppSound.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/layout/GUILayoutFormat.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjTexture.h"
#include "gui/system/sGUI.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(uPairReasoningTopicGUI, uAppGUI, 0);

const u32 uPairReasoningTopicGUI::TYPE_SEQUENCES[TYPE_NUM] = {3,  13, 5, 6,  17, 10, 4,  23, 8,  14,
                                                              7,  9,  18, 12, 11, 24, 22, 20, 19, 21};

const uPairReasoningTopicGUI::Routine uPairReasoningTopicGUI::KIND_ROUTINES[KIND_NUM] = {
    &uPairReasoningTopicGUI::routineShort,  &uPairReasoningTopicGUI::routineTitle,
    &uPairReasoningTopicGUI::routineFullOpen, &uPairReasoningTopicGUI::routineSwitch,
    &uPairReasoningTopicGUI::routineOut,    &uPairReasoningTopicGUI::routineShort,
    &uPairReasoningTopicGUI::routineBgm,    &uPairReasoningTopicGUI::routineBgmAgain,
    &uPairReasoningTopicGUI::routineFull,   &uPairReasoningTopicGUI::routineWhole};

namespace {

using T = uPairReasoningTopicGUI;
using nPairReasoningGUI::requestSe;
using nPairReasoningGUI::setQK;
using nPairReasoningGUI::setVX;
using nPairReasoningGUI::stopSe;

enum : s32 {
    SE_CLOSE_LINE = 1, SE_TITLE_IN = 3, SE_OUT = 4, SE_SWITCH = 5, SE_ANSWER_IN = 7, SE_TYPE_TITLE = 10,
    SE_TYPE_BASE = 11, SE_LINE = 12, SE_LINE_END = 13, SE_TEXT_END = 14, SE_TYPE_TITLE_ENG = 18
};
// Flag type 0 number 24: the banner is up; number 36 swaps kind 6 for 7.
constexpr u32 kTopicFlagType = 0;
constexpr s32 kBannerFlag = 24;
// Bit 4 of the nQK manager's second status word: the banner closed.
constexpr u32 kClosedStatusBit = 4;
constexpr f32 kWhiteFadeFrames = 5.0f, kUnflashFrames = 12.0f;
constexpr u32 kLineShort = 1000007, kLineMiddle = 1000008, kLineLong = 1000009;
constexpr u32 kSequenceOut = 22, kSequenceSwitch = 20, kSequenceSwitchAgain = 19, kSequenceWhole = 21;
constexpr s32 kTypeWhole = 16, kTypeSwitch = 17, kTypeSwitchAgain = 18, kTypeClosing = 19, kTypeRest = 0;

struct LabelRect {
    f32 left, top, right, bottom;
};
constexpr LabelRect kLabelRects[3] = {{0, 128, 96, 224}, {96, 128, 192, 224}, {192, 128, 288, 224}};


bool japanese() {
    const sGUI* gui = sGUI::getInstance();
    return gui == nullptr || gui->getLanguage(0) == 0;
}

f32 typingSpeed(f32 japaneseSpeed, f32 otherSpeed) { return japanese() ? japaneseSpeed : otherSpeed; }

void setBannerFlag(bool on) {
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->setFlag(kTopicFlagType, kBannerFlag, on);
}

uMasterFader* masterFader() {
    const sAppFade* fades = sAppFade::getInstance();
    return fades != nullptr ? fades->getMasterFader() : nullptr;
}

void startMaster(f32 from, f32 to, f32 frames, bool white) {
    uMasterFader* fader = masterFader();
    if (fader == nullptr) return;
    fader->start(from, to, frames, white ? KxColor{255, 255, 255, 255} : fader->mColor);
}

void putText(cGUIObjText* text, const char* value) {
    if (text == nullptr) return;
    if (value != nullptr) text->setText(value);
    else text->clearMessage();
}

}  // namespace

uPairReasoningTopicGUI::uPairReasoningTopicGUI() : uAppGUI(LAYOUT) {
    setShown(false);
    loadMessages();
}

uPairReasoningTopicGUI::~uPairReasoningTopicGUI() {
    setBannerFlag(false);
    releaseMessages();
}

void uPairReasoningTopicGUI::loadMessages() {
    releaseMessages();
    mpTitleMsg = nAppMessageFile::loadLocalised(TITLE_MESSAGES);
    mpMessageMsg = nAppMessageFile::loadLocalised(TEXT_MESSAGES);
}

void uPairReasoningTopicGUI::releaseMessages() {
    nAppMessageFile::release(mpTitleMsg);
    nAppMessageFile::release(mpMessageMsg);
}

void uPairReasoningTopicGUI::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::event<&T::hide>(this, "非表示"));
    list.add(KxProperty::accessor<&T::getTopicType, &T::setTopicType>(this, "mTopicType", KX_PROP_TYPE_S32));
    uAppGUI::buildPropertyList(list);
}

void uPairReasoningTopicGUI::init() {
    reload(true);
    setManual3DPriority(true);
    setPriority(PRIORITY);
    setDrawView(1);
    setShown(false);
    if (cGUIInstNull* null = kxCast<cGUIInstNull>(findInstance("Null"))) null->setDepthState(1);
    cGUIInstAnimation* lineAnimation = kxCast<cGUIInstAnimation>(findInstance("i_line"));
    for (u32 r = 0; r < ROW_NUM; ++r) {
        char name[16];
        std::snprintf(name, sizeof name, "i_topic%02u", r + 1);
        cGUIInstAnimation* topic = kxCast<cGUIInstAnimation>(findInstance(name));
        if (topic == nullptr) continue;
        mpNumber[r] = kxCast<cGUIObjTexture>(findChild(topic, "pg_number"));
        mpTitle[r] = kxCast<cGUIObjText>(findChild(topic, "m_title"));
        mpBase[r] = kxCast<cGUIObjText>(findChild(topic, "m_base"));
        mpAnswer[r] = kxCast<cGUIObjText>(findChild(topic, "m_answer"));
        mpLine[r] = lineAnimation;
    }
    setPlay(false);
    setTitleTexture(mTitleVariant);
}

void uPairReasoningTopicGUI::move() {
    mEventPassed = false;
    if (mRoutine != nullptr) (this->*mRoutine)();
    uAppGUI::move();
}

// ---- What the controller asks ----

void uPairReasoningTopicGUI::start(s32 row, s32 kind) {
    if (row < 0 || row >= s32(ROW_NUM) || kind < 0 || kind > KIND_HIDDEN) return;
    setPlay(true);
    setShown(true);
    mTopicRow = row;
    mTopicKind = kind;
    if (kind == KIND_HIDDEN) {
        hide();
        return;
    }
    mRoutine = KIND_ROUTINES[kind];
    setStep(0);
}

void uPairReasoningTopicGUI::hide() {
    setBannerFlag(false);
    setPlay(false);
    setShown(false);
    mTopicKind = KIND_HIDDEN;
}

bool uPairReasoningTopicGUI::isBusy() const {
    if (mEventPassed) return false;
    if (mRoutine != nullptr) return true;
    const bool kindWaits = mTopicKind != 2 && mTopicKind != 8 && mTopicKind != 9 && mTopicKind != KIND_HIDDEN;
    const bool typeWaits = mTopicType != 0 && mTopicType != 8 && mTopicType != TYPE_NONE;
    return isShown() && kindWaits && typeWaits;
}

bool uPairReasoningTopicGUI::isActive() const {
    if (mRoutine != nullptr) return true;
    return isShown() && mTopicKind != 8 && mTopicKind != 9 && mTopicKind != KIND_HIDDEN && mTopicType != TYPE_NONE;
}

void uPairReasoningTopicGUI::setTopicType(s32 type) {
    if (type < 0 || type >= s32(TYPE_NUM)) return;
    startSequence(TYPE_SEQUENCES[type]);
    mTopicType = type;
}

void uPairReasoningTopicGUI::setTopic(s32 row, s32 messageRow, s32 pictureRow) {
    if (row < 0 || row >= s32(ROW_NUM)) return;
    mMsgRow[row] = messageRow;
    mTexRow[row] = pictureRow;
    const nPairReasoningRows::cTopicRow topic = nPairReasoningRows::topicRowOf(messageRow);
    if (setQK() || setVX()) {
        const char* path = nPairReasoningRows::topicTexturePath(pictureRow);
        rTexture* previous = path[0] != '\0' ? replaceTexture(SLOT_PICTURE_FIRST + u32(row), path) : nullptr;
        sResource* manager = sResource::getInstance();
        if (previous != nullptr && manager != nullptr) manager->release(previous);
    }
    if (cGUIObjText* title = mpTitle[row]) {
        title->setTypingSpeed(typingSpeed(8.0f, 5.5f));
        putText(title, messageText(mpTitleMsg, s32(topic.mTitle)));
        if (title->getTypingState() == nGUI::MessageText::TYPING) title->setTypingState(nGUI::MessageText::WAIT_STAY);
        title->setTypingEvent(false);
    }
    mBaseStr = messageText(mpMessageMsg, s32(topic.mMessage));
    if (cGUIObjText* base = mpBase[row]) {
        base->setTypingSpeed(typingSpeed(4.0f, 2.5f));
        putText(base, mBaseStr);
        if (base->getTypingState() == nGUI::MessageText::TYPING) base->setTypingState(nGUI::MessageText::WAIT_STAY);
        base->setTypingEvent(false);
    }
    if (mpAnswer[row] != nullptr) mpAnswer[row]->setText("");
}

// Nothing for a variant outside 0-2 (its picture is undefined).
void uPairReasoningTopicGUI::setTitleTexture(u32 variant) {
    if (variant >= VARIANT_NUM) return;
    mTitleVariant = variant;
    if (getLayout() == nullptr) return;
    static const char* const kTitles[VARIANT_NUM] = {"UI\\3_mg\\30_together\\tex\\together_topic02_BM_NOMIP_",
                                                     "UI\\3_mg\\30_together\\tex\\together_topic00_BM_NOMIP_",
                                                     "UI\\3_mg\\30_together_QK\\tex\\together_topic03_BM_NOMIP_"};
    const std::string path = std::string(kTitles[variant]) + (japanese() ? "jpn" : "eng");
    sResource* manager = sResource::getInstance();
    auto put = [&](u32 slot, const char* texture) {
        rTexture* previous = replaceTexture(slot, texture);
        if (previous != nullptr && manager != nullptr) manager->release(previous);
    };
    put(SLOT_TITLE, path.c_str());
    if (setQK() && variant == 2) put(SLOT_TITLE_EXTRA, "UI\\3_mg\\30_together_QK\\tex\\together_topic04_BM_NOMIP");
}

// ---- Notifications ----

void uPairReasoningTopicGUI::onObjectEvent(u32 ownerInstanceId, u32 animationId, u32 event) {
    uAppGUI::onObjectEvent(ownerInstanceId, animationId, event);
    if (event == 0) {
        requestSe(SE_SWITCH);
        numberPlate();
    } else if (event == 1) {
        setBannerFlag(true);
    }
    const bool scriptWaits = mRoutine == &T::routineBgm || mRoutine == &T::routineBgmAgain;
    if ((event == 0 || event == 2 || event == 3) && scriptWaits) mEventPassed = true;
}

void uPairReasoningTopicGUI::onObjectTextTyped(KxObject* text, u32 count) {
    uAppGUI::onObjectTextTyped(text, count);
    if (text != nullptr && text == static_cast<KxObject*>(mpBase[row()])) requestSe(SE_TYPE_BASE);
    else requestSe(japanese() ? SE_TYPE_TITLE : SE_TYPE_TITLE_ENG);
}

// ---- Steps ----

bool uPairReasoningTopicGUI::countWait() {
    mTimer -= mDeltaTime;
    if (mTimer < 0.0f) mTimer = 0.0f;
    return mTimer <= 0.0f;
}

bool uPairReasoningTopicGUI::stateDone() { return isStateAnimationDone(true); }

f32 uPairReasoningTopicGUI::stateLength() {
    const nGUI::FlowRecord* flow = getCurrentFlow();
    if (flow == nullptr || flow->mKind != nGUI::FlowRecord::STATE || flow->mStateIndex >= getStateCount()) return 0.0f;
    const nGUI::State* state = getState(u32(flow->mStateIndex)).mpState;
    return state != nullptr ? f32(state->mEndTime) : 0.0f;
}

void uPairReasoningTopicGUI::flash() {
    startMaster(0.0f, 1.0f, 0.0f, true);
    mDeltaTime = 0.0f;
}
void uPairReasoningTopicGUI::unflash() { startMaster(1.0f, 0.0f, kUnflashFrames, false); }
void uPairReasoningTopicGUI::whiten() { startMaster(0.0f, 1.0f, kWhiteFadeFrames, true); }
void uPairReasoningTopicGUI::clearFade() { startMaster(1.0f, 0.0f, 0.0f, false); }

bool uPairReasoningTopicGUI::faderActive() const {
    const uMasterFader* fader = masterFader();
    return fader != nullptr && fader->isActive();
}

bool uPairReasoningTopicGUI::faderIdle() const {
    const uMasterFader* fader = masterFader();
    return fader == nullptr || !fader->isMoving();
}

void uPairReasoningTopicGUI::titleIn() {
    requestSe(SE_TITLE_IN);
    setTopicType(forRow(1, 9));
}
void uPairReasoningTopicGUI::out() {
    requestSe(SE_OUT);
    setTopicType(forRow(2, 10));
}
void uPairReasoningTopicGUI::answerIn() {
    requestSe(SE_ANSWER_IN);
    setTopicType(forRow(3, 11));
}
void uPairReasoningTopicGUI::rest() { setTopicType(forRow(0, 8)); }

const char* uPairReasoningTopicGUI::messageText(const rGUIMessage* file, s32 index) const {
    return file != nullptr && index >= 0 ? file->getMessage(u32(index)) : nullptr;
}

void uPairReasoningTopicGUI::baseText(f32 speed) {
    cGUIObjText* base = mpBase[row()];
    if (base == nullptr) return;
    if (mTopicType == 6 || mTopicType == 14) {
        base->setText("");
        return;
    }
    const nPairReasoningRows::cTopicRow topic = nPairReasoningRows::topicRowOf(mMsgRow[row()]);
    base->setTypingSpeed(speed);
    putText(base, messageText(mpMessageMsg, s32(topic.mMessage)));
    if (speed != 0.0f) base->setTypingEvent(true);
}

void uPairReasoningTopicGUI::answerText() {
    cGUIObjText* answer = mpAnswer[row()];
    if (answer == nullptr) return;
    const nPairReasoningRows::cTopicRow topic = nPairReasoningRows::topicRowOf(mMsgRow[row()]);
    answer->setTypingSpeed(typingSpeed(4.0f, 2.5f));
    putText(answer, messageText(mpMessageMsg, s32(topic.mAnswer)));
    answer->setTypingEvent(true);
}

// The line's length follows the base text's characters, not its bytes.
void uPairReasoningTopicGUI::line() {
    cGUIInstAnimation* lineAnimation = mpLine[row()];
    if (mBaseStr == nullptr || lineAnimation == nullptr) return;
    lineAnimation->setActive(true);
    const u32 n = kxUtf8CountChars(mBaseStr, 0xFFFFFFFFu, nullptr);
    setInstanceSequence(lineAnimation, n < 8 ? kLineShort : n < 12 ? kLineMiddle : kLineLong);
}

bool uPairReasoningTopicGUI::linePlaying() const {
    cGUIInstAnimation* lineAnimation = mpLine[row()];
    return lineAnimation != nullptr && !lineAnimation->isFinished();
}

void uPairReasoningTopicGUI::numberPlate() {
    cGUIObjTexture* number = mpNumber[row()];
    if (number == nullptr) return;
    u32 label = 0;
    if (setQK() || setVX()) label = nPairReasoningRows::topicRowOf(mMsgRow[row()]).mLabel;
    if (label >= 3) return;
    const LabelRect& rect = kLabelRects[label];
    number->setTextureRect(KxVector4{rect.left, rect.top, rect.right, rect.bottom});
}

void uPairReasoningTopicGUI::showAll(cGUIObjText* text) {
    if (text != nullptr) text->raiseTypingFlags(nGUI::MessageText::TYPING_SHOW_PAGE);
}

void uPairReasoningTopicGUI::showAllTexts() {
    showAll(mpTitle[row()]);
    showAll(mpBase[row()]);
}

void uPairReasoningTopicGUI::startTyping(cGUIObjText* text) {
    if (text == nullptr) return;
    text->raiseTypingFlags(nGUI::MessageText::TYPING_STAY_CANCEL);
    text->setTypingEvent(true);
}

// A text with nothing laid out has nothing left to type.
bool uPairReasoningTopicGUI::typingDone(const cGUIObjText* text) {
    return text == nullptr || !text->hasText() || text->getTypingState() == nGUI::MessageText::IDLE;
}

void uPairReasoningTopicGUI::close() {
    hide();
    mRoutine = &T::routineClosed;
}

void uPairReasoningTopicGUI::playBgm() {
    sAppSound* sound = sAppSound::getInstance();
    if (sound == nullptr) return;
    if (setQK()) sound->requestBgmQK(6, 10, 1.0f, false);
    else sound->requestBgmVX(1, 31, 1.0f, false);
}

// ---- Routines ----

void uPairReasoningTopicGUI::routineClosed() {
    finish();
    if (setQK()) nPairReasoningRows::setScenarioStatus(kClosedStatusBit);
}

// Steps 0-2: the flash, the title coming in and its wait held still.
bool uPairReasoningTopicGUI::stepIntro(u32 s, bool withBase) {
    switch (s) {
        case 0:
            flash();
            setStep(1);
            return true;
        case 1:
            unflash();
            titleIn();
            if (withBase) baseText(0.0f);
            showAll(mpTitle[row()]);
            if (withBase) showAll(mpBase[row()]);
            mDeltaTime = 0.0f;
            wait(15.0f);
            setStep(2);
            return true;
        default:
            return false;
    }
}

void uPairReasoningTopicGUI::routineShort() {
    const u32 s = step();
    if (stepIntro(s, false)) return;
    switch (s) {
        case 2:
            if (faderActive()) {
                mDeltaTime = 0.0f;
                return;
            }
            if (!countWait()) {
                mDeltaTime = 0.0f;
                return;
            }
            wait(30.0f);
            setStep(4);
            return;
        case 4:
            if (!stateDone()) return;
            if (!countWait()) {
                mDeltaTime = 0.0f;
                return;
            }
            baseText(typingSpeed(4.0f, 2.5f));
            setStep(5);
            return;
        case 5:
            if (!typingDone(mpBase[row()])) return;
            wait(8.0f);
            setStep(6);
            return;
        case 6:
            if (!countWait()) return;
            requestSe(SE_TEXT_END);
            rest();
            setStep(7);
            return;
        default:
            finish();
    }
}

void uPairReasoningTopicGUI::routineFull() { stepFull(false); }

void uPairReasoningTopicGUI::routineFullOpen() {
    if (step() == 0) setBannerFlag(true);
    stepFull(true);
}

void uPairReasoningTopicGUI::stepFull(bool open) {
    const u32 s = step();
    if (stepIntro(s, true)) return;
    switch (s) {
        case 2:
            if (faderActive()) {
                mDeltaTime = 0.0f;
                return;
            }
            if (!countWait()) {
                mDeltaTime = 0.0f;
                return;
            }
            wait(15.0f);
            setStep(4);
            return;
        case 4:
            if (!stateDone() || !countWait()) return;
            wait(8.0f);
            setStep(5);
            requestSe(SE_LINE);
            line();
            return;
        case 5:
            if (linePlaying()) return;
            stopSe(SE_LINE);
            setStep(6);
            return;
        case 6:
            if (!countWait()) return;
            requestSe(SE_LINE_END);
            wait(15.0f);
            setStep(7);
            return;
        case 7:
            if (!countWait()) return;
            answerText();
            setStep(8);
            return;
        case 8:
            if (!typingDone(mpAnswer[row()])) return;
            wait(8.0f);
            setStep(9);
            return;
        case 9:
            if (!countWait()) return;
            requestSe(SE_TEXT_END);
            wait(35.0f);
            setStep(10);
            return;
        case 10:
            if (!countWait()) return;
            answerIn();
            setStep(11);
            return;
        case 11:
            if (!stateDone()) return;
            wait(30.0f);
            setStep(12);
            return;
        case 12:
            if (open) {
                finish();
                return;
            }
            if (!countWait()) return;
            setTopicType(forRow(7, 15));
            setStep(13);
            return;
        case 13:
            if (!stateDone()) return;
            setTopicType(kTypeWhole);
            wait(60.0f);
            setStep(14);
            return;
        case 14:
            if (!stateDone() || !countWait()) return;
            setStep(15);
            return;
        default:
            finish();
    }
}

// The fade-out common to the closing kinds from step `first`: at the end
// of the running wait out, the whitening at the state's end, and the close
// once the fader rests.
void uPairReasoningTopicGUI::stepFadeOut(u32 first) {
    const u32 s = step();
    if (s == first) {
        if (!countWait()) return;
        out();
        wait(stateLength() - 5.0f);
        setStep(first + 1);
    } else if (s == first + 1) {
        if (!countWait()) return;
        whiten();
        setStep(first + 2);
    } else if (stateDone() && faderIdle()) {
        close();
        clearFade();
    }
}

void uPairReasoningTopicGUI::routineTitle() {
    const u32 s = step();
    if (s == 0) {
        flash();
        setBannerFlag(true);
        setStep(1);
        return;
    }
    if (s == 1) {
        stepIntro(1, true);
        return;
    }
    switch (s) {
        case 2:
            if (faderActive()) {
                mDeltaTime = 0.0f;
                return;
            }
            if (!countWait()) {
                mDeltaTime = 0.0f;
                return;
            }
            setStep(4);
            return;
        case 4:
            if (!stateDone()) return;
            rest();
            wait(90.0f);
            setStep(5);
            return;
        default:
            stepFadeOut(5);
    }
}

void uPairReasoningTopicGUI::routineSwitch() {
    const u32 s = step();
    const bool shortForm = mTopicType == 13 || mTopicType == 5;
    switch (s) {
        case 0: {
            requestSe(SE_SWITCH);
            const bool resting = mTopicType == 0 || mTopicType == 8;
            if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->mTopicPlayed = 1;
            if (!resting) {
                setTopicType(forRow(13, 5));
                wait(30.0f);
                showAllTexts();
            } else {
                setTopicType(forRow(14, 6));
                wait(0.0f);
            }
            setStep(1);
            return;
        }
        case 1:
            if (!stateDone() || !countWait()) return;
            if (shortForm) {
                wait(90.0f);
                setStep(4);
            } else {
                wait(15.0f);
                setStep(2);
            }
            return;
        case 2:
            if (!countWait()) return;
            wait(35.0f);
            startTyping(mpTitle[row()]);
            setStep(3);
            return;
        case 3:
            if (!typingDone(mpTitle[row()]) || !countWait()) return;
            setStep(5);
            return;
        case 4:
            if (!countWait()) return;
            setStep(5);
            return;
        default:
            stepFadeOut(5);
    }
}

void uPairReasoningTopicGUI::routineOut() {
    const u32 s = step();
    if (s == 0) {
        if (mTopicType != 0 && mTopicType != 8) {
            requestSe(SE_OUT);
            setTopicType(forRow(4, 12));
        } else {
            out();
        }
        showAllTexts();
        wait(stateLength() - 5.0f);
        setStep(1);
    } else if (s == 1) {
        showAllTexts();
        if (!countWait()) return;
        whiten();
        setStep(2);
    } else {
        if (!stateDone() || !faderIdle()) return;
        clearFade();
        close();
    }
}

void uPairReasoningTopicGUI::routineBgm() {
    const u32 s = step();
    switch (s) {
        case 0:
            setTopicType(kTypeSwitch);
            mDeltaTime = 0.0f;
            setStep(1);
            return;
        case 1:
            playBgm();
            numberPlate();
            setStep(2);
            return;
        case 2:
            if (!stateDone()) return;
            rest();
            wait(15.0f);
            setStep(3);
            return;
        case 3:
            if (!countWait()) return;
            startTyping(mpTitle[row()]);
            wait(0.0f);
            setStep(4);
            return;
        case 4:
            if (!typingDone(mpTitle[row()]) || !countWait()) return;
            wait(35.0f);
            setStep(5);
            return;
        default:
            stepFadeOut(5);
    }
}

void uPairReasoningTopicGUI::routineBgmAgain() {
    const u32 s = step();
    switch (s) {
        case 0:
            setTopicType(kTypeSwitchAgain);
            if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->mTopicPlayed = 1;
            baseText(0.0f);
            showAllTexts();
            clearFade();
            mDeltaTime = 0.0f;
            setStep(1);
            return;
        case 1:
            wait(90.0f);
            playBgm();
            numberPlate();
            setStep(2);
            return;
        case 2:
            if (!stateDone()) return;
            setTopicType(kTypeRest);
            setStep(3);
            return;
        default:
            stepFadeOut(3);
    }
}

void uPairReasoningTopicGUI::routineWhole() {
    if (step() == 0) {
        setTopicType(kTypeClosing);
        if (cGUIInstNull* null = kxCast<cGUIInstNull>(findInstance("Null"))) null->setDrawPass(0);
        setStep(1);
        return;
    }
    if (stateDone()) finish();
}
