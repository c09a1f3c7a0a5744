// uCourtRecordGUI: the pointer while browsing: the page arrows, a press on
// a slot that selects its entry when released on it, a second click on the
// selection that asks for the detail view, and the strip's swipe that turns
// the page past the swipe distance and springs back otherwise.
#include "game/app/sAppPad.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sInputAction.h"
#include "game/app/sOption.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/object/cGUIObj2D.h"

namespace {

// Auto-play drives the record itself unless the assist option lets the
// player's pointer in.
bool autoPlayHoldsThePointer() {
    const sAutoPlay* autoPlay = sAutoPlay::getInstance();
    const sOption* option = sOption::getInstance();
    return autoPlay != nullptr && autoPlay->mActive && (option == nullptr || option->mAssist == 0);
}

KxVector2 pointerPosition() {
    const sInputAction* input = sInputAction::getInstance();
    return input != nullptr ? KxVector2{f32(input->getTouchX()), f32(input->getTouchY())} : KxVector2{};
}

}  // namespace

s32 uCourtRecordGUI::previousPageLast() const {
    const s32 cursor = s32(mCursor);
    return cursor / PAGE_ENTRIES == 0 ? -1 : (cursor - PAGE_ENTRIES) / PAGE_ENTRIES * PAGE_ENTRIES + PAGE_ENTRIES - 1;
}

s32 uCourtRecordGUI::nextPageFirst() const { return (s32(mCursor) + PAGE_ENTRIES) / PAGE_ENTRIES * PAGE_ENTRIES; }

bool uCourtRecordGUI::takesInput() const {
    return uSubPanelCtrlGUI::getCurrent() != nullptr && sAppPad::getReader() != nullptr && mInputEnabled != 0;
}

bool uCourtRecordGUI::pointerInput() {
    if (!takesInput() || autoPlayHoldsThePointer()) return false;
    const sAppPad::cPad* pad = sAppPad::getReader();
    const bool accepted = uSubPanelCtrlGUI::isInputAllowed();
    const KxVector2 point = pointerPosition();
    const bool pressed = accepted && pad->isTrigger(sAppPad::BUTTON_POINTER);
    bool consumed = false;
    if (pressed && getPageCount() > 1 && mArrows[ARROW_LEFT].hitTest(point)) {
        moveCursor(previousPageLast(), true, true, true);
        consumed = true;
    } else if (pressed && getPageCount() > 1 && mArrows[ARROW_RIGHT].hitTest(point)) {
        moveCursor(nextPageFirst(), true, true, true);
        consumed = true;
    } else if (mpThumbnailInstance != nullptr) {
        consumed = thumbnailInput(point, pressed);
    }
    swipeInput(point, pressed);
    return consumed;
}

bool uCourtRecordGUI::thumbnailInput(const KxVector2& point, bool pressed) {
    const f32 rest = mpSwipeObject != nullptr ? mpSwipeObject->getPosX() : 0.0f;
    if (mTouch.isClicked(0) && (rest < 0.0f ? -rest : rest) < mSwipeDistance / 2.0f) {
        setRoutine(ROUTINE_DETAIL_REQUEST);
        mDetailByPointer = 1;
        return true;
    }
    if (mTouch.updateHeld()) return pressOnSlots(point, pressed);
    bool consumed = false;
    if (mPressedEntry >= 0 && mPressedEntry == mHoverEntry) {
        const s32 oldPage = s32(mCursor) / PAGE_ENTRIES;
        const s32 count = getCount();
        nInvestigation::playSe(0, SE_CURSOR, this);
        if (count > 0) mCursor = u32(mPressedEntry >= count ? 0 : mPressedEntry);
        const s32 newPage = s32(mCursor) / PAGE_ENTRIES;
        if (newPage == oldPage) {
            refresh(false, false);
        } else {
            startPageTurn(newPage > oldPage);
            setRoutine(ROUTINE_PAGE_TURN);
            setStep(0);
        }
        setPage(newPage);
        setPageCount(getPageCount());
        consumed = true;
    }
    mPressedEntry = -1;
    return consumed;
}

bool uCourtRecordGUI::pressOnSlots(const KxVector2& point, bool pressed) {
    const s32 count = getCount();
    const s32 first = s32(mCursor) / PAGE_ENTRIES * PAGE_ENTRIES;
    bool consumed = false;
    for (s32 slot = 1; slot <= PAGE_ENTRIES; ++slot) {
        const s32 entry = first + slot - 1;
        const bool selected = entry == s32(mCursor);
        if (entry >= count || !mThumbnails[slot].hitTest(point)) {
            if (selected) mTouch.clearBit(0);
            continue;
        }
        if (pressed) {
            consumed = true;
            if (selected && mTab == 0 && !scenarioStatus(32) && canExamine()) mTouch.setBit(0);
        }
        if (!selected) {
            mHoverEntry = entry;
            if (pressed) mPressedEntry = entry;
        }
        break;
    }
    return consumed;
}

// A press on the strip's base starts the swipe before it follows the
// pointer, so that a press that ended while the page turned is not taken up
// again from where it began.
void uCourtRecordGUI::swipeInput(const KxVector2& point, bool pressed) {
    const sAppPad::cPad* pad = sAppPad::getReader();
    if (pad == nullptr || !pad->isOn(sAppPad::BUTTON_POINTER)) mDragging = 0;
    if (pressed && mpThumbnailInstance != nullptr && mpSwipeHitObject != nullptr &&
        mpThumbnailInstance->hitTestObject(mpSwipeHitObject, point, 1.0f)) {
        mDragging = 1;
        mDragStartX = point.x;
    }
    cGUIObj2D* swipe = mpSwipeObject;
    if (swipe == nullptr) return;
    if (mDragging == 0 || mDetailByPointer != 0 || mpThumbnailInstance == nullptr || getPageCount() <= 1) {
        swipe->setPosX(swipe->getPosX() / 2.0f);
        return;
    }
    const f32 scale = getResolutionAdjustFactor(mpThumbnailInstance->getResolutionAdjust()).x;
    swipe->setPosX((point.x - mDragStartX) / (scale != 0.0f ? scale : 1.0f));
    if (swipe->getPosX() >= -mSwipeDistance && swipe->getPosX() <= mSwipeDistance) return;
    moveCursor(swipe->getPosX() < 0.0f ? nextPageFirst() : previousPageLast(), true, true, true);
    mDragging = 0;
    mHoverEntry = -1;
}
