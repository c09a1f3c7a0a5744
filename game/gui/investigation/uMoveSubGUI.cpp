#include "game/gui/investigation/uMoveSubGUI.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "game/app/sAppPad.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sInputAction.h"
#include "game/app/sOption.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/investigation/MoveEntries.h"
#include "game/gui/investigation/uMoveCtrl.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/object/cGUIObject.h"
#include "gui/system/sGUI.h"

KX_DEFINE_CLASS(cMoveSubGUIPanel, KxObject, 0);
KX_DEFINE_CLASS(cMoveSubGUIArrow, KxObject, 0);
KX_DEFINE_CLASS(uMoveSubGUI, uAppGUI, 0);

namespace {

constexpr u32 SEQ_NORMAL = 1, SEQ_APPEAR = 2, SEQ_LEAVE = 3, SEQ_SELECTED = 5, SEQ_DISABLED = 7;
constexpr u32 SEQ_PRESSED = 10009, SEQ_HIDDEN = 10012;
constexpr u32 SEQ_ARROW_SHOW_FIXED = 1000052, SEQ_ARROW_HIDE_FIXED = 1000053;
constexpr u32 SEQ_INDICATOR_FIRST = 1000081, INDICATOR_MAX = 10;
constexpr u32 INDICATOR_OBJECT_FIRST = 2, INDICATOR_OBJECT_LAST = 11;
constexpr u32 PANEL_NEW_MARK2_OBJECT = 49;
constexpr s32 SE_CURSOR = 17;
constexpr s32 SUBPANEL_BACK = 5;
constexpr s32 REQUEST_EARLIER = 1, REQUEST_LATER = 3;

using nInvestigation::sequenceOf;

// In one of `sequences` and not at its end.
template <size_t N>
bool playingOneOf(cGUIInstAnimation* instance, const u32 (&sequences)[N]) {
    if (instance == nullptr) return false;
    const u32 current = instance->getSequenceId();
    return std::find(std::begin(sequences), std::end(sequences), current) != std::end(sequences) && !instance->isFinished();
}

void showObject(cGUIObject* object, bool on) {
    if (object != nullptr) object->setVisible(on);
}

const sAppPad::cPad* pad() { return sAppPad::getReader(); }

bool padOn(u32 button) {
    const sAppPad::cPad* p = pad();
    return p != nullptr && p->isOn(button);
}

bool heldBefore(u32 button) {
    const sAppPad::cPad* p = pad();
    return p != nullptr && p->isOn(button) && p->wasOn(button);
}

using nInvestigation::isJapaneseGUI;

using nInvestigation::autoPlayDrives;

bool optionsOpen() {
    const sOption* option = sOption::getInstance();
    return option != nullptr && option->mOptionOpen;
}

// The list as auto clear reads and steps it: the set's block of entries,
// and a step that goes round at an end as a fresh press does.
class cListForAutoPlay final : public sAutoPlay::cMoveListView {
public:
    explicit cListForAutoPlay(uMoveSubGUI& list) : mList(list) {}
    u32 getEntryCount() const override { return nMoveEntries::limit(); }
    s32 getPlaceId(u32 entry) const override {
        return nMoveEntries::inUse(s32(entry)) ? nMoveEntries::placeId(s32(entry)) : -1;
    }
    u32 getSelected() const override { return mList.getSelected(); }
    void stepForward() override { mList.stepDown(false); }
    void stepBackward() override { mList.stepUp(false); }

private:
    uMoveSubGUI& mList;
};

KxVector2 touchPoint() {
    const sInputAction* input = sInputAction::getInstance();
    return input != nullptr ? KxVector2{input->getTouchPosX(), input->getTouchPosY()} : KxVector2{-1.0f, -1.0f};
}

}  // namespace

// ---- cMoveSubGUIPanel ----

