// uCourtRecordGUI::cDetail: the input of the picture, text and paged-picture
// details: the picture's pan and zoom by stick, keys and pointer, and the
// page turns of both paged kinds by buttons, arrows, drags and flicks, which
// share one slide machine.
#include <cmath>

#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sInputAction.h"
#include "game/app/sOption.h"
#include "game/gui/investigation/CourtRecordDetailInput.h"
#include "game/gui/investigation/EvidenceInput.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/investigation/uCourtRecordSampleGUI.h"
#include "game/gui/story/uEventcutGUI.h"
#include "game/gui/story/uPageNoGUI.h"
#include "game/gui/story/uTextcutGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "gui/instance/cGUIInstAnimation.h"

uEventcutGUI* courtRecordPictureGUI();
uTextcutGUI* courtRecordTextGUI();

namespace {

using cDetail = uCourtRecordGUI::cDetail;

constexpr u32 kUp = 17, kRight = 18, kDown = 19, kLeft = 20;
constexpr u32 kPageBack = 13, kPageOn = 11, kZoomToggle = 27, kPointer = 49;
constexpr f32 kPanSpeed = 12.0f;
constexpr s32 kPanStep = 3;
constexpr f32 kSettled = 0.03f;

using nDetailInput::allowed;
using nDetailInput::fullAutoPlay;
using nDetailInput::held;
using nDetailInput::keyHeld;
using nDetailInput::onButtonGuide;
using nDetailInput::padHeld;
using nDetailInput::pointerFromCentre;
using nDetailInput::pointerOnScreen;
using nDetailInput::released;
using nDetailInput::repeated;
using nDetailInput::triggered;

// The flick of the release this frame: 1 right, -1 left, 0 none.
s32 flickSide() {
    const sInputAction* input = sInputAction::getInstance();
    if (input == nullptr || !input->isFlick()) return 0;
    return input->isFlickRight() ? 1 : input->isFlickLeft() ? -1 : 0;
}

}  // namespace

// ---- The step of each kind ----

void uCourtRecordGUI::cDetail::input() {
    mTapExamine = 0;
    if (mActive == 0) {
        mPointerActive = mDragging = 0;
    } else {
        switch (mKind) {
        case KIND_PICTURE: pictureInput(); break;
        case KIND_TEXT: textInput(); break;
        case KIND_PAGES: pagesInput(); break;
        case KIND_MODEL: modelInput(); break;
        default: break;
        }
    }
    if (mKind != KIND_MODEL) return;
    updateCursor();
    updateNearPlane();
    updateZoom();
}

void uCourtRecordGUI::cDetail::pictureInput() {
    panPictureByPointer();
    if (mDragging == 0) panPictureByPad();
}

void uCourtRecordGUI::cDetail::textInput() {
    if (!flipTextByPointer()) flipTextByButtons();
}

void uCourtRecordGUI::cDetail::pagesInput() {
    if (flipPictureByPointer()) return;
    const uPageNoGUI* pageNo = getPageNo();
    const uSampleGUI* sample = getSample();
    if (pageNo == nullptr || pageNo->getPageMax() <= 0 || uSubPanelCtrlGUI::getCurrent() == nullptr) return;
    if (sample != nullptr && sample->mBusy != 0) return;
    flipPagesByButtons();
}

// ---- The picture ----

void uCourtRecordGUI::cDetail::togglePictureZoom(bool on) {
    uEventcutGUI* pictures = courtRecordPictureGUI();
    if (pictures == nullptr) return;
    if (on) pictures->zoomIn(PICTURE_SLOT);
    else pictures->zoomOut(PICTURE_SLOT);
    mPictureZoomed = on ? 1 : 0;
}

