#include "game/gui/front/VaskOptionKeyConfig.h"

#include <cmath>
#include <cstdio>

#include "app/input/sKeyboard.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sOption.h"
#include "game/gui/front/TitleGUIParts.h"
#include "game/gui/front/uButtonGuideGUI.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/sound/sAppSound.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/object/cGUIObjChildAnimationRoot.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/object/cGUIObjTexture.h"

using cKeyConfig = uVaskOptionGUI::cVaskOptionKeyConfig;

KX_DEFINE_CLASS_NAMED(cKeyConfig, "uVaskOptionGUI::cVaskOptionKeyConfig", KxObject, 0);
KX_DEFINE_CLASS_NAMED(cKeyConfig::cKeyConfigScroll, "uVaskOptionGUI::cVaskOptionKeyConfig::cKeyConfigScroll",
                      cScrollGUI, 0);

namespace {

// The owner's panels in slot order: slot 0 above the view, 1-8 the view,
// 9 below it.
constexpr const char* kSlotPanels[cKeyConfig::SLOT_NUM] = {"i_panel9", "i_panel0", "i_panel1", "i_panel2", "i_panel3",
                                                           "i_panel4", "i_panel5", "i_panel6", "i_panel7", "i_panel8"};
constexpr u32 FRAME_CHILD = 13;
constexpr u32 VISIBLE_FRAME_CHILD = 19;
constexpr u32 ICON_CHILD = 13;

// Sequences of the slots, their frames and the default button.
enum KeySequence : u32 {
    KSEQ_PLAIN = 1,
    KSEQ_CHANGED_CURSOR = 4,
    KSEQ_SELECTED = 5,
    KSEQ_ASSIGNED = 10009,
    KSEQ_SCROLL_DOWN_NEXT = 1000014,
    KSEQ_SCROLL_UP_NEXT = 1000015,
    KSEQ_SCROLL_DOWN = 1000016,
    KSEQ_SCROLL_UP = 1000017,
    KSEQ_CHANGED = 1000018
};

constexpr u32 kGuideBarGUI = 72;
constexpr u32 BUTTON_DECIDE = 0, BUTTON_CANCEL = 1, BUTTON_UP = 10, BUTTON_DOWN = 12;
constexpr f32 kTrackLength = 260.0f, kContentRows = 21.0f, kViewRows = 8.0f;

cGUIObject* childOf(cGUIInstance* panel, u32 id) {
    if (panel == nullptr || !panel->isKindOf(&cGUIInstAnimation::DTI)) return nullptr;
    cGUIObject* root = static_cast<cGUIInstAnimation*>(panel)->getRootObject();
    return root != nullptr ? root->findById(id) : nullptr;
}

// The key icon lies in the animation the frame plays, not among the
// frame's own children.
cGUIObject* iconOf(cGUIObjChildAnimationRoot* frame) {
    if (frame == nullptr) return nullptr;
    cGUIObjRoot* root = frame->getChildRoot();
    cGUIObject* icon = root != nullptr ? root->findById(ICON_CHILD) : nullptr;
    return icon != nullptr ? icon : frame->findById(ICON_CHILD);
}

f32 posYOf(cGUIInstance* panel) {
    return panel != nullptr && panel->isKindOf(&cGUIInstNull::DTI) ? static_cast<cGUIInstNull*>(panel)->getPosY() : 0.0f;
}

void setPosY(cGUIInstance* panel, f32 y) {
    if (panel != nullptr && panel->isKindOf(&cGUIInstNull::DTI)) static_cast<cGUIInstNull*>(panel)->setPosY(y);
}

void showPart(cGUIInstance* panel, bool shown) {
    if (panel != nullptr) panel->setVisible(shown);
}

void showPart(cGUIObject* object, bool shown) {
    if (object != nullptr) object->setVisible(shown);
}

bool isRepeatOf(const sAppPad::cPad& pad, u32 button) { return pad.isOn(button) && pad.wasOn(button); }

}  // namespace

// ---- Set-up ----

