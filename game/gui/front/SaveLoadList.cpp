// The slot list of the save and load screen: binding its rows, the cursor
// over the entries, the window of four rows and its scroll bar, the pointer.
//
// Rows are counted from the top of the whole list (row 0 the auto-save
// entry, row s + 1 slot s). The window's top row is listStart() + mWindowTop:
// in load mode with an empty auto-save entry the list begins at the row of
// the first used slot, and the rows above it are never shown.
#include <algorithm>

#include "game/app/area/AreaServices.h"
#include "game/app/sAppSaveData.h"
#include "game/gui/front/uSaveLoadGUI.h"
#include "game/sound/sAppSound.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"

namespace {

bool isUsed(s32 entry) {
    const sAppSaveData* save = sAppSaveData::getInstance();
    return save != nullptr && entry >= 0 && save->isSlotUsed(u32(entry));
}

bool isOneRowScroll(u32 sequence) {
    return sequence == cSaveLoadBase::SEQ_SCROLL_DOWN || sequence == cSaveLoadBase::SEQ_SCROLL_UP ||
           sequence == cSaveLoadBase::SEQ_EMPTY_SCROLL_DOWN || sequence == cSaveLoadBase::SEQ_EMPTY_SCROLL_UP;
}

}  // namespace

// ---- Binding ----

void uSaveLoadGUI::bindList() {
    mpNullData = kxCast<cGUIInstNull>(findInstance("Null_data"));
    if (mpNullData != nullptr) mpNullData->setVisible(false);
    mpBackground = kxCast<cGUIInstAnimation>(findInstance("i_BG"));
    mScroll.bind(kxCast<cGUIInstAnimation>(findInstance("a_scroll")));
    mScroll.setDragCallbacks(this, &uSaveLoadGUI::onDragStart, &uSaveLoadGUI::onDragEnd, false);
    mScroll.reset();
    mScroll.setRange(mScrollTrackLength, 21.0f, f32(mViewRows));
    mScroll.closeAnimated();
    if (mpBackground != nullptr) setInstanceSequence(mpBackground, cBase::SEQ_CLOSE);
    mInfo.bind(this, kxCast<cGUIInstAnimation>(findInstance("i_infotext")));
    cGUIInstAnimation* first = kxCast<cGUIInstAnimation>(findInstance("i_Data_slot"));
    cGUIInstAnimation* autoSave = kxCast<cGUIInstAnimation>(findInstance("i_AutoData_slot"));
    // The panels work on without their instances; they then show nothing.
    mSlots[0].bindSlot(this, first, 0);
    mCursorRow = 1;
    for (u32 slot = 1; slot < SLOT_NUM; ++slot) {
        cGUIInstAnimation* clone = first != nullptr ? kxCast<cGUIInstAnimation>(cloneInstance(first)) : nullptr;
        if (clone != nullptr) {
            if (cGUIInstance* parent = first->getParent()) parent->addChild(clone);
            clone->setActive(true);
        }
        mSlots[slot].bindSlot(this, clone, slot);
        mSlots[slot].setY(mSlotRowY + f32(slot) * mRowPitch);
    }
    mAutoSlot.bindSlot(this, autoSave, AUTO_ENTRY);
}

void uSaveLoadGUI::giveSlotsData() {
    const sAppSaveData* save = sAppSaveData::getInstance();
    for (u32 slot = 0; slot < SLOT_NUM; ++slot) {
        mSlots[slot].setData(!isUsed(s32(slot)), mCursor == s32(slot), mMode, (mFlags & FLAG_ANIMATE) != 0);
        mSlots[slot].refresh(save != nullptr ? save->getSlotInfo(slot) : nullptr, getTitles(), getTexts());
    }
}

void uSaveLoadGUI::releaseSlotTexts() {
    for (cSlot& slot : mSlots) slot.releaseTexts();
}

void uSaveLoadGUI::resetPanels() {
    for (cSlot& slot : mSlots) slot.mState = cBase::STATE_IDLE;
    mAutoSlot.mState = cBase::STATE_IDLE;
}

// ---- Rows and the window ----

bool uSaveLoadGUI::isSelectable(s32 entry) const {
    if (entry < 0 || entry > s32(AUTO_ENTRY)) return false;
    if (mMode == MODE_SAVE) return entry != s32(AUTO_ENTRY);
    return isUsed(entry);
}

s32 uSaveLoadGUI::listStart() const {
    return mMode == MODE_LOAD && !isUsed(s32(AUTO_ENTRY)) ? s32(mFirstUsed) + 1 : 0;
}

