// The back log's screen: the layout bound at set-up, the lines laid out and
// built when it opens, the open-run-close cycle, scrolling by pad, wheel and
// the scroll bar, and the placement of markers, lines and button icons.
#include <cmath>
#include <cstring>

#include "app/main/sMain.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sInputAction.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/uMsgInput.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/gui/subpanel/uSubPanelBacklogBarGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/script/ScriptPlayerServices.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjRoot.h"
#include "render/camera/sCamera.h"

namespace {

constexpr u32 kBackLogViewport = 0;
constexpr f32 kBackLogTrack = 350.0f;
constexpr f32 kBackLogShownTop = -170.0f;
constexpr f32 kBackLogShownBottom = 1080.0f;
constexpr f32 kBackLogEnglishIconLift = 14.0f;
constexpr u32 kBackLogLanguageEnglishScreen = 1;

bool backLogIsVX() { return sLauncher::currentEpisodeSet() == sLauncher::EPISODE_VX; }

s32 noNameOfSet() { return backLogIsVX() ? cBackLogLine::NO_NAME_VX : cBackLogLine::NO_NAME_QK; }

s32 nameIdOf(const cBackLogLine& line) { return backLogIsVX() ? line.mNameIdVX : line.mNameIdQK; }

// Name-tag ids whose line shows the plain frame.
bool isPlainFrameName(s32 nameId) {
    static constexpr s32 kVX[] = {68, 69, 72, 73, 74};
    static constexpr s32 kQK[] = {49, 50, 53, 54, 55};
    for (s32 id : backLogIsVX() ? kVX : kQK)
        if (id == nameId) return true;
    return false;
}

// Message `number` of `file`, or null when either is missing.
const char* nameTextOf(const rGUIMessage* file, s32 number) {
    if (file == nullptr || number < 0 || u32(number) >= file->getMessageCount()) return nullptr;
    return file->getMessage(u32(number));
}

// The frame's time in seconds (the fixed 30 frames a second without a main system).
f32 backLogFrameSeconds() {
    const sMain* main = sMain::getInstance();
    return main != nullptr && main->mFps > 0.0f ? main->mDeltaTime / main->mFps : 1.0f / 30.0f;
}

f32 backLogViewHeight() {
    const sCamera* cameras = sCamera::getInstance();
    if (cameras == nullptr) return 0.0f;
    const KxRect& region = cameras->getViewport(kBackLogViewport).mRegion;
    return f32(region.bottom - region.top);
}

f32 knobLengthOf(s32 lines) {
    if (lines <= 10) return 245.0f;
    if (lines <= 20) return 210.0f;
    if (lines <= 30) return 175.0f;
    if (lines <= 40) return 140.0f;
    return 105.0f;
}

f32 clampTo(f32 value, f32 low, f32 high) { return value < low ? low : value > high ? high : value; }

void moveInstanceY(cGUIInstance* instance, f32 y) {
    if (cGUIInstNull* placed = kxCast<cGUIInstNull>(instance)) placed->setPosY(y);
}

f32 instanceY(cGUIInstance* instance) {
    const cGUIInstNull* placed = kxCast<cGUIInstNull>(instance);
    return placed != nullptr ? placed->getPosY() : 0.0f;
}

f32 instanceX(cGUIInstance* instance) {
    const cGUIInstNull* placed = kxCast<cGUIInstNull>(instance);
    return placed != nullptr ? placed->getPosX() : 0.0f;
}

cGUIObjMessage* messageObjectOf(cGUIInstance* instance, u32 id) {
    if (instance == nullptr || !instance->isKindOf(&cGUIInstAnimation::DTI)) return nullptr;
    cGUIObjRoot* root = static_cast<cGUIInstAnimation*>(instance)->getRootObject();
    cGUIObject* object = root != nullptr ? root->findById(id) : nullptr;
    return kxCast<cGUIObjMessage>(object);
}

bool backLogEnglishScreen() {
    const sAppGUI* gui = sAppGUI::getInstance();
    return gui != nullptr && gui->getLanguage(0) == kBackLogLanguageEnglishScreen;
}

}  // namespace

// ---- Set-up ----

void uBackLogGUI::init() {
    uAppGUI::init();
    setPriority(DRAW_PRIORITY);
    findInstance(INST_BOUND);
    mpInstList = findInstance(INST_LIST);
    mpInstSerifNew = findInstance(INST_SERIF_NEW);
    mpInstSerifOld = findInstance(INST_SERIF_OLD);
    advanceFrame(0.0f);
    bindLines();
    loadMessageFiles();
    releaseCache();
    setMove(false);
    setDraw(false);
    mSpeed = 48.0f;
    mHoldTimeOld = mHoldTimeNew = 0.0f;
    mSpeedRate = 1.0f;
    mState = STATE_IDLE;
}

