#include <cstdio>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppGUI.h"
#include "game/app/sInputAction.h"
#include "game/gui/front/uTitleSelectGUIs.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/instance/cGUIInstance.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/object/cGUIObject.h"

KX_DEFINE_CLASS(uTitleChapterGUI, uAppGUI, 0);

namespace {

using namespace nTitleGUI;

constexpr u32 kRowIds[uTitleChapterGUI::ROW_NUM] = {26, 21, 15, 9, 3, 16, 17, 20, 25};
// Arrow slot 0 and 1, the scale instance, the header by layout.
constexpr u32 kArrowIds[uTitleChapterGUI::ARROW_NUM] = {19, 18};
constexpr u32 kScaleId = 4;
constexpr u32 kHeaderJapanese = 23;
constexpr u32 kHeaderEnglish = 30;
constexpr u32 kListPriorityChapters = 11;
constexpr f32 kSpacingJapanese = 160.0f;
constexpr f32 kSpacingEnglish = 150.0f;

// Scroll sequences by row slot; the Japanese cursor row's own look.
constexpr u32 kScrollJapanese[2][uTitleChapterGUI::ROW_NUM] = {
    {10012, 1000000, 1000004, 1000004, 1000004, 1000004, 1000004, 1000004, 1000001},
    {1000003, 1000005, 1000005, 1000005, 1000005, 1000005, 1000005, 1000002, 10012}};
constexpr u32 kScrollEnglish[2][uTitleChapterGUI::ROW_NUM] = {
    {10012, 1000008, 1000012, 1000012, 1000012, 1000012, 1000012, 1000012, 1000009},
    {1000011, 1000013, 1000013, 1000013, 1000013, 1000013, 1000013, 1000010, 10012}};
constexpr u32 kCursorScrollJapanese[2] = {1000006, 1000007};

void showNumber(cGUIObject* object, s32 number) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", number);
    showText(object, text);
}

}  // namespace

s32 appTitleChapterCount(s32 setIndex, s32 episode) {
    static constexpr s32 kCounts[2][5] = {{6, 6, 7, 11, 17}, {10, 20, 23, 16, 13}};
    if (setIndex < 0 || setIndex > 1 || episode < 0 || episode > 4) return 0;
    return kCounts[setIndex][episode];
}

uTitleChapterGUI::uTitleChapterGUI() : uAppGUI(LAYOUT) {}

void uTitleChapterGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    list.add(KxProperty::field(this, "mCursor", KX_PROP_TYPE_S32, &mCursor));
    list.add(KxProperty::field(this, "mFirst", KX_PROP_TYPE_S32, &mFirst));
}

void uTitleChapterGUI::init() {
    uAppGUI::init();
    mJapanese = isJapaneseText();
    const char* folders[2] = {"VX", "QK"};
    for (s32 set = 0; set < 2; ++set) {
        for (s32 episode = 0; episode < 5; ++episode) {
            char path[PATH_SIZE];
            std::snprintf(path, sizeof path, "%s\\msg\\chapter%d_jpn", folders[set], episode);
            mChapters[set][episode].load(path);
        }
    }
    mTitleSelect.load("msgCommon\\titleSelect_jpn");
    for (s32 slot = 0; slot < ROW_NUM; ++slot) {
        Row& row = mRows[slot];
        row.mpInstance = findInstance(kRowIds[slot]);
        row.mpTitle = objectOf(row.mpInstance, mJapanese ? ROW_TITLE_JPN : ROW_TITLE_ENG);
        // The number stands under the title and the pictures under the
        // number; ids are unique within the row's animation.
        row.mpNumber = objectOf(row.mpInstance, ROW_NUMBER);
        row.mpPicture = objectOf(row.mpInstance, ROW_PICTURE);
        row.mpEdgePicture = objectOf(row.mpInstance, ROW_EDGE_PICTURE);
    }
    for (s32 arrow = 0; arrow < ARROW_NUM; ++arrow) mArrows[arrow] = findInstance(kArrowIds[arrow]);
    mpScale = findInstance(kScaleId);
    mpHeader = findInstance(mJapanese ? kHeaderJapanese : kHeaderEnglish);
    if (!mJapanese) {
        layRow(0, false, SEQ_HIDDEN);
        layRow(ROW_NUM - 1, false, SEQ_HIDDEN);
    }
    setShown(false);
    setPlay(false);
    setPriority(kListPriorityChapters);
    mGuide = backButtonGuide();
    for (cGUIInstance* arrow : mArrows) setSequence(*this, arrow, SEQ_NORMAL);
    setRoutine(IDLE);
}