void cKeyConfig::setup(uVaskOptionGUI& owner) {
    mpOwner = &owner;
    const sOption* option = sOption::getInstance();
    for (u32 r = 0; r < ROW_NUM; ++r) {
        const nAppKeyTable::cKeyRow& table = nAppKeyTable::kKeyRows[r];
        cRow& row = mRows[r];
        row.mIndex = s32(r);
        row.mButton = table.mButton;
        row.mKey = option != nullptr ? option->mKeyAssign[r] : table.mDefaultKey;
        row.mLabel = s32(nAppKeyTable::KEY_ROW_LABEL_FIRST + r);
        mOpenKeys[r] = row.mKey;
    }
    bindSlots();
    assignRows();
    mpDefaultPanel = owner.findInstance("i_panel_i");
    mpDefaultHit = owner.findChild(mpDefaultPanel, "pg_hit");
    bindBar();
    mScroll.reset();
    mScroll.setRange(kTrackLength, kContentRows, kViewRows);
    mScroll.hideBar();
    mCursor = 1;
    mTop = 0;
    mOnDefault = 0;
    mBottomMode = BOTTOM_HIDDEN;
    mState = IDLE;
    mBarHeld = 0;
    mTouch.clear();
    refreshHighlights();
}

void cKeyConfig::bindSlots() {
    for (u32 k = 0; k < SLOT_NUM; ++k) {
        cSlot& slot = mSlots[k];
        slot.mpPanel = mpOwner->findInstance(kSlotPanels[k]);
        slot.mpLabel = mpOwner->findChild(slot.mpPanel, "m_settingName");
        slot.mpHit = mpOwner->findChild(slot.mpPanel, "pg_hit");
        slot.mpCursor = mpOwner->findChild(slot.mpPanel, "ts_panel_cursor");
        slot.mpFrame = kxCast<cGUIObjChildAnimationRoot>(childOf(slot.mpPanel, FRAME_CHILD));
        slot.mpVisibleFrame = kxCast<cGUIObjChildAnimationRoot>(childOf(slot.mpPanel, VISIBLE_FRAME_CHILD));
        slot.mpIcon = kxCast<cGUIObjTexture>(iconOf(slot.mpVisibleFrame));
        mSlotPosY[k] = posYOf(slot.mpPanel);
    }
}

// The bar is a copy of the owner's page-2 bar, made once; it hangs beside
// its source, so the layout draws it and frees it with the rest.
void cKeyConfig::bindBar() {
    if (mpBar != nullptr) return;
    cGUIInstance* source = mpOwner->findInstance("i_scroll");
    cGUIInstance* parent = source != nullptr ? source->getParent() : nullptr;
    if (parent == nullptr || !source->isKindOf(&cGUIInstAnimation::DTI)) return;
    mpBar = mpOwner->cloneInstance(source);
    if (mpBar == nullptr) return;
    parent->addChild(mpBar);
    mpBar->setActive(true);
    mpBar->setVisible(false);
    mScroll.bind(static_cast<cGUIInstAnimation*>(mpBar));
    mScroll.setDragCallbacks(this, &onBarGrab, &onBarRelease, false);
}

void cKeyConfig::onBarGrab(void* user) { static_cast<cKeyConfig*>(user)->mBarHeld = 1; }

void cKeyConfig::onBarRelease(void* user) { static_cast<cKeyConfig*>(user)->mBarHeld = 0; }

void cKeyConfig::show() {
    for (const cSlot& slot : mSlots) {
        showPart(slot.mpPanel, true);
        showPart(slot.mpFrame, false);
        showPart(slot.mpVisibleFrame, true);
    }
    mCursor = 1;
    mTop = 0;
    mState = IDLE;
    mOnDefault = 0;
    mBarHeld = 0;
    mBottomMode = BOTTOM_HIDDEN;
    assignRows();
    mScroll.setRange(kTrackLength, kContentRows, kViewRows);
    mScroll.hideBar();
    mScroll.openAt(0.0f);
    mLastBarPos = 0;
    refreshHighlights(true);
    refreshRows();
}

void cKeyConfig::enter() {
    mState = ENTERING;
    refreshHighlights();
}

void cKeyConfig::hideBar() { mScroll.hideBar(); }

void cKeyConfig::updateScroll() { mScroll.update(); }

// ---- Rows ----