void uBackLogGUI::bindLines() {
    cGUIInstance* source = findInstance(INST_LINE);
    const sAppGUI* gui = sAppGUI::getInstance();
    const u32 textId = gui == nullptr || gui->getLanguage(0) == 0 ? OBJ_TEXT_JAPANESE : OBJ_TEXT_OTHER;
    for (u32 i = 0; i < LINE_NUM && source != nullptr; ++i) {
        cGUIInstance* instance = i == 0 ? source : cloneInstance(source);
        if (instance != nullptr && i > 0) {
            instance->setActive(true);
            if (mpInstList != nullptr) mpInstList->addChild(instance);
        }
        mLines[i].mpInst = instance;
        mLines[i].mpObjText = messageObjectOf(instance, textId);
        mLines[i].mpObjName = messageObjectOf(instance, OBJ_NAME);
    }
}

// ---- Building ----

void uBackLogGUI::buildLog() {
    for (cBackLogLine& line : mLines) {
        if (line.mpInst != nullptr) line.mpInst->setVisible(false);
        line.mIsBuilt = 0;
        line.mHasIcon = 0;
        line.mIconNum = 0;
    }
    if (mpInstSerifNew != nullptr) mpInstSerifNew->setVisible(false);
    if (mpInstSerifOld != nullptr) mpInstSerifOld->setVisible(false);
    mIconList.clear();
    if (mLogNum == 0) {
        const sScenario* scenario = sScenario::getCurrent();
        const s32 script = scenario != nullptr ? scenario->getScriptNo() : 0;
        if (backLogIsVX())
            addLineVX(script, LABEL_EMPTY_LOG, 0, cBackLogLine::NO_NAME_VX, 0, 1, 0, 0);
        else
            addLineQK(script, LABEL_EMPTY_LOG, 0, cBackLogLine::NO_NAME_QK, 0, 1, 0, 0);
        mPlaceholder = 1;
    }
    const s32 n = mLogNum;
    f32 base = 870.0f;
    f32 oldOffset = -100.0f;
    if (n <= 5) {
        base = 30.0f + 210.0f * f32(n - 1);
        mOpenFlags |= OPEN_FLAG_FITS;
        mSerifNewY = base;
        oldOffset = 18.0f;
    } else {
        mOpenFlags &= ~OPEN_FLAG_FITS;
        mSerifNewY = 820.0f;
    }
    moveInstanceY(mpInstSerifNew, mSerifNewY);
    showMarker(mpInstSerifNew);
    buildTexts();
    layOutLines(base);
    mSerifOldY = base - LINE_PITCH * f32(n) + oldOffset;
    moveInstanceY(mpInstSerifOld, mSerifOldY);
    showMarker(mpInstSerifOld);
    mBasePosY = 0.0f;
    setUpScrollBar();
    if (sAppGUI* gui = sAppGUI::getInstance()) {
        setButtonGuideIconStyle();
        gui->setButtonGuide(this, mButtonGuide);
        if (mIconList.mEntryCount > 0)
            gui->setTutorialButtonIcons(mIconList, 2);
        else
            gui->setTutorialIconMode(2);
    }
}

// Each pass loads the first script file that loads among the lines still
// to build and builds all of that file's lines.
void uBackLogGUI::buildTexts() {
    const sScenario* scenario = sScenario::getCurrent();
    s32 built = 0;
    bool progressed = true;
    while (progressed && built < mLogNum) {
        progressed = false;
        releaseCache();
        for (s32 i = 0; i < mLogNum; ++i) {
            cBackLogLine& line = mLines[(mLogTop - i + s32(LINE_NUM)) % s32(LINE_NUM)];
            if (line.mIsBuilt != 0) continue;
            if (mMsgCache == nullptr && scenario != nullptr) {
                mMsgCache = nScriptPlayerServices::loadScriptMessage(scenario->getScriptNameText(line.mMsgFileNo));
                if (mMsgCache != nullptr) mMsgCacheNo = line.mMsgFileNo;
            }
            if (mMsgCache == nullptr || line.mMsgFileNo != mMsgCacheNo) continue;
            if (line.mpInst != nullptr) line.mpInst->setVisible(true);
            line.mIsBuilt = 1;
            buildLineText(line);
            ++built;
            progressed = true;
        }
    }
}