void cMoveSubGUIPanel::bind(uAppGUI& owner, cGUIInstance* instance) {
    mpInstance = kxCast<cGUIInstAnimation>(instance);
    mpOwner = mpInstance != nullptr ? &owner : nullptr;
    mpNameText = nullptr;
    mpDefaultLook = mpBlankLook = mpNewMark = mpNewMark2 = mpNowMark = mpCursorFrame = nullptr;
    if (mpInstance == nullptr) return;
    mpNameText = kxCast<cGUIObjMessage>(owner.findChild(mpInstance, "m_name"));
    mpDefaultLook = owner.findChild(mpInstance, "Null_panel_default");
    mpBlankLook = owner.findChild(mpInstance, "Null_panel_blank");
    mpNewMark = owner.findChild(mpInstance, "pg_new");
    mpNowMark = owner.findChild(mpInstance, "pg_now");
    mpCursorFrame = owner.findChild(mpInstance, "t_cursor");
    if (cGUIObject* root = mpInstance->getRootObject()) mpNewMark2 = root->findById(PANEL_NEW_MARK2_OBJECT);
    uAppGUI::showMessageText(mpNameText, mName);
    applyMarks();
    showObject(mpBlankLook, false);
}

void cMoveSubGUIPanel::play(u32 sequence) {
    if (mpOwner != nullptr) mpOwner->setInstanceSequence(mpInstance, sequence);
}

void cMoveSubGUIPanel::applyMarks() {
    showObject(mpNewMark, mShowNew != 0);
    showObject(mpNewMark2, mShowNew != 0);
    showObject(mpNowMark, mShowNow != 0);
}

// A panel never shows both marks: the current place is not new.
void cMoveSubGUIPanel::setNew(bool on) {
    mShowNew = on ? 1 : 0;
    if (on) mShowNow = 0;
    applyMarks();
}

void cMoveSubGUIPanel::setNow(bool on) {
    mShowNow = on ? 1 : 0;
    if (on) mShowNew = 0;
    applyMarks();
}

void cMoveSubGUIPanel::setContent(const char* name, bool isNew, bool isNow, bool enabled) {
    std::snprintf(mName, sizeof(mName), "%s", name != nullptr ? name : "");
    uAppGUI::showMessageText(mpNameText, mName);
    play(enabled ? SEQ_NORMAL : SEQ_DISABLED);
    showObject(mpCursorFrame, false);
    setNew(isNew);
    setNow(isNow);
}

void cMoveSubGUIPanel::setSelected(bool isNew, bool isNow, bool enabled) {
    play(enabled ? SEQ_SELECTED : SEQ_DISABLED);
    showObject(mpBlankLook, false);
    showObject(mpDefaultLook, true);
    showObject(mpCursorFrame, true);
    setNew(isNew);
    setNow(isNow);
}

void cMoveSubGUIPanel::playChosen(bool isNew, bool isNow) {
    play(SEQ_PRESSED);
    setNew(isNew);
    setNow(isNow);
}

void cMoveSubGUIPanel::setBlank(bool on) {
    showObject(mpBlankLook, on);
    showObject(mpDefaultLook, !on);
}

void cMoveSubGUIPanel::resetAnimation() {
    if (mpInstance != nullptr) mpInstance->resetAnimation();
}

bool cMoveSubGUIPanel::isAnimating() const {
    static constexpr u32 kMoving[] = {2, 3, 1000000, 1000001, 1000072, 1000073, 1000078, 1000079, 1000098, 1000099};
    return playingOneOf(mpInstance, kMoving);
}

bool cMoveSubGUIPanel::hitTest(const KxVector2& point) const {
    return mpOwner != nullptr && mpInstance != nullptr && mpOwner->hitTestInstance(mpInstance, point);
}

bool cMoveSubGUIPanel::isVisible() const { return mpInstance != nullptr && mpInstance->getVisible(); }

u32 cMoveSubGUIPanel::getSequence() const { return sequenceOf(mpInstance); }

// ---- cMoveSubGUIArrow ----

void cMoveSubGUIArrow::bind(uAppGUI& owner, cGUIInstance* instance) {
    mpInstance = kxCast<cGUIInstAnimation>(instance);
    mpOwner = mpInstance != nullptr ? &owner : nullptr;
}

void cMoveSubGUIArrow::play(u32 sequence) {
    if (mpOwner != nullptr) mpOwner->setInstanceSequence(mpInstance, sequence);
}

void cMoveSubGUIArrow::show() { play(mCanScroll != 0 ? SEQ_APPEAR : SEQ_ARROW_SHOW_FIXED); }
void cMoveSubGUIArrow::hide() { play(mCanScroll != 0 ? SEQ_LEAVE : SEQ_ARROW_HIDE_FIXED); }
void cMoveSubGUIArrow::off() { play(SEQ_HIDDEN); }
void cMoveSubGUIArrow::rest() { play(SEQ_NORMAL); }
void cMoveSubGUIArrow::press() { play(SEQ_PRESSED); }
bool cMoveSubGUIArrow::isPressed() const { return sequenceOf(mpInstance) == SEQ_SELECTED; }