void cKeyConfig::assignRows() {
    mSlots[0].mRow = mTop > 0 ? mTop - 1 : 0;
    for (u32 k = 1; k < SLOT_NUM; ++k) mSlots[k].mRow = mTop + s32(k) - 1;
}

void cKeyConfig::refreshRows() {
    for (const cSlot& slot : mSlots) {
        showPart(slot.mpPanel, true);
        showPart(slot.mpFrame, false);
        const bool row = slot.mRow >= 0 && slot.mRow < s32(ROW_NUM);
        nTitleGUI::showText(slot.mpLabel, row ? mpOwner->mMessages.text(mRows[slot.mRow].mLabel) : "");
        if (slot.mpIcon != nullptr) slot.mpIcon->setVisible(row);
        if (row) refreshIcon(slot);
    }
    placeDefaultButton();
}

// A key outside the assignable table has no icon.
void cKeyConfig::refreshIcon(const cSlot& slot) {
    if (slot.mpIcon == nullptr || slot.mRow < 0 || slot.mRow >= s32(ROW_NUM)) return;
    const s32 index = nAppKeyTable::findKeyIndex(mRows[slot.mRow].mKey);
    slot.mpIcon->setVisible(index >= 0);
    if (index < 0) return;
    slot.mpIcon->setTexture(index <= nAppKeyTable::KEYBOARD_FIRST_SHEET_LAST ? FIRST_KEY_SHEET : SECOND_KEY_SHEET);
    f32 rect[4];
    nAppKeyTable::getButtonIconRect(rect, index, nAppKeyTable::LAYOUT_KEYBOARD);
    slot.mpIcon->setTextureRect(KxVector4{rect[0], rect[1], rect[2], rect[3]});
}

void cKeyConfig::placeDefaultButton() {
    if (mBottomMode == BOTTOM_SLOT9) {
        showPart(mSlots[9].mpPanel, false);
        setPosY(mpDefaultPanel, mSlotPosY[9]);
        showPart(mpDefaultPanel, true);
    } else if (mBottomMode == BOTTOM_SLOT8) {
        showPart(mSlots[8].mpPanel, false);
        showPart(mSlots[9].mpPanel, false);
        setPosY(mpDefaultPanel, mSlotPosY[8]);
        showPart(mpDefaultPanel, true);
    } else {
        setPosY(mpDefaultPanel, mSlotPosY[0]);
        showPart(mpDefaultPanel, false);
    }
}

void cKeyConfig::setBottomModeFromTop() {
    mBottomMode = mTop == TOP_LAST ? BOTTOM_SLOT8 : mTop == TOP_LAST - 1 ? BOTTOM_SLOT9 : BOTTOM_HIDDEN;
}

bool cKeyConfig::isRowChanged(s32 row) const {
    const sOption* option = sOption::getInstance();
    if (row < 0 || row >= s32(ROW_NUM) || option == nullptr) return false;
    return mRows[row].mKey != option->mKeyAssign[row];
}

bool cKeyConfig::isChanged() const {
    for (u32 r = 0; r < ROW_NUM; ++r)
        if (mRows[r].mKey != mOpenKeys[r]) return true;
    return false;
}

void cKeyConfig::playFrame(const cSlot& slot, u32 sequence, bool fromStart) {
    if (slot.mpVisibleFrame == nullptr) return;
    slot.mpVisibleFrame->setChildSequenceId(sequence);
    if (fromStart) slot.mpVisibleFrame->setChildFrame(0.0f, true);
}