s32 uSaveLoadGUI::contentRows() const {
    if (mMode != MODE_LOAD) return 21;
    u32 used = 0;
    for (u32 entry = 0; entry <= AUTO_ENTRY; ++entry) used += isUsed(s32(entry)) ? 1 : 0;
    s32 rows = 4;
    if (used > 1) rows = isUsed(s32(AUTO_ENTRY)) ? s32(mLastUsed) + 2 : s32(mLastUsed) - s32(mFirstUsed) + 1;
    return std::max(rows, s32(mViewRows));
}

// The cursor's entry goes on window row 2, the last used slot on the bottom
// row; the window stays inside the list and its last window.
s32 uSaveLoadGUI::placeWindow(s32 entry) const {
    const s32 start = listStart();
    const s32 row = rowOf(entry);
    s32 top = entry == s32(mLastUsed) && mMode == MODE_LOAD ? row - 3 : row - 2;
    top = std::min(top, s32(mMaxTopRow));
    top = std::min(top, start + contentRows() - s32(mViewRows));
    return std::max(top, start) - start;
}

void uSaveLoadGUI::placeRows(s32 windowTop) {
    const s32 top = listStart() + windowTop;
    mAutoSlot.setY(rowY(0, top));
    for (u32 slot = 0; slot < SLOT_NUM; ++slot) mSlots[slot].setY(rowY(s32(slot) + 1, top));
}

// The window at `windowTop`: rows placed at once, the knob moved along.
void uSaveLoadGUI::applyWindow(s32 windowTop, bool animateKnob) {
    const s32 delta = windowTop - mWindowTop;
    mWindowTop = windowTop;
    placeRows(windowTop);
    if (animateKnob) {
        if (delta != 0) mScroll.scrollBy(f32(delta), mScrollTime);
    } else {
        mScroll.openAt(f32(windowTop));
    }
    const s32 top = listStart() + windowTop;
    mTopRow = top == 0 ? mAutoIndex : u8(top - 1);
    mCursorRow = u8(std::clamp(rowOf(mCursor) - top, 0, s32(mViewRows) - 1));
}

void uSaveLoadGUI::resetLooks() {
    for (cSlot& slot : mSlots) slot.setSequence(slot.isSelected() ? cBase::SEQ_SELECTED : cBase::SEQ_NORMAL, false);
}

void uSaveLoadGUI::scrollOneRow(bool down) {
    mAutoSlot.scrollOneRow(down);
    for (cSlot& slot : mSlots) slot.scrollOneRow(down);
    mScrollDown = down ? 1 : 0;
    mScroll.scrollBy(down ? 1.0f : -1.0f, mScrollTime);
    mWindowTop += down ? 1 : -1;
    mTopRow = u8(mTopRow + (down ? 1 : -1));
}

bool uSaveLoadGUI::isRowScrolling() const { return !mAutoSlot.isSequenceFinished() || isOneRowScroll(mAutoSlot.getSequence()); }

// Once every row has played its one-row scroll, the rows take their new
// places and their rest looks.
void uSaveLoadGUI::finishRowScroll() {
    if (!isOneRowScroll(mAutoSlot.getSequence())) return;
    for (const cSlot& slot : mSlots)
        if (!slot.isSequenceFinished()) return;
    placeRows(mWindowTop);
    mAutoSlot.setSequence(mAutoSlot.isSelected() ? cBase::SEQ_SELECTED : cBase::SEQ_NORMAL, true);
    resetLooks();
}

bool uSaveLoadGUI::areSlotsSteady() const {
    for (const cSlot& slot : mSlots) {
        switch (slot.getSequence()) {
        case cBase::SEQ_NORMAL:
        case cBase::SEQ_SELECTED:
        case cBase::SEQ_EMPTY_LOOK_NORMAL:
        case cBase::SEQ_EMPTY_LOOK_SELECTED:
        case cBase::SEQ_EMPTY_LOOK_EMPTY: break;
        default: return false;
        }
    }
    return true;
}

// ---- The cursor ----

void uSaveLoadGUI::moveCursorTo(s32 entry, bool allowEmpty, bool withSound) {
    if (entry == s32(AUTO_ENTRY)) {
        if (mCursor == entry) return;
        panelOf(mCursor).deselect(false);
        mAutoSlot.select(false);
    } else {
        if (entry < 0 || entry >= s32(SLOT_NUM) || mCursor == entry) return;
        if (!isUsed(entry) && !allowEmpty) return;
        panelOf(mCursor).deselect(false);
        mSlots[entry].select(false);
    }
    if (withSound) playCursorSound();
    mCursor = entry;
}