bool cMoveSubGUIArrow::isAnimating() const {
    static constexpr u32 kMoving[] = {SEQ_APPEAR, SEQ_LEAVE, SEQ_SELECTED, SEQ_PRESSED, SEQ_ARROW_SHOW_FIXED, SEQ_ARROW_HIDE_FIXED};
    return playingOneOf(mpInstance, kMoving);
}

bool cMoveSubGUIArrow::hitTest(const KxVector2& point) const {
    if (mpOwner == nullptr || mpInstance == nullptr) return false;
    cGUIObject* hit = mpOwner->findChild(mpInstance, "pg_hit");
    return hit != nullptr && mpInstance->hitTestObject(hit, point, 1.0f);
}

u32 cMoveSubGUIArrow::getSequence() const { return sequenceOf(mpInstance); }

// ---- uMoveSubGUI: life ----

uMoveSubGUI::uMoveSubGUI() : uAppGUI(LAYOUT) {
    mpPlaceNames = nAppMessageFile::loadLocalised(isJapaneseGUI() ? "msg\\place_jpn" : "msg\\place_eng");
}

uMoveSubGUI::~uMoveSubGUI() { nAppMessageFile::release(mpPlaceNames); }

void uMoveSubGUI::init() {
    reload(false);
    setShown(false);
    bindParts();
    mRepeatTimer = mRepeatInterval;
    mShift = mInitialShift;
    setRoutine(STATE_CLOSED);
    setPriority(PRIORITY);
}

void uMoveSubGUI::bindParts() {
    mpBackground = kxCast<cGUIInstAnimation>(findInstance("i_bg"));
    mpBlack = kxCast<cGUIInstAnimation>(findInstance("i_black"));
    mpAlpha = kxCast<cGUIInstAnimation>(findInstance("i_alpha"));
    mpIndicator = kxCast<cGUIInstAnimation>(findInstance("i_testimony"));
    mUpArrow.bind(*this, findInstance("i_arrow00"));
    mDownArrow.bind(*this, findInstance("i_arrow01"));
    for (u32 p = 0; p < PANEL_NUM; ++p) {
        char name[16];
        std::snprintf(name, sizeof(name), "i_panel%02u", p);
        mPanels[p].bind(*this, findInstance(name));
    }
}

// ---- Entries ----

bool uMoveSubGUI::isAtFirst() const { return s32(mSelected) <= nMoveEntries::first(); }
bool uMoveSubGUI::isAtLast() const { return s32(mSelected) >= nMoveEntries::last(); }
bool uMoveSubGUI::isNewAt(s32 panel) const {
    const s32 entry = entryOfPanel(panel);
    return nMoveEntries::inUse(entry) && !nMoveEntries::visited(entry);
}
bool uMoveSubGUI::isBlankAt(s32 panel) const { return !nMoveEntries::inUse(entryOfPanel(panel)); }
bool uMoveSubGUI::isRowEntryEnabled(s32 panel) const { return nMoveEntries::enabled(entryOfPanel(panel)); }
bool uMoveSubGUI::isRowEntryCurrent(s32 panel) const { return nMoveEntries::current(entryOfPanel(panel)); }
u32 uMoveSubGUI::getEntryCount() const { return nMoveEntries::count(); }

const char* uMoveSubGUI::placeName(s32 place) const {
    if (place < 0 || place == nMoveEntries::noPlace() || mpPlaceNames == nullptr) return "";
    s32 message = place;
    if (nInvestigation::isVX()) {
        // Places the story has not revealed yet go by other names.
        if (place == 3 && !nInvestigation::flag(2, 230)) message = 27;
        else if (place == 13 && !nInvestigation::flag(4, 210)) message = 28;
        else if ((place == 20 || place == 23) && nInvestigation::flag(5, 193)) message = 29;
    }
    const char* text = mpPlaceNames->getMessage(u32(message));
    return text != nullptr ? text : "";
}

bool uMoveSubGUI::isPanelHidden(s32 panel) const {
    return panel < 0 || u32(panel) >= PANEL_NUM || !mPanels[panel].isVisible();
}

bool uMoveSubGUI::isArrowHit(s32 arrow) const {
    if (arrow != 0 && arrow != 1) return false;
    return getArrow(u32(arrow)).hitTest(touchPoint());
}