void uBackLogGUI::layOutLines(f32 base) {
    const s32 noName = noNameOfSet();
    const bool full = mLogNum >= s32(LINE_NUM);
    for (s32 i = 0; i < mLogNum; ++i) {
        const s32 index = (mLogTop - i + s32(LINE_NUM)) % s32(LINE_NUM);
        cBackLogLine& line = mLines[index];
        if (line.mIsBuilt == 0) continue;
        const bool oldest = full ? index == mLogNext : index == 0;
        const cBackLogLine* older = oldest ? nullptr : &mLines[(index + s32(LINE_NUM) - 1) % s32(LINE_NUM)];
        const s32 nameId = nameIdOf(line);
        const char* name = nameTextOf(mpNameFile, nameId);
        bool repeated = false;
        if (older != nullptr) {
            const char* olderName = nameTextOf(mpNameFile, nameIdOf(*older));
            repeated = nameIdOf(*older) == nameId || std::strcmp(olderName != nullptr ? olderName : "", name != nullptr ? name : "") == 0;
        }
        if (line.mpObjName != nullptr) showMessageText(line.mpObjName, nameTextOf(mpNameFile, repeated ? noName : nameId));
        setInstanceSequence(line.mpInst, isPlainFrameName(nameId) ? SEQ_NO_NAME : SEQ_NAMED);
        line.mPosY = base - LINE_PITCH * f32(i) - 100.0f;
        moveInstanceY(line.mpInst, line.mPosY);
    }
}

void uBackLogGUI::showMarker(cGUIInstance* marker) {
    if (marker == nullptr) return;
    marker->setVisible(true);
    setInstanceSequence(marker, SEQ_NO_NAME);
}

uSubPanelBacklogBarGUI* uBackLogGUI::scrollBar() const {
    uSubPanelCtrlGUI* panel = uSubPanelCtrlGUI::getCurrent();
    return panel != nullptr ? panel->getBacklogBarGUI() : nullptr;
}

void uBackLogGUI::setUpScrollBar() {
    uSubPanelBacklogBarGUI* bar = scrollBar();
    if (fitsOnOneScreen()) {
        mScrollBarSize = kBackLogTrack;
        mScrollBarMaxY = -48.0f;
        if (bar == nullptr) return;
        bar->mScrollBarSize = kBackLogTrack;
        bar->mRangeSet = false;
        bar->getScroll().hideBar();
        return;
    }
    mScrollBarSize = knobLengthOf(mLogNum);
    mScrollBarMaxY = (kBackLogTrack - mScrollBarSize) * 2.0f;
    mMaxScrollY = LINE_PITCH * f32(mLogNum) - 1065.0f + 150.0f;
    mSyncPosY = mBasePosY;
    if (bar == nullptr) return;
    const f32 view = backLogViewHeight();
    bar->mRangeSet = true;
    bar->mScrollBarSize = mMaxScrollY;
    bar->getScroll().setRange(kBackLogTrack, mMaxScrollY + view, view);
}

// ---- Open, close and the flow ----

void uBackLogGUI::open() {
    if (isOpen()) return;
    mOpenFlags |= OPEN_FLAG_OPEN;
    setMove(true);
    setDraw(true);
    mState = STATE_OPENING;
    mRno = 0;
    if (sScenario* scenario = sScenario::getCurrent()) scenario->setBackLogOpen(true);
    startSequence(FLOW_OPEN);
    if (fitsOnOneScreen())
        mMaxScrollY = 0.0f;
    else
        syncScrollBar();
}

void uBackLogGUI::close() {
    mState = STATE_CLOSING;
    startSequence(FLOW_CLOSE);
    sAppGUI* gui = sAppGUI::getInstance();
    if (gui != nullptr) gui->clearTutorialPlacedIcons();
    mIconList.clear();
    if (gui != nullptr) gui->removeButtonGuide(this);
}

void uBackLogGUI::onFlowChange(const nGUI::FlowRecord* record, const nGUI::FlowRecord* old) {
    uAppGUI::onFlowChange(record, old);
    if (record != nullptr && record->mId == FLOW_OPENED) mState = STATE_SHOWN;
}

void uBackLogGUI::onFlowEnd() {
    uAppGUI::onFlowEnd();
    mState = STATE_IDLE;
    mOpenFlags &= ~OPEN_FLAG_OPEN;
    if (sScenario* scenario = sScenario::getCurrent()) scenario->setBackLogOpen(false);
    setPlay(false);
    setMove(false);
    setDraw(false);
    clearLineTexts();
    startSequence(FLOW_IDLE);
    if (mPlaceholder != 0) resetLog();
    // The closing press of button 1 must not also advance the message window.
    uMsgInput::ignoreHeldCancel();
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->setTutorialIconMode(1);
}

