#include "game/gui/investigation/uInvestigationGUIs.h"

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAutoPlay.h"
#include "game/gui/framework/GuiPixels.h"
#include "game/gui/story/uEventcutGUI.h"

KX_DEFINE_CLASS(uInvestigationGUI, uAppUnit, 0);
KX_DEFINE_CLASS(uInvestigationPointGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uMoveMainGUI, uAppGUI, 0);

uInvestigationGUI* uInvestigationGUI::mpInstance = nullptr;
uInvestigationPointGUI* uInvestigationPointGUI::mpInstance = nullptr;
uMoveMainGUI* uMoveMainGUI::mpInstance = nullptr;

uInvestigationGUI::uInvestigationGUI() {
    if (mpInstance == nullptr) mpInstance = this;
}
uInvestigationGUI::~uInvestigationGUI() {
    if (mpInstance == this) mpInstance = nullptr;
    setLayoutParameter(nullptr);
}

void uInvestigationGUI::setLayoutParameter(cResource* parameter) {
    if (sResource* manager = sResource::getInstance()) manager->hold(mpLayoutParameter, parameter);
}

void uInvestigationGUI::setZoomPointer(uInvestigationPointGUI* pointer) { mZoomPointer.set(pointer); }

bool uInvestigationGUI::isZoomPointerActive() const {
    const cUnit* pointer = mZoomPointer.get();
    return pointer != nullptr && pointer->getBeFlag() == cUnit::BE_ALIVE && pointer->getDraw() && pointer->isShown();
}

void uInvestigationGUI::getZoomPointerPos(s32& x, s32& y) const {
    x = y = 0;
    const cUnit* unit = mZoomPointer.get();
    if (unit == nullptr || !unit->isKindOf(&uInvestigationPointGUI::DTI)) return;
    const auto* pointer = static_cast<const uInvestigationPointGUI*>(unit);
    s32 px = 0, py = 0;
    if (!nGuiPixels::truncToPixel(pointer->getPointerX(), px) || !nGuiPixels::truncToPixel(pointer->getPointerY(), py)) return;
    x = px;
    y = py;
}

uInvestigationPointGUI::uInvestigationPointGUI() {
    if (mpInstance == nullptr) mpInstance = this;
}
uInvestigationPointGUI::~uInvestigationPointGUI() {
    if (mpInstance == this) mpInstance = nullptr;
}

uMoveMainGUI::uMoveMainGUI() {
    if (mpInstance == nullptr) mpInstance = this;
}
uMoveMainGUI::~uMoveMainGUI() {
    if (mpInstance == this) mpInstance = nullptr;
}

void uMoveMainGUI::selectNext() {
    if (getEntryCount() != 0) mHighlighted = (mHighlighted + 1) % getEntryCount();
}

void uMoveMainGUI::selectPrevious() {
    const u32 count = getEntryCount();
    if (count != 0) mHighlighted = (mHighlighted + count - 1) % count;
}

void uMoveMainGUI::move() {
    uAppGUI::move();
    sAutoPlay* autoPlay = sAutoPlay::getInstance();
    if (mWaitingInput && autoPlay != nullptr && autoPlay->mActive) autoPlay->stepMoveList();
}

// ---- The investigation of a place ----

void uInvestigationGUI::startInvestigation(s32 mode, s32 nothingLabel) {
    mMode = static_cast<u32>(mode);
    mNothingLabel = nothingLabel;
    for (cPoint& point : mPoints) point = cPoint{};
    mLastExamined = NONE;
    mViewListCount = 0;
    mHistoryCount = 0;
    mInvestigating = true;
    mPointOpen = true;
}

void uInvestigationGUI::addView(s32 view) {
    if (mViewListCount < VIEW_MAX) mViews[mViewListCount++] = view;
}

void uInvestigationGUI::setPoint(u32 point, s32 first, s32 repeat, s32 flagType, s32 flagIndex) {
    if (point >= POINT_NUM) return;
    cPoint& p = mPoints[point];
    p.mFirstLabel = static_cast<u8>(first);
    p.mRepeatLabel = static_cast<u8>(repeat);
    p.mFlagType = static_cast<s16>(flagType);
    p.mFlagIndex = static_cast<s16>(flagIndex);
}

void uInvestigationGUI::setPointEnabled(u32 point, bool on) {
    if (point < POINT_NUM) mPoints[point].mEnabled = on ? 1 : 0;
}

void uInvestigationGUI::moveView(s32 from, s32 to, s32 historyId, bool animate) {
    if (static_cast<s32>(mCurrentView) != from) return;
    if (historyId >= 0) {
        if (mHistoryCount == HISTORY_NUM) {
            mHistory[0] = mHistory[1];
            mHistoryCount = HISTORY_NUM - 1;
        }
        mHistory[mHistoryCount++] = from;
    }
    mCurrentView = static_cast<u32>(to);
    mMoveLeft = animate ? mWorkFrames : 0;
}

void uInvestigationGUI::moveBack() {
    if (!mInvestigating || mHistoryCount == 0) return;
    mCurrentView = static_cast<u32>(mHistory[--mHistoryCount]);
    mMoveLeft = mWorkFrames;
}

void uInvestigationGUI::setView(s32 view) {
    mCurrentView = static_cast<u32>(view);
    mHistoryCount = 0;
    mMoveLeft = 0;
}

void uInvestigationGUI::startViewFade(s32 row) {
    mFadeRow = row;
    mBusyLeft = mWorkFrames;
}

void uInvestigationGUI::addCondition(s32 type, s32 index) {
    mAllMet = false;
    if (mConditionCount < CONDITION_MAX) mConditions[mConditionCount++] = {type, index};
}

bool uInvestigationGUI::areConditionsMet() {
    const sAppFlag* flags = sAppFlag::getInstance();
    bool met = mConditionCount > 0 && flags != nullptr;
    for (u32 i = 0; met && i < mConditionCount; ++i) {
        const cCondition& c = mConditions[i];
        met = c.mType >= 0 && c.mType < static_cast<s32>(sAppFlag::TYPE_COUNT) &&
              flags->getFlag(static_cast<u32>(c.mType), c.mIndex);
    }
    mAllMet = met;
    return met;
}

void uInvestigationGUI::closePointAndPicture() {
    closePoint();
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekEventcutGUI() : nullptr;
    if (unit != nullptr && unit->isKindOf(&uEventcutGUI::DTI)) static_cast<uEventcutGUI*>(unit)->hidePicture(0);
}

s32 uInvestigationGUI::examinePoint(s32 point) {
    if (point < 0 || point >= static_cast<s32>(POINT_NUM)) {
        mLastExamined = NONE;
        return mNothingLabel;
    }
    mLastExamined = point;
    const cPoint& p = mPoints[point];
    sAppFlag* flags = sAppFlag::getInstance();
    const bool typed = p.mFlagType >= 0 && p.mFlagType < static_cast<s16>(sAppFlag::TYPE_COUNT) && flags != nullptr;
    if (typed && flags->getFlag(static_cast<u32>(p.mFlagType), p.mFlagIndex)) return p.mRepeatLabel;
    if (typed && mNoMarkMode == 0) flags->setFlag(static_cast<u32>(p.mFlagType), p.mFlagIndex);
    return p.mFirstLabel;
}

void uInvestigationGUI::move() {
    uAppUnit::move();
    if (mMoveLeft > 0) --mMoveLeft;
    if (mBusyLeft > 0) --mBusyLeft;
}