bool uMoveSubGUI::isPanelHit(s32 panel) const {
    return panel >= 0 && u32(panel) < PANEL_NUM && mPanels[panel].hitTest(touchPoint());
}

bool uMoveSubGUI::isBusy() const { return getState() > STATE_INPUT || partsAnimating(); }

bool uMoveSubGUI::partsAnimating() const {
    for (const cMoveSubGUIPanel& panel : mPanels) {
        if (panel.isAnimating()) return true;
    }
    static constexpr u32 kMoving[] = {SEQ_APPEAR, SEQ_LEAVE};
    return mUpArrow.isAnimating() || mDownArrow.isAnimating() || playingOneOf(mpBackground, kMoving) ||
           playingOneOf(mpBlack, kMoving);
}

// ---- Layout ----

void uMoveSubGUI::setRow(s32 row) { mCursorRow = s8(std::clamp(row, s32(FIRST_ROW), s32(LAST_ROW))); }

// The window never scrolls past the destinations the scenario offers.
void uMoveSubGUI::setPageOffset(s32 offset) {
    const s32 most = std::max(0, s32(getEntryCount()) - s32(WINDOW_ROWS));
    mPageOffset = u16(std::clamp(offset, 0, most));
}

// The selected entry sits on the cursor's panel, so the shift is always
// the row less 3; the row is held inside the window whatever the counts.
s8 uMoveSubGUI::layout() {
    const s32 lastUsed = nMoveEntries::last() + 1, count = s32(getEntryCount()), sel = s32(mSelected);
    s32 freeTop = 0;
    for (s32 e = 0; e < 3; ++e) freeTop += nMoveEntries::inUse(e) ? 0 : 1;
    s32 row = sel;
    mPrevRow = -1;
    if (lastUsed < 3) {
        row = sel + 3;
    } else if (lastUsed < 6 || sel < 3) {
        setPageOffset(0);
        row = sel + 3 - freeTop;
    } else if (lastUsed >= 9 && sel >= 8) {
        setPageOffset(lastUsed - 5);
        row = 2 * sel - lastUsed - (sel != 8 ? 1 : 0);
    } else if (lastUsed >= 8) {
        setPageOffset(3);
        row = sel;
    } else {
        setPageOffset(count - 5);
        const s32 less = freeTop == 3 || (freeTop == 2 && lastUsed == 6) ? 1 : 0;
        row = sel - lastUsed + 8 - less;
    }
    setRow(row);
    return s8(mCursorRow - FIRST_ROW);
}

void uMoveSubGUI::fillPanels() {
    for (u32 p = 0; p < PANEL_NUM; ++p) {
        const s32 panel = s32(p);
        mPanels[p].setContent(placeName(nMoveEntries::placeId(entryOfPanel(panel))), isNewAt(panel), isRowEntryCurrent(panel),
                              isRowEntryEnabled(panel));
        mPanels[p].setBlank(isBlankAt(panel));
    }
}

void uMoveSubGUI::restartPanels() {
    for (cMoveSubGUIPanel& panel : mPanels) panel.resetAnimation();
}

void uMoveSubGUI::updateIndicator() {
    if (mpIndicator == nullptr) return;
    const u32 count = std::min(getEntryCount(), INDICATOR_MAX);
    setInstanceSequence(mpIndicator, count == 0 ? SEQ_INDICATOR_FIRST : SEQ_INDICATOR_FIRST + count - 1);
    cGUIObject* root = mpIndicator->getRootObject();
    if (root == nullptr) return;
    const f32 before = f32(nMoveEntries::countBefore(s32(mSelected)));
    for (u32 id = INDICATOR_OBJECT_FIRST; id <= INDICATOR_OBJECT_LAST; ++id) {
        if (cGUIObject* mark = root->findById(id)) {
            mark->setFixFrame(true);
            mark->setFrame(before, true);
        }
    }
}

void uMoveSubGUI::updateArrowScroll() {
    mUpArrow.mCanScroll = s32(mSelected) > nMoveEntries::first() ? 1 : 0;
    mDownArrow.mCanScroll = s32(mSelected) < nMoveEntries::last() ? 1 : 0;
}

void uMoveSubGUI::restArrows() {
    for (cMoveSubGUIArrow* arrow : {&mUpArrow, &mDownArrow}) {
        if (!arrow->isAnimating()) arrow->rest();
    }
}