void uTitleChapterGUI::move() {
    uAppGUI::move();
    if (getRoutine() == IDLE) {
        const s32 flow = currentFlowId(*this);
        if (flow != 4 && flow != 5)
            for (s32 arrow = 0; arrow < ARROW_NUM; ++arrow) refreshArrow(arrow);
        stepDrag();
    }
    if (getRoutine() == SCROLLING && areRowsFinished()) {
        refresh();
        setRoutine(IDLE);
    }
    if (mClosing && !appGuiIsFlowBusy(this)) {
        mClosing = false;
        setShown(false);
    }
    mRepeatTimer = mRepeatTimer - mDeltaTime > 0.0f ? mRepeatTimer - mDeltaTime : 0.0f;
}

void uTitleChapterGUI::pushButtonGuide() { nTitleGUI::pushButtonGuide(this, mGuide); }

void uTitleChapterGUI::setSet(s32 index) { mSet = setOfIndex(index); }

void uTitleChapterGUI::open(s32 episode, s32 last) {
    mEpisode = episode;
    mLast = last;
    startSequence(FLOW_OPEN);
    mDrag.clear();
    refresh();
    setShown(true);
    mClosing = false;
}

void uTitleChapterGUI::close() {
    jumpToNextState();
    mClosing = true;
}

// ---- Rows ----

void uTitleChapterGUI::setRowSequence(s32 slot, u32 sequence) {
    if (slot < 0 || slot >= ROW_NUM) return;
    Row& row = mRows[slot];
    if (row.mpInstance == nullptr) return;
    setSequence(*this, row.mpInstance, sequence);
    // A new sequence restarts the row's subtree from the layout's values:
    // the row's place and its edge look are applied again.
    if (cGUIInstNull* null = kxCast<cGUIInstNull>(row.mpInstance)) {
        if (mJapanese)
            null->setPosX(mRowPlace[slot]);
        else
            null->setPosY(mRowPlace[slot]);
    }
    row.mpInstance->setVisible(true);
    if (row.mpEdgePicture != nullptr) row.mpEdgePicture->setVisible(!row.mEdge);
}

void uTitleChapterGUI::layRow(s32 slot, bool shown, u32 sequence) {
    setRowSequence(slot, sequence);
    if (cGUIInstance* instance = getRow(slot)) instance->setMouseReaction(shown);
}

void uTitleChapterGUI::labelRow(s32 slot, s32 chapter) {
    const bool listed = chapter >= 0 && chapter <= mLast && sequenceOf(mRows[slot].mpInstance) != SEQ_HIDDEN;
    mRows[slot].mChapter = listed ? chapter : -1;
    showText(mRows[slot].mpTitle, listed ? getChapterName(mEpisode, chapter) : "");
    if (listed)
        showNumber(mRows[slot].mpNumber, chapter + 1);
    else
        showText(mRows[slot].mpNumber, "");
}

void uTitleChapterGUI::refresh() {
    if (mJapanese)
        refreshJapanese();
    else
        refreshEnglish();
}

// Row slot j shows chapter first + j - 1; the laid-out rows stand 160
// apart, centred, the first one rightmost.
void uTitleChapterGUI::refreshJapanese() {
    markEdges(0, ROW_NUM - 1);
    s32 laidOut = 0;
    for (s32 slot = 0; slot < ROW_NUM; ++slot)
        if (slot != 0 && slot != ROW_NUM - 1 && mFirst + slot - 1 <= mLast) ++laidOut;
    placeRowsAtRest(laidOut);
    for (s32 slot = 0; slot < ROW_NUM; ++slot) {
        const s32 chapter = mFirst + slot - 1;
        const bool shown = slot != 0 && slot != ROW_NUM - 1 && chapter <= mLast;
        layRow(slot, shown, !shown ? SEQ_HIDDEN : chapter == mCursor ? SEQ_CURSOR : SEQ_NORMAL);
        labelRow(slot, chapter);
    }
    refreshHeader();
    for (s32 arrow = 0; arrow < ARROW_NUM; ++arrow) refreshArrow(arrow);
}

// Rows 2-6 show chapters first to first + 4, rows 1 and 7 the chapters
// just outside, partly visible.
void uTitleChapterGUI::refreshEnglish() {
    markEdges(1, ROW_NUM - 2);
    const s32 count = mLast + 1;
    placeRowsAtRest(count < 7 ? count : 7);
    for (s32 slot = 0; slot < ROW_NUM; ++slot) {
        const s32 chapter = mFirst + slot - 2;
        bool shown = false;
        u32 sequence = SEQ_HIDDEN;
        if (slot == 1) {
            shown = mFirst != 0;
            sequence = shown ? SEQ_NORMAL : SEQ_HIDDEN;
        } else if (slot == ROW_NUM - 2) {
            shown = mFirst <= mLast - 5;
            sequence = shown ? SEQ_NORMAL : SEQ_HIDDEN;
        } else if (slot >= 2 && slot <= 6) {
            shown = chapter <= mLast;
            sequence = !shown ? SEQ_HIDDEN : chapter == mCursor ? SEQ_CURSOR : SEQ_NORMAL;
        }
        layRow(slot, shown, sequence);
        labelRow(slot, chapter);
    }
    refreshHeader();
    for (s32 arrow = 0; arrow < ARROW_NUM; ++arrow) refreshArrow(arrow);
}