void uCourtRecordGUI::cDetail::panPictureByPad() {
    uEventcutGUI* pictures = courtRecordPictureGUI();
    if (uSubPanelCtrlGUI::getCurrent() == nullptr || pictures == nullptr) return;
    KxVector2 direction = allowed() ? nEvidenceInput::leftStick() : KxVector2{};
    if (direction.x == 0.0f && direction.y == 0.0f) {
        if (padHeld(kLeft) || padHeld(kRight) || padHeld(kUp) || padHeld(kDown))
            direction = nEvidenceInput::direction(kUp, kRight, kDown, kLeft, padHeld);
        else if (keyHeld(kLeft) || keyHeld(kRight) || keyHeld(kUp) || keyHeld(kDown))
            direction = nEvidenceInput::direction(kUp, kRight, kDown, kLeft, keyHeld);
    }
    if ((direction.x != 0.0f || direction.y != 0.0f) && mPictureZoomed == 0) togglePictureZoom(true);
    if (mPictureZoomed != 0) {
        const cUnit* owner = mOwner.get();
        const f32 delta = owner != nullptr ? owner->mDeltaTime : 1.0f;
        mPanX += s32(std::trunc(direction.x * kPanSpeed * delta)) * kPanStep;
        mPanY += s32(std::trunc(direction.y * kPanSpeed * delta)) * kPanStep;
        // The picture keeps itself inside its bounds: read back what it took.
        pictures->setPicturePosX(mPanX, PICTURE_SLOT);
        pictures->setPicturePosY(mPanY, PICTURE_SLOT);
        mPanX = pictures->getPicturePosX(PICTURE_SLOT);
        mPanY = pictures->getPicturePosY(PICTURE_SLOT);
    }
    if (triggered(kZoomToggle)) togglePictureZoom(mPictureZoomed == 0);
}

void uCourtRecordGUI::cDetail::panPictureByPointer() {
    uEventcutGUI* pictures = courtRecordPictureGUI();
    if (uSubPanelCtrlGUI::getCurrent() == nullptr || pictures == nullptr) return;
    const KxVector2 at = pointerFromCentre();
    const bool press = triggered(kPointer);
    if (press) mPointerActive = 1;
    if (!press && mPointerActive == 0) return;
    if (press && !onButtonGuide()) {
        if (mPictureZoomed == 0) togglePictureZoom(true);
        mPointerStartX = s32(at.x);
        mPointerStartY = s32(at.y);
        mDragging = 1;
    } else if (released(kPointer)) {
        mDragging = 0;
    }
    if (mDragging == 0 || !held(kPointer)) return;
    mPanX = mPointerStartX = s32(at.x);
    mPanY = mPointerStartY = s32(at.y);
    const KxRect view = nInvestigation::viewport();
    const s32 width = view.right - view.left, height = view.bottom - view.top;
    if (width <= 0 || height <= 0) return;
    pictures->setPicturePosX(s32(std::trunc(1920.0f / f32(width) * at.x)), PICTURE_SLOT);
    pictures->setPicturePosY(s32(std::trunc(1080.0f / f32(height) * at.y)), PICTURE_SLOT);
}

// ---- Page turns ----

void uCourtRecordGUI::cDetail::prevPage() { turnPage(false); }
void uCourtRecordGUI::cDetail::nextPage() { turnPage(true); }

// The page number's request bit (0 back, 1 on) is set and read back before
// the page moves.
void uCourtRecordGUI::cDetail::turnPage(bool forward) {
    uPageNoGUI* pageNo = getPageNo();
    if (mActive == 0 || pageNo == nullptr || pageNo->getPageMax() <= 0) return;
    const u32 side = forward ? 1 : 0;
    pageNo->mArrowBits |= 1u << side;
    if (!pageNo->isArrowPressed(side)) return;
    forward ? pageNo->nextPage() : pageNo->previousPage();
    mDragging = 0;
    nInvestigation::playSe(0, 17, mOwner.get());
    const u32 kind = mKind;
    open(u32(pageNo->getPage()));
    if (kind == KIND_PAGES)
        if (uSampleGUI* sample = getSample()) sample->setPage(u32(pageNo->getPage()));
}

void uCourtRecordGUI::cDetail::pressArrowLook(bool left) {
    if (mKind == KIND_TEXT) {
        if (uTextcutGUI* texts = courtRecordTextGUI()) texts->pressArrow(left ? 0 : 1, TEXT_SLOT);
        return;
    }
    uSampleGUI* sample = getSample();
    cGUIInstAnimation* arrow = sample != nullptr ? sample->mpArrows[left ? 0 : 1] : nullptr;
    if (arrow != nullptr) sample->setInstanceSequence(arrow, uSampleGUI::SEQ_PRESSED);
}