void uMoveSubGUI::playBackdrop(u32 sequence, bool withWallpaper) {
    for (cGUIInstAnimation* part : {mpBackground, mpBlack}) setInstanceSequence(part, sequence);
    if (!withWallpaper) return;
    setInstanceSequence(mpAlpha, sequence);
    for (const char* name : {"i_wallpaper1", "i_wallpaper"})
        setInstanceSequence(kxCast<cGUIInstAnimation>(findInstance(name)), sequence);
}

void uMoveSubGUI::playCursorSe() {
    if (nInvestigation::isVX() || nInvestigation::isQK()) nInvestigation::playSe(0, SE_CURSOR, this);
}

// ---- Open and close ----

void uMoveSubGUI::open() {
    setShown(true);
    setPlay(true);
    playBackdrop(SEQ_APPEAR, true);
    const u32 entries = nMoveEntries::limit();
    for (u32 e = 0; e < entries; ++e) {
        if (nMoveEntries::current(s32(e))) {
            mSelected = u16(e);
            break;
        }
    }
    // A selection a new block of entries left behind comes back into it.
    if (!nMoveEntries::inUse(s32(mSelected)) && nMoveEntries::first() < s32(entries)) {
        mSelected = u16(std::clamp(s32(mSelected), nMoveEntries::first(), nMoveEntries::last()));
    }
    mUpArrow.off();
    mDownArrow.off();
    mShift = layout();
    mKeepLayout = 1;
    fillPanels();
    mInputEnabled = 0;
    updateIndicator();
    setRoutine(STATE_OPENING);
}

void uMoveSubGUI::close() {
    mUpArrow.hide();
    mDownArrow.hide();
    setInstanceSequence(mpIndicator, SEQ_HIDDEN);
    playBackdrop(SEQ_LEAVE, true);
    mLastStepDown = 0;
    mRowBase = 0;
    mInputEnabled = 0;
    setRoutine(STATE_CLOSING);
}

void uMoveSubGUI::markChosen() {
    setRoutine(STATE_CLOSED);
    const uSubPanelCtrlGUI* owner = uSubPanelCtrlGUI::getCurrent();
    if (owner != nullptr && owner->mButtonDecType == SUBPANEL_BACK) return;
    const s32 panel = mCursorRow - 1;
    mPanels[panel].playChosen(isNewAt(panel), isRowEntryCurrent(panel));
}

// ---- Steps ----

void uMoveSubGUI::stepUp(bool held) {
    if (isAtFirst() && held) return;
    restArrows();
    mUpArrow.press();
    if (!isAtFirst()) {
        --mSelected;
        --mShift;
    } else {
        // Round to the other end of the block.
        const s32 old = s32(mSelected), lastUsed = nMoveEntries::last();
        s32 free = 0;
        for (s32 e = old + 1; e < lastUsed; ++e) free += nMoveEntries::inUse(e) ? 0 : 1;
        mSelected = u16(std::max(0, lastUsed - free));
        mRelayout = 1;
        if (isAtFirst()) return;
    }
    mPrevRow = mCursorRow;
    mCursorRow = s8(mCursorRow - 1);
    mLastStepDown = 0;
    playCursorSe();
    setRoutine(STATE_SCROLL_EARLIER);
    mStepMoved = 1;
}

void uMoveSubGUI::stepDown(bool held) {
    if (isAtLast() && held) return;
    restArrows();
    mDownArrow.press();
    if (!isAtLast()) {
        ++mSelected;
        ++mShift;
    } else {
        const s32 lastUsed = nMoveEntries::last();
        s32 free = 0;
        for (s32 e = 0; e <= lastUsed; ++e) free += nMoveEntries::inUse(e) ? 0 : 1;
        mSelected = u16(free);
        mRelayout = 1;
        if (isAtLast()) return;
    }
    mPrevRow = mCursorRow;
    mCursorRow = s8(mCursorRow + 1);
    mLastStepDown = 1;
    playCursorSe();
    setRoutine(STATE_SCROLL_LATER);
    mStepMoved = 1;
}