void uBackLogGUI::requestDelete() {
    uAppGUI::requestDelete();
    clearLineTexts();
}

void uBackLogGUI::clearLineTexts() {
    releaseCache();
    for (cBackLogLine& line : mLines) {
        if (line.mpObjText != nullptr) line.mpObjText->clearMessage();
        if (line.mpObjName != nullptr) line.mpObjName->clearMessage();
    }
}

void uBackLogGUI::syncScrollBar() {
    if (mSyncPosY == mBasePosY) return;
    uSubPanelBacklogBarGUI* bar = scrollBar();
    if (bar != nullptr && bar->mRangeSet) bar->getScroll().scrollBy(mSyncPosY - mBasePosY, 0.0f);
    mSyncPosY = mBasePosY;
}

// ---- The frame ----

void uBackLogGUI::draw(cDraw& draw) {
    if (isOpen()) uAppGUI::draw(draw);
}

void uBackLogGUI::update() {
    if (!isOpen()) return;
    uAppGUI::update();
    if (mState == STATE_SHOWN) {
        if ((mRno & 0xFFu) == 0) {
            mScrollState = 0;
            mBasePosY = mTargetPosY = 0.0f;
            mTouch.clear();
            mRno = (mRno & ~0xFFu) | 1u;
        } else {
            if (!fitsOnOneScreen()) mScrollState == 0 ? scrollByInput() : scrollToTarget();
            if (sAppPad::cPad* pad = sAppPad::getReader()) pad->mWheelVertical = false;
        }
    }
    placeLines();
    followScrollBar();
    for (cBackLogLine& line : mLines) {
        if (line.mIsBuilt == 0 || line.mpInst == nullptr) continue;
        const f32 y = instanceY(line.mpInst);
        line.mpInst->setVisible(y >= kBackLogShownTop && y <= kBackLogShownBottom);
    }
}

void uBackLogGUI::scrollByInput() {
    uSubPanelBacklogBarGUI* bar = scrollBar();
    if (bar != nullptr && bar->isDragging()) return;
    const bool allowed = uSubPanelCtrlGUI::isInputAllowed();
    const sAppPad::cPad* pad = sAppPad::getReader();
    const sInputAction* input = sInputAction::getInstance();
    const bool wheel = input != nullptr && (input->isWheelUp() || input->isWheelDown());
    const bool held = allowed && pad != nullptr && (pad->isOn(BUTTON_NEWER) || pad->isOn(BUTTON_OLDER));
    if (bar != nullptr) bar->mScrolling = held || wheel ? 1 : 0;
    const f32 step = mSpeed * mDeltaTime * mSpeedRate;
    const f32 seconds = backLogFrameSeconds();
    if (allowed && pad != nullptr && (pad->isTrigger(BUTTON_NEWER) || pad->isOn(BUTTON_NEWER))) {
        mBasePosY = std::fmax(mBasePosY - step, 0.0f);
        mHoldTimeOld = 0.0f;
        mHoldTimeNew += seconds;
    } else if (allowed && pad != nullptr && (pad->isTrigger(BUTTON_OLDER) || pad->isOn(BUTTON_OLDER))) {
        mBasePosY = std::fmin(mBasePosY + step, mMaxScrollY);
        mHoldTimeNew = 0.0f;
        mHoldTimeOld += seconds;
    } else if (input != nullptr && input->isWheelUp()) {
        mBasePosY = std::fmin(mBasePosY + 2.0f * mSpeed * mDeltaTime, mMaxScrollY);
    } else if (input != nullptr && input->isWheelDown()) {
        mBasePosY = std::fmax(mBasePosY - 2.0f * mSpeed * mDeltaTime, 0.0f);
    } else {
        mHoldTimeOld = mHoldTimeNew = 0.0f;
    }
    mSpeedRate = mHoldTimeOld < HOLD_FAST_SECONDS && mHoldTimeNew < HOLD_FAST_SECONDS ? 1.0f : 2.0f;
}