void cKeyConfig::refreshHighlights(bool reset) {
    if (mpOwner == nullptr) return;
    if (mState == IDLE) {
        for (const cSlot& slot : mSlots) {
            nTitleGUI::setSequence(*mpOwner, slot.mpPanel, KSEQ_PLAIN);
            playFrame(slot, KSEQ_PLAIN, false);
        }
        nTitleGUI::setSequence(*mpOwner, mpDefaultPanel, KSEQ_PLAIN);
        return;
    }
    for (u32 k = 1; k < SLOT_NUM; ++k) {
        const cSlot& slot = mSlots[k];
        const bool changed = isRowChanged(slot.mRow);
        const u32 changedFrame = changed ? KSEQ_CHANGED : KSEQ_PLAIN;
        if (mOnDefault != 0) {
            nTitleGUI::setSequence(*mpOwner, slot.mpPanel, KSEQ_PLAIN);
            playFrame(slot, changedFrame, changed);
        } else if (s32(k) == mCursor) {
            nTitleGUI::setSequence(*mpOwner, slot.mpPanel, KSEQ_SELECTED);
            showPart(slot.mpCursor, mState != CAPTURING);
            if (mState == CAPTURING) playFrame(slot, KSEQ_SELECTED, false);
            else playFrame(slot, changed ? KSEQ_CHANGED_CURSOR : KSEQ_PLAIN, changed);
        } else {
            nTitleGUI::setSequence(*mpOwner, slot.mpPanel, KSEQ_PLAIN);
            playFrame(slot, changedFrame, changed);
        }
        showPart(slot.mpFrame, false);
    }
    const u32 defaultSequence = mOnDefault != 0 && !reset ? KSEQ_SELECTED : KSEQ_PLAIN;
    nTitleGUI::setSequence(*mpOwner, mpDefaultPanel, defaultSequence);
}

// ---- The frame ----

void cKeyConfig::update() {
    if (mpOwner == nullptr) return;
    mpOwner->mInputWait -= mpOwner->mDeltaTime / uVaskOptionGUI::FRAME_RATE;
    switch (mState) {
    case ENTERING:
        mState = NAVIGATING;
        refreshHighlights();
        break;
    case NAVIGATING:
        mScroll.update();
        if (mScrollWait <= 0.0f) stepNavigate();
        break;
    case CAPTURING:
        stepCapture();
        break;
    case ASSIGNED:
        stepAssigned();
        break;
    case APPLY_DIALOG:
        stepApplyDialog();
        break;
    case RESTORE_DIALOG:
        stepRestoreDialog();
        break;
    case SCROLLING:
        stepScrolling();
        break;
    default:
        break;
    }
}

void cKeyConfig::stepNavigate() {
    const sAppPad::cPad* pad = sAppPad::getReader();
    if (pad == nullptr) return;
    if (stepBarDrag()) return;
    mScroll.mInputLocked = pad->isOn(BUTTON_UP) || pad->isOn(BUTTON_DOWN);
    stepPointer();
    bool moved = false;
    if (pad->isOn(BUTTON_UP) && pad->isRepeat(BUTTON_UP)) moved = moveUp(isRepeatOf(*pad, BUTTON_UP));
    else if (pad->isOn(BUTTON_DOWN) && pad->isRepeat(BUTTON_DOWN)) moved = moveDown(isRepeatOf(*pad, BUTTON_DOWN));
    if (moved) {
        playSound(SOUND_CURSOR);
        mTouch.clear();
        mpOwner->mInputWait = uVaskOptionGUI::INPUT_WAIT;
        if (mState == NAVIGATING) {
            assignRows();
            refreshHighlights();
            refreshRows();
        }
        return;
    }
    if (pad->isOn(BUTTON_UP) || pad->isOn(BUTTON_DOWN)) return;
    const bool clicked = mOnDefault != 0 ? mTouch.isClicked(SLOT_NUM) : mTouch.isClicked(u32(mCursor));
    if (pad->isTrigger(BUTTON_DECIDE) || (clicked && mpOwner->mInputWait < 0.0f)) return decide();
    if (pad->isTrigger(BUTTON_CANCEL) && mpOwner->mInputWait < 0.0f) cancel();
}

// While the knob is held the list follows it and nothing else happens.
bool cKeyConfig::stepBarDrag() {
    if (mBarHeld == 0) return false;
    const s32 position = mScroll.getScrollPos();
    if (position != mLastBarPos) {
        mTop = position < 0 ? 0 : position > TOP_LAST ? TOP_LAST : position;
        setBottomModeFromTop();
        mCursor = 1;
        mOnDefault = 0;
        assignRows();
        refreshRows();
        refreshHighlights();
        mLastBarPos = position;
        uVaskOptionGUI::playSound(uVaskOptionGUI::SOUND_CURSOR);
    }
    return true;
}

