#include "game/gui/front/uSpecialContentsGUIs.h"

#include "core/object/KxDefineClass.h"
#include "game/app/sAppPad.h"
#include "game/gui/framework/GameGUILayouts.h"

KX_DEFINE_CLASS(uSpecialContentsMenuGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uSpecialContentsCreditGUI, uAppGUI, 0);

namespace {

constexpr u32 kBackButton = 1;

bool backTriggered() {
    const sAppPad::cPad* pad = sAppPad::getReader();
    return pad != nullptr && pad->isTrigger(kBackButton);
}

}  // namespace

// ---- cSpecialContentsGUI ----

void cSpecialContentsGUI::init() {
    uAppGUI::init();
    mMessages.load(MESSAGES);
    if (mHiddenUntilStarted) setShown(false);
}

void cSpecialContentsGUI::move() {
    uAppGUI::move();
    tick(mFlowTimer);
}

bool cSpecialContentsGUI::isFlowBusy() { return mFlowTimer > 0.0f || appGuiIsFlowBusy(this); }

void cSpecialContentsGUI::runFlow(s32 flow, f32 frames) {
    mFlow = flow;
    mFlowTimer = frames;
}

bool cSpecialContentsGUI::tick(f32& timer) const {
    if (!(timer > 0.0f)) return false;
    timer -= mDeltaTime;
    return !(timer > 0.0f);
}

bool cSpecialContentsGUI::isPointerOn(const char* instance) {
    cGUIInstance* found = findInstance(instance);
    return found != nullptr && nTitleGUI::isPointerOnHit(*this, found);
}

void cSpecialContentsGUI::showUntilBack(u32 finished) {
    if (getRoutine() == 1) {
        setShown(true);
        setRoutine(2);
    } else if (getRoutine() == 2 && backTriggered()) {
        setShown(false);
        setRoutine(finished);
    }
}

// ---- uSpecialContentsMenuGUI ----

uSpecialContentsMenuGUI::uSpecialContentsMenuGUI() : cSpecialContentsGUI(nGameGUILayout::EXTRA_MENU) {}

void uSpecialContentsMenuGUI::move() {
    cSpecialContentsGUI::move();
    tick(mDecideTimer);
}

void uSpecialContentsMenuGUI::open() {
    mOpen = true;
    setShown(true);
    runFlow(2);
}

void uSpecialContentsMenuGUI::close() {
    mOpen = false;
    mHighlighted = -1;
    runFlow(3);
}

bool uSpecialContentsMenuGUI::moveTo(s32 item) {
    if (item == mCursor) return false;
    mCursor = item;
    return true;
}

bool uSpecialContentsMenuGUI::moveLeft() {
    const s32 row = mCursor / COLUMN_NUM * COLUMN_NUM;
    return moveTo(row + (mCursor - row + COLUMN_NUM - 1) % COLUMN_NUM);
}

bool uSpecialContentsMenuGUI::moveRight() {
    const s32 row = mCursor / COLUMN_NUM * COLUMN_NUM;
    return moveTo(row + (mCursor - row + 1) % COLUMN_NUM);
}

bool uSpecialContentsMenuGUI::moveUp() { return moveTo((mCursor + COLUMN_NUM) % ITEM_NUM); }
// Two rows: up and down both reach the other row.
bool uSpecialContentsMenuGUI::moveDown() { return moveUp(); }
bool uSpecialContentsMenuGUI::wheelUp() { return moveTo((mCursor + ITEM_NUM - 1) % ITEM_NUM); }
bool uSpecialContentsMenuGUI::wheelDown() { return moveTo((mCursor + 1) % ITEM_NUM); }

bool uSpecialContentsMenuGUI::selectItem(s32 item) { return item >= 0 && item < ITEM_NUM && moveTo(item); }

void uSpecialContentsMenuGUI::highlight() {
    if (mCursor < 0 || mCursor >= ITEM_NUM) return;
    mHighlighted = mCursor;
    mDescription = message(DESCRIPTION_BASE + mCursor);
}

void uSpecialContentsMenuGUI::decide() { mDecideTimer = DECIDE_FRAMES; }

bool uSpecialContentsMenuGUI::hitItem(s32 item) {
    if (item < 0 || item >= ITEM_NUM) return false;
    const char name[] = {'i', '_', 'i', 't', 'e', 'm', char('0' + item), '\0'};
    return isPointerOn(name);
}

// ---- uSpecialContentsCreditGUI ----

uSpecialContentsCreditGUI::uSpecialContentsCreditGUI() : cSpecialContentsGUI(nGameGUILayout::EXTRA_CREDIT, true) {}

bool uSpecialContentsCreditGUI::runTimer(f32& timer) {
    if (!(timer > 0.0f)) return false;
    timer -= mDeltaTime * mSpeed;
    return !(timer > 0.0f);
}

void uSpecialContentsCreditGUI::move() {
    cSpecialContentsGUI::move();
    runTimer(mShowTimer);
    if (runTimer(mAdvanceTimer) && mAdvancing) {
        mAdvancing = false;
        mAdvanced = true;
    }
    runTimer(mEndingTimer);
}

void uSpecialContentsCreditGUI::start() {
    mStarted = true;
    mClosed = false;
    mPaused = false;
    mSpeed = 1.0f;
    mEnding = false;
    setShown(true);
}

void uSpecialContentsCreditGUI::showPage(s32 page) {
    mPage = page;
    mPageText = page >= 0 && page < PAGE_NUM ? message(PAGE_MESSAGE_BASE + page) : "";
    mShowTimer = SHOW_FRAMES;
    mAdvanced = false;
    mAdvancing = false;
}

void uSpecialContentsCreditGUI::advancePage() {
    mAdvancing = true;
    mAdvanced = false;
    mAdvanceTimer = PAGE_FRAMES;
}

void uSpecialContentsCreditGUI::playEnding() {
    mEnding = true;
    mEndingTimer = ENDING_FRAMES;
}

void uSpecialContentsCreditGUI::close() {
    mClosed = true;
    mStarted = false;
    setShown(false);
}

void uSpecialContentsCreditGUI::pushButtonGuide() {
    cButtonGuideRequest request;
    request.mItems[0].mAction = PAUSE_BUTTON;
    request.mCount = 1;
    nTitleGUI::pushButtonGuide(this, request);
}