// The modes the property list sets: 1-2 and 5 towards older lines, 3-4
// and 6 towards newer ones, 7 following the pointer on the bar.
void uBackLogGUI::scrollToTarget() {
    const u32* events = nullptr;
    if (uSubPanelCtrlGUI* panel = uSubPanelCtrlGUI::getCurrent()) events = backLogIsVX() ? panel->mEventFlagVX : panel->mEventFlagQK;
    const auto eventBit = [events](u32 bit) { return events != nullptr && (events[0] >> bit & 1u) != 0; };
    const f32 step = mSpeed * mDeltaTime;
    switch (mScrollState) {
    case 1:
    case 2:
        mBasePosY += step;
        if (mBasePosY >= mTargetPosY) {
            if (mScrollState == 1 && eventBit(7)) {
                mTargetPosY += mTargetStep;
            } else {
                mBasePosY = mTargetPosY;
                mScrollState = 0;
            }
        }
        if (mBasePosY > mMaxScrollY) mBasePosY = mMaxScrollY, mScrollState = 0;
        break;
    case 3:
    case 4:
        mBasePosY -= step;
        if (mBasePosY <= mTargetPosY) {
            if (mScrollState == 3 && eventBit(8)) {
                mTargetPosY -= mTargetStep;
            } else {
                mBasePosY = mTargetPosY;
                mScrollState = 0;
            }
        }
        if (mBasePosY < 0.0f) mBasePosY = 0.0f, mScrollState = 0;
        break;
    case 5:
        mBasePosY = std::trunc(mBasePosY + step);
        if (mBasePosY >= mTargetPosY) mBasePosY = std::trunc(mTargetPosY), mScrollState = 0;
        if (mBasePosY > mMaxScrollY) mBasePosY = mMaxScrollY, mScrollState = 0;
        break;
    case 6:
        mBasePosY = std::trunc(mBasePosY - step);
        if (mBasePosY <= mTargetPosY) mBasePosY = std::trunc(mTargetPosY), mScrollState = 0;
        if (mBasePosY < 0.0f) mBasePosY = 0.0f, mScrollState = 0;
        break;
    case 7: {
        const sAppPad::cPad* pad = sAppPad::getReader();
        const sInputAction* input = sInputAction::getInstance();
        const uSubPanelBacklogBarGUI* bar = scrollBar();
        if (pad == nullptr || !pad->isOn(BUTTON_POINTER)) {
            mScrollState = 0;
            break;
        }
        const f32 view = backLogViewHeight();
        // A zero view or knob travel leaves the offset where it is.
        if (bar == nullptr || input == nullptr || view == 0.0f || mScrollBarMaxY == 0.0f) break;
        mTargetPosY = (bar->mScrollBarPosOffset - 640.0f / view * input->getTouchPosY() - mScrollBarSize * 0.5f - 24.0f) *
                      mMaxScrollY / mScrollBarMaxY;
        if (std::isfinite(mTargetPosY)) mBasePosY = clampTo(std::trunc(mTargetPosY), 0.0f, mMaxScrollY);
        break;
    }
    default: mScrollState = 0; break;
    }
}

void uBackLogGUI::placeLines() {
    moveInstanceY(mpInstSerifNew, mSerifNewY + mBasePosY);
    moveInstanceY(mpInstSerifOld, mSerifOldY + mBasePosY);
    sAppGUI* gui = sAppGUI::getInstance();
    const f32 listX = instanceX(mpInstList), listY = instanceY(mpInstList);
    const f32 lift = backLogEnglishScreen() ? kBackLogEnglishIconLift : 0.0f;
    for (cBackLogLine& line : mLines) {
        if (line.mpInst == nullptr) continue;
        const f32 shownY = line.mPosY + mBasePosY + (fitsOnOneScreen() ? 100.0f : 0.0f);
        moveInstanceY(line.mpInst, shownY);
        if (line.mHasIcon == 0 || gui == nullptr || line.mpObjText == nullptr) continue;
        for (s32 k = 0; k < line.mIconNum && k < s32(cBackLogLine::ICON_MAX); ++k) {
            const KxVector2 at{line.mIconPos[k].x + listX + line.mpObjText->getPosX(),
                               line.mIconPos[k].y + shownY + listY + line.mpObjText->getPosY() - lift};
            gui->setTutorialIconPosition(line.mIconNo[k], at);
        }
    }
}

void uBackLogGUI::followScrollBar() {
    uSubPanelBacklogBarGUI* bar = scrollBar();
    if (bar != nullptr && bar->isDragging()) {
        const s32 position = bar->getScroll().getScrollPos();
        if (f32(position) != bar->mScrollBarPosY) bar->mScrollBarPosY = f32(position);
        mBasePosY = mSyncPosY = mMaxScrollY - f32(position);
    } else if (!fitsOnOneScreen()) {
        syncScrollBar();
    }
}