void uSaveLoadGUI::decideEntry(s32 entry) {
    if (entry != mCursor) panelOf(mCursor).deselect(false);
    if (sAppSound* sound = sAppSound::getInstance()) {
        switch (nAreaService::liveSet()) {
        case sLauncher::EPISODE_VX: sound->requestSeVX(0, 18, nullptr, false); break;
        case sLauncher::EPISODE_QK: sound->requestSeQK(0, 18, nullptr, false); break;
        default: sound->playSystemSe(1); break;
        }
    }
    panelOf(entry).decide();
    mCursor = entry;
    setRoutine(ROUTINE_DECIDED);
}

void uSaveLoadGUI::cursorDown(bool held) {
    if (!areSlotsSteady()) return;
    mMode == MODE_SAVE ? cursorSave(true, held) : cursorLoad(true, held);
    mTouch.clearHeld();
}

void uSaveLoadGUI::cursorUp(bool held) {
    if (!areSlotsSteady()) return;
    mMode == MODE_SAVE ? cursorSave(false, held) : cursorLoad(false, held);
    mTouch.clearHeld();
}

// Save mode: every slot, the cursor wrapping between slots 19 and 0.
void uSaveLoadGUI::cursorSave(bool down, bool held) {
    const s32 slot = mCursor >= 0 && mCursor < s32(SLOT_NUM) ? mCursor : 0;
    if (down) {
        if (held && slot == s32(SLOT_NUM) - 1) return;
        const bool wrap = slot == s32(SLOT_NUM) - 1;
        moveCursorTo(wrap ? 0 : slot + 1, true, true);
        if (wrap) {
            resetLooks();
            applyWindow(0, false);
            mCursorRow = 1;
            mTopRow = mAutoIndex;
        } else if (mCursorRow >= mViewRows - 1) {
            scrollOneRow(true);
        } else {
            ++mCursorRow;
        }
        return;
    }
    if (held && slot == 0 && mCursorRow == 1) {
        mSlots[0].setSequence(cBase::SEQ_SELECTED, false);
        return;
    }
    const bool wrap = slot == 0;
    if (mCursorRow > 0) {
        moveCursorTo(wrap ? s32(SLOT_NUM) - 1 : slot - 1, true, true);
        if (!wrap) {
            --mCursorRow;
            return;
        }
        resetLooks();
        applyWindow(s32(mMaxTopRow), false);
        mCursorRow = 3;
        mTopRow = u8(mMaxTopRow - 1);
        return;
    }
    // On the top row: the rows scroll down by one; above slot 0 that shows
    // the auto-save row and the cursor stays.
    scrollOneRow(false);
    if (wrap) {
        mCursorRow = 1;
        mTopRow = mAutoIndex;
        playCursorSound();
    } else {
        moveCursorTo(slot - 1, true, true);
    }
}

// The entry after (or before) `entry` in load mode's order: the auto-save
// entry stands before slot 0 when used, and the order wraps.
s32 uSaveLoadGUI::nextEntry(s32 entry, bool down) const {
    const bool autoUsed = isUsed(s32(AUTO_ENTRY));
    const s32 last = s32(SLOT_NUM) - 1;
    if (down) {
        if (entry == s32(AUTO_ENTRY)) return 0;
        return entry >= last ? (autoUsed ? s32(AUTO_ENTRY) : 0) : entry + 1;
    }
    if (entry == s32(AUTO_ENTRY)) return last;
    return entry <= 0 ? (autoUsed ? s32(AUTO_ENTRY) : last) : entry - 1;
}

// The next selectable entry within the skip limit, or -1.
s32 uSaveLoadGUI::findEntry(s32 from, bool down, bool) const {
    s32 entry = from;
    for (u32 step = 0; step < mSkipLimit; ++step) {
        entry = nextEntry(entry, down);
        if (isSelectable(entry)) return entry;
    }
    return -1;
}