// The held mark of the kind: the text slot's, or the sheet's busy flag.
namespace {

void setHeldMark(cDetail& detail, bool on) {
    if (detail.getKind() == cDetail::KIND_TEXT) {
        if (uTextcutGUI* texts = courtRecordTextGUI()) texts->setSwiping(on ? 1 : 0, cDetail::TEXT_SLOT);
        return;
    }
    if (cDetail::uSampleGUI* sample = detail.getSample()) sample->mBusy = on ? 1 : 0;
}

bool heldMark(const cDetail& detail) {
    if (detail.getKind() == cDetail::KIND_TEXT) {
        const uTextcutGUI* texts = courtRecordTextGUI();
        if (texts != nullptr && texts->isSwiping(cDetail::TEXT_SLOT) != 0) return true;
    }
    const cDetail::uSampleGUI* sample = detail.getSample();
    return sample != nullptr && sample->mBusy != 0;
}

}  // namespace

void uCourtRecordGUI::cDetail::showSlide() {
    if (mKind == KIND_TEXT) {
        uTextcutGUI* texts = courtRecordTextGUI();
        if (texts == nullptr) return;
        texts->setPageOffsetX(mSlideOffset, TEXT_SLOT);
        if (uPageNoGUI* pageNo = getPageNo()) pageNo->setRootPosition(texts->getPageNumberPos(TEXT_SLOT));
        return;
    }
    if (uEventcutGUI* pictures = courtRecordPictureGUI()) pictures->setInstancePosX(mSlideOffset + mSlideRestX, PICTURE_SLOT);
}

// One frame of the slide. `offset` is the drag's offset while `dragging`;
// a flick (1 right, -1 left) turns as a drag past the threshold does.
bool uCourtRecordGUI::cDetail::stepSlide(f32 offset, bool dragging, f32 turnOffset, bool flick, s32 side) {
    bool active = dragging;
    switch (mSlideState) {
    case SLIDE_IDLE:
        if (dragging) mSlideOffset = offset;
        if ((dragging && offset > turnOffset) || (flick && side > 0)) {
            mSlideState = SLIDE_OUT_RIGHT;
            pressArrowLook(true);
            active = true;
        } else if ((dragging && offset < -turnOffset) || (flick && side < 0)) {
            mSlideState = SLIDE_OUT_LEFT;
            pressArrowLook(false);
            active = true;
        } else if (!dragging) {
            // Halving never reaches 0: once settled the page rests exactly.
            mSlideOffset *= 0.5f;
            active = mSlideOffset < -kSettled || mSlideOffset > kSettled;
            if (!active) mSlideOffset = 0.0f;
        }
        break;
    case SLIDE_OUT_RIGHT:
        mSlideOffset += SLIDE_STEP;
        if (mSlideOffset >= SLIDE_WIDTH) {
            prevPage();
            mSlideOffset = -SLIDE_WIDTH;
            mSlideState = SLIDE_IN_LEFT;
        }
        active = true;
        break;
    case SLIDE_OUT_LEFT:
        mSlideOffset -= SLIDE_STEP;
        if (mSlideOffset <= -SLIDE_WIDTH) {
            nextPage();
            mSlideOffset = SLIDE_WIDTH;
            mSlideState = SLIDE_IN_RIGHT;
        }
        active = true;
        break;
    case SLIDE_IN_LEFT:
    case SLIDE_IN_RIGHT:
        mSlideOffset += mSlideState == SLIDE_IN_LEFT ? SLIDE_STEP : -SLIDE_STEP;
        if ((mSlideState == SLIDE_IN_LEFT && mSlideOffset >= 0.0f) || (mSlideState == SLIDE_IN_RIGHT && mSlideOffset <= 0.0f)) {
            mSlideOffset = 0.0f;
            mSlideState = SLIDE_IDLE;
            // The page has turned: keys and drags are taken again.
            setHeldMark(*this, false);
        }
        active = true;
        break;
    default: mSlideState = SLIDE_IDLE; break;
    }
    showSlide();
    return active;
}