void uMoveSubGUI::selectRow(s32 panel) {
    // Only the five visible rows with a destination take the cursor.
    if (panel + 1 < FIRST_ROW || panel + 1 > LAST_ROW || isPanelHidden(panel) || isBlankAt(panel) || panel + 1 == mCursorRow) return;
    mPrevRow = mCursorRow;
    const s32 d = panel + 1 - mCursorRow;
    mCursorRow = s8(panel + 1);
    playCursorSe();
    const bool blocked = d < 0 ? isAtFirst() : isAtLast();
    if (!blocked) mShift = s8(mShift + d);
    mSelected = u16(std::max(0, s32(mSelected) + d));
    playBackdrop(SEQ_NORMAL, false);
    updateArrowScroll();
    restArrows();
    if (nMoveEntries::last() < 3) mRowBase = 3;
    fillPanels();
    const s32 p = mCursorRow - 1;
    mPanels[p].setSelected(isNewAt(p), isRowEntryCurrent(p), isRowEntryEnabled(p));
    restartPanels();
    setRoutine(STATE_INPUT);
    mStepMoved = 1;
}

void uMoveSubGUI::scrollLater() {
    mScrollDir = 0;
    mTouchScroll = 1;
    const s32 count = s32(getEntryCount());
    const bool ctrlBusy = mpCtrl != nullptr && mpCtrl->isBusy();
    if (count <= 5 || isAtLast() || ctrlBusy || s32(mPageOffset) >= count - 5) return;
    playCursorSe();
    ++mPageOffset;
    mLastStepDown = 0;
    mShift = s8(mCursorRow == FIRST_ROW ? mShift + 1 : mShift - 1);
    mPrevRow = mCursorRow;
    if (mCursorRow == FIRST_ROW) ++mSelected;
    else mCursorRow = s8(mCursorRow - 1);
    setRoutine(STATE_SCROLL_LATER);
}

void uMoveSubGUI::scrollEarlier() {
    mScrollDir = 1;
    mTouchScroll = 1;
    if (isAtFirst()) return;
    const bool ctrlBusy = mpCtrl != nullptr && mpCtrl->isBusy();
    if (getEntryCount() <= 5 || ctrlBusy || mPageOffset == 0) return;
    playCursorSe();
    mLastStepDown = 0;
    --mPageOffset;
    mShift = s8(mCursorRow == LAST_ROW ? mShift - 1 : mShift + 1);
    mPrevRow = mCursorRow;
    if (mCursorRow == LAST_ROW) --mSelected;
    else mCursorRow = s8(mCursorRow + 1);
    setRoutine(STATE_SCROLL_EARLIER);
    mStepMoved = 1;
}

void uMoveSubGUI::refresh() {
    playBackdrop(SEQ_NORMAL, false);
    updateArrowScroll();
    restArrows();
    s32 s = mShift;
    if (mRelayout != 0) {
        s = layout();
        mRelayout = 0;
    }
    const s8 savedRow = mCursorRow;
    const s32 sel = s32(mSelected), lastUsed = nMoveEntries::last();
    s32 row = mCursorRow;
    if (sel < 3 && mPrevRow == FIRST_ROW) {
        if (mLastStepDown == 0) {
            if (mTouchScroll == 0) row = FIRST_ROW;
        } else {
            row = sel == 2 ? 4 : sel + 3;
        }
    } else if (sel < 8 || mPrevRow != LAST_ROW || mTouchScroll != 0) {
        if (lastUsed < 3) row = mRowBase + sel;
        row = std::clamp(row, s32(FIRST_ROW), s32(LAST_ROW));
    } else {
        row = mLastStepDown == 0 ? sel - 2 : LAST_ROW;
    }
    setRow(row);
    if (!padOn(BUTTON_POINTER)) mTouchScroll = 0;
    if (lastUsed < 3) {
        mRowBase = 3;
        setRow(sel + 3);
    } else {
        const bool atTop = mCursorRow == FIRST_ROW && mPrevRow == FIRST_ROW;
        const bool atBottom = mCursorRow == LAST_ROW && mPrevRow == LAST_ROW;
        if (mTouchScroll == 0) {
            if (mLastStepDown == 0 && atTop) {
                ++s;
                setPageOffset(s32(mPageOffset) - 1);
            } else if (mLastStepDown == 1 && atBottom) {
                --s;
                setPageOffset(s32(mPageOffset) + 1);
            }
        } else if (mScrollDir == 1 && atBottom) {
            ++s;
        } else if (mScrollDir == 0 && atTop) {
            --s;
        }
    }
    if (mKeepLayout != 0) {
        s = mShift;
        setRow(savedRow);
        mKeepLayout = 0;
    }
    mShift = s8(s);
    fillPanels();
    const s32 p = mCursorRow - 1;
    mPanels[p].setSelected(isNewAt(p), isRowEntryCurrent(p), isRowEntryEnabled(p));
    restartPanels();
}