void cKeyConfig::stepPointer() {
    if (!mTouch.updateHeld()) return;
    const sAppPad::cPad* pad = sAppPad::getReader();
    if (pad == nullptr || !pad->isTrigger(sAppPad::BUTTON_POINTER)) return;
    if (mBottomMode == BOTTOM_SLOT8 && nTitleGUI::isPointerOnHit(*mpOwner, mpDefaultPanel)) {
        if (mOnDefault != 0) return mTouch.setBit(SLOT_NUM);
        mCursor = VIEW_ROWS;
        mOnDefault = 1;
        playSound(SOUND_CURSOR);
        return refreshHighlights();
    }
    for (s32 k = 1; k <= VIEW_ROWS; ++k) {
        if (mBottomMode == BOTTOM_SLOT8 && k == VIEW_ROWS) break;
        if (!nTitleGUI::isPointerOnHit(*mpOwner, mSlots[k].mpPanel)) continue;
        if (k == mCursor && mOnDefault == 0) return mTouch.setBit(u32(k));
        mCursor = k;
        mOnDefault = 0;
        playSound(SOUND_CURSOR);
        return refreshHighlights();
    }
}

bool cKeyConfig::pointerSelect() {
    if (mpOwner == nullptr) return false;
    if (mBottomMode == BOTTOM_SLOT8 && nTitleGUI::isPointerOnHit(*mpOwner, mpDefaultPanel)) {
        mCursor = VIEW_ROWS;
        mOnDefault = 1;
        return true;
    }
    for (s32 k = 1; k <= VIEW_ROWS; ++k) {
        if (mBottomMode == BOTTOM_SLOT8 && k == VIEW_ROWS) break;
        if (!nTitleGUI::isPointerOnHit(*mpOwner, mSlots[k].mpPanel)) continue;
        mCursor = k;
        mOnDefault = 0;
        return true;
    }
    return false;
}

// Only a fresh press wraps from the first row to the default button.
bool cKeyConfig::moveUp(bool repeat) {
    if (mOnDefault != 0) {
        mCursor = VIEW_ROWS - 1;
        mBottomMode = BOTTOM_SLOT8;
        mOnDefault = 0;
    } else if (mCursor == 1 && mTop == 0) {
        if (repeat) return false;
        mTop = TOP_LAST;
        mCursor = VIEW_ROWS;
        mOnDefault = 1;
        mBottomMode = BOTTOM_SLOT8;
        mScroll.scrollToEnd(0.0f);
    } else if (mCursor == 1) {
        --mTop;
        mScroll.scrollBy(-1.0f, SCROLL_FRAMES);
        mBottomMode = mBottomMode == BOTTOM_SLOT8 ? BOTTOM_SLOT9 : BOTTOM_HIDDEN;
        assignRows();
        animateScrollUp();
    } else {
        --mCursor;
    }
    return true;
}

// Only a fresh press wraps from the default button to the first row.
bool cKeyConfig::moveDown(bool repeat) {
    if (mOnDefault != 0) {
        if (repeat) return false;
        mCursor = 1;
        mTop = 0;
        mOnDefault = 0;
        mBottomMode = BOTTOM_HIDDEN;
        mScroll.scrollToStart(0.0f);
    } else if (mCursor == VIEW_ROWS) {
        if (mTop == TOP_LAST - 1) {
            mTop = TOP_LAST;
            mOnDefault = 1;
            mBottomMode = BOTTOM_SLOT8;
        } else {
            ++mTop;
            if (mTop == TOP_LAST - 1) mBottomMode = BOTTOM_SLOT9;
        }
        mScroll.scrollBy(1.0f, SCROLL_FRAMES);
        assignRows();
        animateScrollDown();
    } else if (mBottomMode == BOTTOM_SLOT8 && mCursor == VIEW_ROWS - 1) {
        mCursor = VIEW_ROWS;
        mOnDefault = 1;
    } else {
        ++mCursor;
    }
    return true;
}

void cKeyConfig::decide() {
    mpOwner->mInputWait = uVaskOptionGUI::INPUT_WAIT;
    mTouch.clearMask();
    if (mOnDefault != 0) {
        playSound(SOUND_DECIDE);
        nTitleGUI::setSequence(*mpOwner, mpDefaultPanel, nTitleGUI::SEQ_DECIDED);
        mDialogStep = 0;
        mState = RESTORE_DIALOG;
        return;
    }
    playSound(SOUND_CAPTURE);
    mEditingButton = mRows[getCursorRow()].mButton;
    mState = CAPTURING;
    refreshHighlights();
}