bool uCourtRecordGUI::cDetail::flipPictureByPointer() {
    const uPageNoGUI* pageNo = getPageNo();
    uEventcutGUI* pictures = courtRecordPictureGUI();
    uSampleGUI* sample = getSample();
    if (pageNo == nullptr || pageNo->getPageMax() <= 0) return false;
    if (fullAutoPlay() && mSlideState == SLIDE_IDLE) {
        if (sample != nullptr) sample->mBusy = 0;
        return false;
    }
    const bool press = triggered(kPointer);
    if (mSlideState == SLIDE_IDLE && press && sample != nullptr && sample->mBusy == 0) {
        const s32 arrow = sample->hitTestArrows(pointerOnScreen());
        if (arrow >= 0) {
            mSlideState = arrow == 0 ? SLIDE_OUT_RIGHT : SLIDE_OUT_LEFT;
            pressArrowLook(arrow == 0);
            return stepSlide(0.0f, false, PAGES_TURN_OFFSET, false, 0);
        }
    }
    return dragSlide(pictures != nullptr ? pictures->getPictureScaleX(0) : 0.0f, PAGES_TURN_OFFSET);
}

// A press starts a drag of the page, a release ends it (a flick turns);
// the offset is in page pixels, and a page of scale 0 turns on no drag.
bool uCourtRecordGUI::cDetail::dragSlide(f32 scale, f32 turnOffset) {
    const KxVector2 at = pointerFromCentre();
    if (mSlideState == SLIDE_IDLE && triggered(kPointer)) {
        mDragging = 1;
        mPointerStartX = s32(at.x);
        setHeldMark(*this, true);
    }
    bool flick = false;
    if (released(kPointer) && mDragging != 0) {
        mDragging = 0;
        flick = flickSide() != 0;
        setHeldMark(*this, false);
    }
    const f32 offset = scale != 0.0f ? (at.x - f32(mPointerStartX)) / scale : 0.0f;
    return stepSlide(offset, mDragging != 0, turnOffset, flick, flickSide());
}

bool uCourtRecordGUI::cDetail::flipTextByPointer() {
    const uPageNoGUI* pageNo = getPageNo();
    uTextcutGUI* texts = courtRecordTextGUI();
    if (pageNo == nullptr || pageNo->getPageMax() <= 0 || texts == nullptr) return false;
    if (mSlideState == SLIDE_IDLE && !heldMark(*this)) {
        const u32 arrow = texts->hitTestArrows(TEXT_SLOT);
        if (arrow < 2) {
            mSlideState = arrow == 0 ? SLIDE_OUT_RIGHT : SLIDE_OUT_LEFT;
            pressArrowLook(arrow == 0);
            return stepSlide(0.0f, false, TEXT_TURN_OFFSET, false, 0);
        }
    }
    return dragSlide(texts->getPageScaleX(TEXT_SLOT), TEXT_TURN_OFFSET);
}

// Page keys: a held key marks the kind held only on its repeat pulse, which
// starts the slide that turns the page.
namespace {

bool pageKeys(cDetail& detail) {
    for (const bool back : {true, false}) {
        const u32 button = back ? kPageBack : kPageOn;
        if (!held(button)) continue;
        setHeldMark(detail, true);
        if (!repeated(button)) {
            setHeldMark(detail, false);
            return true;
        }
        detail.mSlideState = back ? cDetail::SLIDE_OUT_RIGHT : cDetail::SLIDE_OUT_LEFT;
        return true;
    }
    return false;
}

}  // namespace

void uCourtRecordGUI::cDetail::flipTextByButtons() {
    const uPageNoGUI* pageNo = getPageNo();
    if (pageNo == nullptr || pageNo->getPageMax() <= 0 || uSubPanelCtrlGUI::getCurrent() == nullptr) return;
    const uSampleGUI* sample = getSample();
    if (sample != nullptr && sample->mBusy != 0) return;
    if (heldMark(*this) || mSlideState != SLIDE_IDLE) return;
    if (pageKeys(*this) && mSlideState != SLIDE_IDLE) pressArrowLook(mSlideState == SLIDE_OUT_RIGHT);
}

void uCourtRecordGUI::cDetail::flipPagesByButtons() {
    if (mSlideState != SLIDE_IDLE) return;
    if (pageKeys(*this) && mSlideState != SLIDE_IDLE) pressArrowLook(mSlideState == SLIDE_OUT_RIGHT);
}