// ---- The frame ----

void uMoveSubGUI::move() {
    uAppGUI::move();
    if (optionsOpen()) return;
    switch (getState()) {
    case STATE_INPUT: {
        const bool hint = mpCtrl != nullptr && mpCtrl->isHintShowing();
        if (hint) break;
        if (sAppPad::cPad* reader = sAppPad::getReader()) reader->mWheelVertical = true;
        inputStep();
        updateIndicator();
        restArrows();
        break;
    }
    case STATE_OPENING:
        if (partsAnimating()) break;
        updateArrowScroll();
        mUpArrow.show();
        mDownArrow.show();
        setRoutine(STATE_SETTLING);
        break;
    case STATE_SETTLING:
        if (partsAnimating()) break;
        refresh();
        setRoutine(STATE_INPUT);
        break;
    case STATE_CLOSING:
        if (!partsAnimating()) setRoutine(STATE_CLOSED_WAIT);
        break;
    case STATE_CLOSED_WAIT:
        if (partsAnimating()) break;
        setRoutine(STATE_CLOSED);
        setPlay(false);
        setShown(false);
        break;
    case STATE_SCROLL_LATER:
    case STATE_SCROLL_EARLIER: {
        bool animating = false;
        for (const cMoveSubGUIPanel& panel : mPanels) animating = animating || panel.isAnimating();
        if (animating) break;
        refresh();
        setRoutine(STATE_INPUT);
        break;
    }
    default: break;
    }
}

void uMoveSubGUI::inputStep() {
    if (mInputEnabled == 0) return;
    if (autoPlayDrives()) {
        if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) {
            cListForAutoPlay view(*this);
            autoPlay->stepMoveList(view);
        }
        return;
    }
    const sInputAction* input = sInputAction::getInstance();
    if (input != nullptr && input->isHold()) return;
    mTouchScroll = 0;
    const sAppPad* pads = sAppPad::getInstance();
    const s32 stickY = pads != nullptr && padOn(BUTTON_STICK) ? s32(pads->mPad[0].Ly) : 0;
    const bool button = padOn(BUTTON_UP) || padOn(BUTTON_DOWN) || padOn(BUTTON_LEFT) || padOn(BUTTON_RIGHT);
    if (stickY == 0 && !button) mRepeatTimer = -1.0f;
    else mRepeatTimer -= nMoveEntries::frameSeconds();
    if (flickStep()) return;
    const bool pointer = padOn(BUTTON_POINTER);
    if (stickY != 0 || button) {
        if (mRepeatTimer >= 0.0f || pointer) return;
        // Left and right only keep the timer running.
        const bool up = stickY > 0 || (stickY == 0 && padOn(BUTTON_UP));
        const bool down = stickY < 0 || (stickY == 0 && !up && padOn(BUTTON_DOWN));
        if (up) stepUp(heldBefore(BUTTON_UP));
        else if (down) stepDown(heldBefore(BUTTON_DOWN));
        if (up || down) mRepeatTimer = mRepeatInterval;
        return;
    }
    mStepMoved = 0;
    arrowRequestStep();
}

// A flick asks the controller for a line scroll; the controller carries out
// only requests its own drags made pending.
bool uMoveSubGUI::flickStep() {
    const sInputAction* input = sInputAction::getInstance();
    if (input == nullptr || mStepMoved != 0) return false;
    const bool left = input->isFlickLeft();
    if (!left && !input->isFlickRight()) return false;
    if (mpCtrl != nullptr && mpCtrl->mSwipeRequest == 0) {
        playCursorSe();
        mpCtrl->mSwipeRequest = left ? REQUEST_EARLIER : REQUEST_LATER;
    }
    return true;
}

void uMoveSubGUI::arrowRequestStep() {
    if (mUpArrow.isPressed()) {
        mUpArrow.rest();
        if (mpCtrl != nullptr) mpCtrl->mSwipeRequest = REQUEST_LATER;
    } else if (mDownArrow.isPressed()) {
        mDownArrow.rest();
        if (mpCtrl != nullptr) mpCtrl->mSwipeRequest = REQUEST_EARLIER;
    }
}