void cKeyConfig::cancel() {
    mpOwner->mInputWait = uVaskOptionGUI::INPUT_WAIT;
    playSound(SOUND_CANCEL);
    if (!askToApply()) leave();
}

bool cKeyConfig::askToApply() {
    for (s32 r = 0; r < s32(ROW_NUM); ++r) {
        if (!isRowChanged(r)) continue;
        mDialogStep = 0;
        mState = APPLY_DIALOG;
        return true;
    }
    return false;
}

void cKeyConfig::leaveByPointer() {
    if (mState != NAVIGATING || mBarHeld != 0 || askToApply()) return;
    leave();
    mpOwner->mPointerMenu = 1;
}

void cKeyConfig::leave() {
    mpOwner->mFocus = uVaskOptionGUI::FOCUS_MENU;
    mCursor = 1;
    mTop = 0;
    mOnDefault = 0;
    assignRows();
    mBottomMode = BOTTOM_HIDDEN;
    mScroll.openAt(0.0f);
    mLastBarPos = 0;
    mState = IDLE;
    refreshHighlights(true);
    refreshRows();
    mTouch.clear();
    showPart(mpDefaultPanel, true);
    mpOwner->refreshHighlights();
}

// ---- Capture ----

// The first newly pressed key of the scan list; Enter, Escape and every
// other key outside the assignable ones are refused and the capture goes on.
void cKeyConfig::stepCapture() {
    const sKeyboard* keyboard = sKeyboard::getInstance();
    if (keyboard != nullptr) {
        for (u8 key : nAppKeyTable::kScanKeys) {
            if (!keyboard->isTrg(key)) continue;
            if (nAppKeyTable::findKeyIndex(key) < 0) return playSound(SOUND_REFUSED);
            return assign(key);
        }
    }
    const sAppPad::cPad* pad = sAppPad::getReader();
    if (pad != nullptr && pad->isOn(BUTTON_CANCEL) && pad->isRepeat(BUTTON_CANCEL)) {
        playSound(SOUND_CANCEL);
        mState = NAVIGATING;
        refreshHighlights();
    }
}

// A key another row holds goes to that row in exchange.
void cKeyConfig::assign(u32 key) {
    playSound(SOUND_DECIDE);
    playFrame(mSlots[mCursor], KSEQ_ASSIGNED, true);
    cRow& editing = mRows[getCursorRow()];
    for (cRow& other : mRows) {
        if (&other != &editing && other.mKey == key) other.mKey = editing.mKey;
    }
    editing.mKey = key;
    mState = ASSIGNED;
    refreshRows();
}

void cKeyConfig::stepAssigned() {
    const cGUIObjChildAnimationRoot* frame = mSlots[mCursor].mpVisibleFrame;
    if (frame != nullptr && !frame->isChildAnimationFinished()) return;
    mState = NAVIGATING;
    refreshHighlights();
    refreshRows();
}

// ---- Scrolling ----

void cKeyConfig::animateScrollUp() {
    mScrollWait = SCROLL_FRAMES;
    if (mBottomMode == BOTTOM_SLOT8 || mBottomMode == BOTTOM_SLOT9)
        nTitleGUI::setSequence(*mpOwner, mpDefaultPanel, KSEQ_SCROLL_UP);
    for (s32 k = 0; k < s32(SLOT_NUM); ++k) {
        const cSlot& slot = mSlots[k];
        nTitleGUI::setSequence(*mpOwner, slot.mpPanel, k == mCursor - 1 ? KSEQ_SCROLL_UP_NEXT : KSEQ_SCROLL_UP);
        refreshIcon(slot);
    }
    mState = SCROLLING;
}