void uSaveLoadGUI::cursorLoad(bool down, bool held) {
    const s32 old = mCursor;
    const s32 found = findEntry(old, down, held);
    if (found < 0) return;
    const bool autoUsed = isUsed(s32(AUTO_ENTRY));
    const s32 oldRow = rowOf(old), newRow = rowOf(found);
    if (held) {
        if (down && (found == s32(AUTO_ENTRY) || (!autoUsed && newRow < oldRow))) return;
        if (!down && old == s32(AUTO_ENTRY)) {
            mAutoSlot.setSequence(cBase::SEQ_SELECTED, false);
            return;
        }
        if (!down && !autoUsed && newRow > oldRow) return;
    }
    moveCursorTo(found, false, true);
    const s32 top = listStart() + mWindowTop;
    const bool oldInWindow = oldRow >= top && oldRow < top + s32(mViewRows);
    const s32 step = down ? 1 : -1;
    const u8 edge = down ? u8(mViewRows - 1) : 0;
    if (oldInWindow && newRow == oldRow + step && mCursorRow == edge) {
        scrollOneRow(down);
    } else if (oldInWindow && newRow == oldRow + step && (!down || old != s32(mLastUsed))) {
        mCursorRow = u8(mCursorRow + step);
    } else {
        applyWindow(placeWindow(found), true);
    }
}

// ---- The knob ----

void uSaveLoadGUI::onDragStart(void* user) {
    auto* screen = static_cast<uSaveLoadGUI*>(user);
    screen->mDragging = 1;
    screen->mDragPos = screen->mScroll.getScrollPos();
}

void uSaveLoadGUI::onDragEnd(void* user) { static_cast<uSaveLoadGUI*>(user)->mDragging = 0; }

void uSaveLoadGUI::followKnob() {
    const s32 p = mScroll.getScrollPos();
    if (p == mDragPos) return;
    const bool movedUp = p < mDragPos;
    mWindowTop = p;
    const s32 top = listStart() + p;
    if (mMode == MODE_SAVE) {
        if (p == 0 && mCursorRow == 0) mCursorRow = 1;
        moveCursorTo(std::clamp(p + s32(mCursorRow) - 1, 0, s32(SLOT_NUM) - 1), true, true);
    } else {
        const s32 onRow = entryOfRow(top + s32(mCursorRow));
        const s32 cursorRow = rowOf(mCursor) - top;
        if (isSelectable(onRow)) {
            moveCursorTo(onRow, false, true);
        } else if (cursorRow < 0 || cursorRow >= s32(mViewRows)) {
            // The nearest selectable entry inside the window, searched in the
            // direction the knob came from.
            for (s32 i = 0; i < s32(mViewRows); ++i) {
                const s32 entry = entryOfRow(top + (movedUp ? s32(mViewRows) - 1 - i : i));
                if (!isSelectable(entry)) continue;
                moveCursorTo(entry, false, true);
                break;
            }
        }
    }
    placeRows(p);
    mTopRow = top == 0 ? mAutoIndex : u8(top - 1);
    mCursorRow = u8(std::clamp(rowOf(mCursor) - top, 0, s32(mViewRows) - 1));
    mDragPos = p;
}

// ---- The pointer ----

// A press on the cursor's panel arms the decide (bit 0) and shows the
// pressed look; leaving the panel disarms it. A press on another panel
// moves the cursor there; the release then decides nothing. True when the
// cursor moved.
bool uSaveLoadGUI::pointerOn(s32 entry) {
    cSlot& panel = panelOf(entry);
    const u32 bit = entry == s32(AUTO_ENTRY) ? 0 : u32(entry);
    if (!isRowVisible(panel.getY())) return false;
    if (!panel.isPointerOver()) {
        mTouch.clearBit(bit);
        if (entry == mCursor) {
            panel.setSequence(cBase::SEQ_SELECTED, false);
            mTouch.clearBit(0);
        }
        return false;
    }
    if (entry == mCursor) {
        mTouch.setBit(0);
        panel.showPressed();
        return false;
    }
    panelOf(mCursor).deselect(false);
    if (sAppSound* sound = sAppSound::getInstance()) sound->playSystemSe(0);
    panel.select(false);
    const s32 from = mCursor == s32(AUTO_ENTRY) ? -1 : mCursor;
    const s32 to = entry == s32(AUTO_ENTRY) ? -1 : entry;
    mCursorRow = u8(std::clamp(s32(mCursorRow) + to - from, 0, s32(mViewRows) - 1));
    mCursor = entry;
    mTouch.clearBit(0);
    return true;
}

void uSaveLoadGUI::handlePointer() {
    if (!mTouch.updateHeld()) {
        cSlot& panel = panelOf(mCursor);
        if (panel.isSequenceFinished()) panel.setSequence(cBase::SEQ_SELECTED, false);
        mTouch.clearMask();
        return;
    }
    for (s32 slot = 0; slot < s32(SLOT_NUM); ++slot)
        if (isSelectable(slot) && pointerOn(slot)) return;
    if (mMode == MODE_LOAD && isUsed(s32(AUTO_ENTRY))) pointerOn(s32(AUTO_ENTRY));
}