void uTitleChapterGUI::markEdges(s32 low, s32 high) {
    for (s32 slot = 0; slot < ROW_NUM; ++slot) {
        Row& row = mRows[slot];
        row.mEdge = slot == low || slot == high;
        if (!row.mEdge) continue;
        if (row.mpInstance != nullptr) row.mpInstance->setPriority(0);
        if (row.mpEdgePicture != nullptr) row.mpEdgePicture->setVisible(false);
    }
}

// Japanese: rows 1-n along x, 160 apart, centred, the first rightmost.
// English: along y, 150 apart; six or seven chapters fill rows 1-7 or 0-8
// around the middle row, fewer are centred from row 2.
void uTitleChapterGUI::placeRowsAtRest(s32 laidOut) {
    for (f32& place : mRowPlace) place = 0.0f;
    if (mJapanese) {
        for (s32 slot = 1; slot <= laidOut && slot < ROW_NUM; ++slot)
            mRowPlace[slot] = kSpacingJapanese * (f32(laidOut - 1) * 0.5f - f32(slot - 1));
        return;
    }
    if (laidOut >= 6) {
        const s32 from = laidOut == 6 ? 1 : 0, to = laidOut == 6 ? 7 : 8;
        for (s32 slot = from; slot <= to; ++slot) mRowPlace[slot] = kSpacingEnglish * f32(slot - 4);
        return;
    }
    for (s32 k = 0; k < laidOut; ++k) mRowPlace[2 + k] = kSpacingEnglish * (f32(k) - f32(laidOut - 1) * 0.5f);
}

void uTitleChapterGUI::refreshHeader() {
    showText(objectOf(mpHeader, HEADER_CAPTION), mTitleSelect.text(2));
    showNumber(objectOf(mpHeader, HEADER_COUNT), mLast + 1);
}

// A pressed arrow plays to its end; any other look returns to rest on the
// other arrow's frame, so both blink together.
void uTitleChapterGUI::refreshArrow(s32 arrow) {
    cGUIInstance* instance = getArrow(arrow);
    if (instance == nullptr) return;
    const u32 sequence = sequenceOf(instance);
    if (sequence == SEQ_DECIDED && !isFinished(instance)) return;
    if (sequence != SEQ_NORMAL) {
        setSequence(*this, instance, SEQ_NORMAL);
        keepInStep(getArrow(1 - arrow), instance);
    }
    instance->setMouseReaction(true);
}

// ---- Moves ----

// Every row slot plays its scroll look, with the table's exceptions at the
// ends; in the Japanese layout the slot where the cursor stands once the
// list has scrolled plays the cursor's own scroll look.
void uTitleChapterGUI::scrollRows(bool forward, s32 nextFirst) {
    const s32 way = forward ? 0 : 1;
    const s32 cursorSlot = mCursor - nextFirst + 1;
    for (s32 slot = 0; slot < ROW_NUM; ++slot) {
        u32 sequence = mJapanese ? kScrollJapanese[way][slot] : kScrollEnglish[way][slot];
        if (mJapanese) {
            if (slot == cursorSlot && (sequence == 1000004 || sequence == 1000005))
                sequence = kCursorScrollJapanese[way];
        } else {
            if (slot == 1 && mFirst == 0) continue;
            if (slot == ROW_NUM - 2 && mFirst == mLast - 4) continue;
            if (forward && slot == ROW_NUM - 1 && mFirst + 5 == mLast) sequence = SEQ_HIDDEN;
            if (!forward && slot == 0 && mFirst == 1) sequence = SEQ_HIDDEN;
        }
        setRowSequence(slot, sequence);
    }
}

void uTitleChapterGUI::pressArrow(s32 arrow) {
    cGUIInstance* instance = getArrow(arrow);
    if (instance != nullptr && sequenceOf(instance) != SEQ_HIDDEN) setSequence(*this, instance, SEQ_DECIDED);
}

bool uTitleChapterGUI::selectNext(bool noWrap) {
    if (getRoutine() == SCROLLING || mRepeatTimer > 0.0f || mLast < 0) return false;
    if (mCursor < mLast) {
        ++mCursor;
        if (mCursor - mFirst < window()) {
            refresh();
        } else {
            scrollRows(true, mFirst + 1);
            ++mFirst;
            setRoutine(SCROLLING);
            holdRepeat();
        }
    } else {
        if (noWrap) return false;
        mCursor = 0;
        scrollRows(true, 0);
        mFirst = 0;
        setRoutine(SCROLLING);
        refresh();
        holdRepeat();
    }
    pressArrow(nextArrow());
    return true;
}