void cKeyConfig::animateScrollDown() {
    mScrollWait = SCROLL_FRAMES;
    if (mTop == TOP_LAST - 1) nTitleGUI::setSequence(*mpOwner, mpDefaultPanel, KSEQ_SCROLL_DOWN);
    else if (mBottomMode == BOTTOM_SLOT9) nTitleGUI::setSequence(*mpOwner, mpDefaultPanel, KSEQ_SCROLL_DOWN_NEXT);
    for (s32 k = 0; k < s32(SLOT_NUM); ++k) {
        const cSlot& slot = mSlots[k];
        nTitleGUI::setSequence(*mpOwner, slot.mpPanel, k == mCursor + 1 ? KSEQ_SCROLL_DOWN_NEXT : KSEQ_SCROLL_DOWN);
        refreshIcon(slot);
    }
    mState = SCROLLING;
}

void cKeyConfig::stepScrolling() {
    mScrollWait -= mpOwner->mDeltaTime;
    if (mScrollWait < 0.0f) mScrollWait = 0.0f;
    mScroll.update();
    if (mScrollWait > 0.0f) return;
    for (const cSlot& slot : mSlots)
        if (!nTitleGUI::isFinished(slot.mpPanel)) return;
    mState = NAVIGATING;
    refreshHighlights();
    refreshRows();
}

// ---- Dialogs ----

// Opens the system dialog on `message` with its yes and no answers; false
// without a dialog.
bool cKeyConfig::ask(s32 message) {
    uSysMsgGUI* question = uVaskOptionGUI::dialog();
    if (question == nullptr) return false;
    question->open(message, uVaskOptionGUI::YES_NO_MODE, 1, uVaskOptionGUI::opensWithSound(message), uSysMsgGUI::SOUND_DECIDE);
    showButtonGuide(false);
    mDialogStep = 1;
    return true;
}

void cKeyConfig::stepRestoreDialog() {
    if (mDialogStep == 0) {
        if (ask(RESTORE_QUESTION)) return;
        // Nobody to ask: the defaults come back as if accepted.
        restoreDefaults();
        mState = NAVIGATING;
        return;
    }
    uSysMsgGUI* question = uVaskOptionGUI::dialog();
    const s32 answer = question != nullptr ? uVaskOptionGUI::answerOf(*question) : 1;
    if (answer < 0) return;
    if (answer == 0) restoreDefaults();
    mDialogStep = 0;
    mState = NAVIGATING;
    refreshHighlights();
    showButtonGuide(true);
}

void cKeyConfig::stepApplyDialog() {
    if (mDialogStep == 0) {
        if (ask(APPLY_QUESTION)) return;
        apply();
        return leave();
    }
    uSysMsgGUI* question = uVaskOptionGUI::dialog();
    const s32 answer = question != nullptr ? uVaskOptionGUI::answerOf(*question) : 1;
    if (answer < 0) return;
    mDialogStep = 0;
    if (answer == 0) apply();
    else revertKeys();
    leave();
    showButtonGuide(true);
    if (answer != 0) return;
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->refreshButtonGuide();
}

void cKeyConfig::restoreDefaults() {
    for (u32 r = 0; r < ROW_NUM; ++r) mRows[r].mKey = nAppKeyTable::kKeyRows[r].mDefaultKey;
    refreshRows();
}

void cKeyConfig::revertKeys() {
    const sOption* option = sOption::getInstance();
    for (u32 r = 0; r < ROW_NUM; ++r) mRows[r].mKey = option != nullptr ? option->mKeyAssign[r] : mOpenKeys[r];
    refreshRows();
}

// The pad service binds the row's button and its further buttons.
void cKeyConfig::apply() {
    sAppPad* pad = sAppPad::getInstance();
    sOption* option = sOption::getInstance();
    for (u32 r = 0; r < ROW_NUM; ++r) {
        if (option != nullptr) option->mKeyAssign[r] = mRows[r].mKey;
        if (pad != nullptr) pad->assignKey(r, mRows[r].mKey);
    }
}

void cKeyConfig::showButtonGuide(bool shown) {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(kGuideBarGUI) : nullptr;
    if (unit == nullptr || !unit->isKindOf(&uButtonGuideGUI::DTI)) return;
    auto* bar = static_cast<uButtonGuideGUI*>(unit);
    if (shown) bar->showBar();
    else bar->hideBar(0);
}

void cKeyConfig::playSound(s32 sound) {
    if (sAppSound* player = sAppSound::getInstance()) player->playSystemSe(sound);
}