bool uTitleChapterGUI::selectPrev(bool noWrap) {
    if (getRoutine() == SCROLLING || mRepeatTimer > 0.0f || mLast < 0) return false;
    if (mCursor > 0) {
        --mCursor;
        if (mCursor >= mFirst) {
            refresh();
        } else {
            scrollRows(false, mFirst - 1);
            --mFirst;
            setRoutine(SCROLLING);
            holdRepeat();
        }
    } else {
        if (noWrap) return false;
        mCursor = mLast;
        const s32 lastFirst = mLast - window() + 1 > 0 ? mLast - window() + 1 : 0;
        scrollRows(false, lastFirst);
        mFirst = lastFirst;
        setRoutine(SCROLLING);
        refresh();
        holdRepeat();
    }
    pressArrow(prevArrow());
    return true;
}

void uTitleChapterGUI::decide() { setRowSequence(slotOfCursor(), SEQ_DECIDED); }

bool uTitleChapterGUI::areRowsFinished() {
    for (const Row& row : mRows)
        if (!isFinished(row.mpInstance)) return false;
    return true;
}

// ---- Texts ----

const char* uTitleChapterGUI::getChapterName(s32 episode, s32 chapter) const {
    const s32 count = appTitleChapterCount(mSet - 1, episode);
    if (count == 0 || chapter < 0) return "";
    return mChapters[mSet - 1][episode].text(chapter + count);
}

const char* uTitleChapterGUI::getChapterText(s32 episode, s32 message) const {
    if (appTitleChapterCount(mSet - 1, episode) == 0) return "";
    return mChapters[mSet - 1][episode].text(message);
}

// ---- Pointer ----

namespace {
// The pointer along the list's axis, in layout units.
f32 touchCoord(bool japanese) {
    const sInputAction* input = sInputAction::getInstance();
    if (input == nullptr) return 0.0f;
    return (japanese ? input->getTouchPosX() : input->getTouchPosY()) / pointerScale();
}
}  // namespace

void uTitleChapterGUI::beginDrag() { mDrag.begin(touchCoord(mJapanese)); }

void uTitleChapterGUI::stepDrag() {
    cChapterListDrag::Shape shape;
    shape.mJapanese = mJapanese;
    shape.mLast = mLast;
    if (mDrag.step(shape, touchCoord(mJapanese), mFirst) > 0) {
        keepCursorShown();
        refresh();
    }
    if (mDrag.isDragging() || mDrag.hasEnded()) placeRows(mDrag.isDragging() ? mDrag.getOffset() : 0.0f);
    if (mDrag.isDragging())
        for (cGUIInstance* arrow : mArrows) setSequence(*this, arrow, SEQ_INACTIVE);
    else if (mDrag.hasEnded())
        for (cGUIInstance* arrow : mArrows) setSequence(*this, arrow, SEQ_NORMAL);
}

void uTitleChapterGUI::keepCursorShown() {
    if (mCursor < mFirst) {
        selectRow(0, false);
        return;
    }
    if (mJapanese) {
        const s32 span = mLast < 6 ? mLast : 6;
        if (mCursor > mFirst + span) selectRow(span, false);
    } else if (mCursor >= mFirst + 5) {
        mCursor = mFirst + 4;
    }
}

void uTitleChapterGUI::placeRows(f32 offset) {
    for (s32 slot = 0; slot < ROW_NUM; ++slot) {
        cGUIInstNull* null = kxCast<cGUIInstNull>(getRow(slot));
        if (null == nullptr) continue;
        if (mJapanese)
            null->setPosX(mRowPlace[slot] + offset);
        else
            null->setPosY(mRowPlace[slot] + offset);
    }
}

bool uTitleChapterGUI::isPointerOnRow(s32 row) {
    if (getRoutine() == SCROLLING || row < 0 || row >= window()) return false;
    cGUIInstance* instance = getRow(row + firstRowSlot());
    return instance != nullptr && sequenceOf(instance) != SEQ_HIDDEN && isPointerOnHit(*this, instance);
}

bool uTitleChapterGUI::selectRow(s32 row, bool pressed) {
    if (row < 0 || row >= window() || mFirst + row > mLast) return false;
    const bool unchanged = mFirst + row == mCursor;
    if (!unchanged) {
        setRowSequence(slotOfCursor(), SEQ_NORMAL);
        mCursor = mFirst + row;
    }
    setRowSequence(slotOfCursor(), pressed && unchanged ? SEQ_PRESSED : SEQ_CURSOR);
    return unchanged;
}

void uTitleChapterGUI::focusCursor() {
    if (getRoutine() != SCROLLING) setRowSequence(slotOfCursor(), SEQ_CURSOR);
}
