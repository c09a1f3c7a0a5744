// The medal screen's progress window: a medal's sub-goals, five lines at a
// time over seven line instances (the lines above and below the view carry
// the neighbours a scroll animation brings in).
#include <cstdio>

#include "core/object/KxDefineClass.h"
#include "game/app/area/AreaServices.h"
#include "game/app/sAchievement.h"
#include "game/gui/front/uSpecialContentsMedalGUI.h"
#include "game/sound/sAppSound.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjTexture.h"

KX_DEFINE_CLASS(uSpecialContentsMedalGUI::cProgressBox, KxObject, 0);
KX_DEFINE_CLASS(uSpecialContentsMedalGUI::cProgressScroll, cScrollGUI, 0);
KX_DEFINE_CLASS(uSpecialContentsMedalGUI::cProgressWindow, KxObject, 0);

namespace nMedalWindow {


enum Button : u32 { BACK = 1, UP = 10, DOWN = 12 };
enum SystemSound : s32 { SOUND_CURSOR = 0, SOUND_BACK = 2 };

void playSystemSound(s32 number) {
    if (sAppSound* sound = sAppSound::getInstance()) sound->playSystemSe(number);
}

void play(cGUIInstAnimation* instance, u32 sequence) {
    if (instance != nullptr) instance->setSequenceId(sequence);
}

bool isFinished(cGUIInstAnimation* instance) { return instance == nullptr || instance->isFinished(); }

void showCheck(cGUIObjTexture* mark, bool shown) {
    if (mark != nullptr) mark->setVisible(shown);
}

// The previous frame's state of a button, to tell a held repeat from a
// fresh press.
bool wasOn(u32 button) {
    const sAppPad::cPad* pad = sAppPad::getReader();
    return pad != nullptr && pad->wasOn(button);
}

}  // namespace nMedalWindow

void uSpecialContentsMedalGUI::cProgressBox::clear() {
    uAppGUI::showMessageText(mpText, "");
    nMedalWindow::showCheck(mpCheckMark, false);
}

void uSpecialContentsMedalGUI::cProgressWindow::bind(uAppGUI& gui) {
    mpWindow = kxCast<cGUIInstAnimation>(gui.findInstance("i_p_window"));
    mpBackdrop = kxCast<cGUIInstAnimation>(gui.findInstance("i_alpha"));
    for (s32 k = 0; k < LINE_NUM; ++k) {
        char name[32];
        std::snprintf(name, sizeof(name), "i_progress_box%d", k);
        cProgressBox& line = mLines[k];
        line.mpInstance = kxCast<cGUIInstAnimation>(gui.findInstance(name));
        line.mpText = kxCast<cGUIObjMessage>(gui.findChild(line.mpInstance, "m_proText"));
        line.mpCheckMark = kxCast<cGUIObjTexture>(gui.findChild(line.mpInstance, "t_checkMark"));
    }
    if (cGUIInstAnimation* scroll = kxCast<cGUIInstAnimation>(gui.findInstance("i_scroll"))) mScroll.bind(scroll);
    mMessages.load(MESSAGES);
}

void uSpecialContentsMedalGUI::cProgressWindow::reset() {
    mTop = 0;
    mDirection = 0;
    for (s32& message : mItemMessages) message = -1;
    for (bool& done : mDone) done = false;
    mCount = 0;
    mScroll.reset();
    mScroll.setDragCallbacks(this, nullptr, nullptr, true);
    setState(STATE_NONE);
}

void uSpecialContentsMedalGUI::cProgressWindow::setMedal(s32 medal) {
    const nMedalProgress::List list = nMedalProgress::listOf(medal);
    mCount = list.count < nMedalProgress::MAX_ITEMS ? list.count : nMedalProgress::MAX_ITEMS;
    const sAchievement* achievements = sAchievement::getInstance();
    for (u32 k = 0; k < nMedalProgress::MAX_ITEMS; ++k) {
        const bool used = k < mCount;
        mItemMessages[k] = used ? list.firstMessage + s32(k) : -1;
        mDone[k] = used && achievements != nullptr && achievements->getProgress(list.firstBit + s32(k));
    }
    fillTexts();
}

u32 uSpecialContentsMedalGUI::cProgressWindow::itemOfLine(s32 line) const {
    if (mCount == 0) return 0;
    const s64 item = (s64(mTop) + line + s64(mCount) - 1) % s64(mCount);
    return u32(item < 0 ? item + mCount : item);
}

void uSpecialContentsMedalGUI::cProgressWindow::playAll(u32 sequence) {
    nMedalWindow::play(mpWindow, sequence);
    nMedalWindow::play(mpBackdrop, sequence);
    playLines(0, LINE_NUM - 1, sequence);
}

void uSpecialContentsMedalGUI::cProgressWindow::playLines(s32 first, s32 last, u32 sequence) {
    for (s32 k = first; k <= last; ++k) nMedalWindow::play(mLines[k].mpInstance, sequence);
}

bool uSpecialContentsMedalGUI::cProgressWindow::isEveryLineFinished() const {
    for (const cProgressBox& line : mLines)
        if (!nMedalWindow::isFinished(line.mpInstance)) return false;
    return true;
}

void uSpecialContentsMedalGUI::cProgressWindow::open() {
    setState(STATE_OPENING);
    playAll(nTitleGUI::SEQ_ENTRANCE);
    if (mCount > VISIBLE_LINES) {
        mScroll.setRange(SCROLL_TRACK, f32(mCount), f32(VISIBLE_LINES));
        mScroll.openAt(0.0f);
    }
    refreshChecks();
}

void uSpecialContentsMedalGUI::cProgressWindow::fillTexts() {
    if (mTop > s32(nMedalProgress::MAX_ITEMS) - 1 || mCount == 0) return;
    for (s32 k = 0; k < LINE_NUM; ++k) {
        cProgressBox& line = mLines[k];
        const u32 item = itemOfLine(k);
        const s32 message = mItemMessages[item];
        if (message < 0) {
            line.clear();
            continue;
        }
        uAppGUI::showMessageText(line.mpText, mMessages.text(message));
        nMedalWindow::showCheck(line.mpCheckMark, mDone[item]);
    }
}

void uSpecialContentsMedalGUI::cProgressWindow::refreshChecks() {
    if (mCount <= VISIBLE_LINES) {
        for (s32 k = s32(mCount) + 1; k <= s32(VISIBLE_LINES); ++k) nMedalWindow::play(mLines[k].mpInstance, nTitleGUI::SEQ_HIDDEN);
        mScroll.hideBar();
    }
    if (mCount == 0) return;
    for (s32 k = 0; k < LINE_NUM; ++k) nMedalWindow::showCheck(mLines[k].mpCheckMark, mDone[itemOfLine(k)]);
}

void uSpecialContentsMedalGUI::cProgressWindow::lateUpdate() {
    if (mState == STATE_SCROLLING) refreshChecks();
}

void uSpecialContentsMedalGUI::cProgressWindow::update() {
    switch (mState) {
    case STATE_OPENING:
        if (!nMedalWindow::isFinished(mpWindow)) break;
        nMedalWindow::play(mpWindow, nTitleGUI::SEQ_NORMAL);
        setState(STATE_IDLE);
        break;
    case STATE_IDLE:
        input();
        break;
    case STATE_SCROLLING:
        if (mSubStep == 0) {
            if (mScroll.isScrolling() || !isEveryLineFinished()) break;
            playLines(0, LINE_NUM - 1, nTitleGUI::SEQ_NORMAL);
            mTop += mDirection;
            mDirection = 0;
            fillTexts();
            mSubStep = 1;
        } else {
            setState(STATE_IDLE);
        }
        break;
    case STATE_CLOSING:
        if (!nMedalWindow::isFinished(mpWindow)) break;
        nMedalWindow::play(mpWindow, nTitleGUI::SEQ_HIDDEN);
        for (cProgressBox& line : mLines) line.clear();
        setState(STATE_CLOSED);
        break;
    default:
        break;
    }
    mScroll.update();
}

void uSpecialContentsMedalGUI::cProgressWindow::input() {
    if (mScroll.isDragging()) {
        const s32 position = mScroll.getScrollPos();
        if (position != mTop && position >= 0 && position + s32(VISIBLE_LINES) <= s32(mCount)) {
            mTop = position;
            fillTexts();
            refreshChecks();
            nMedalWindow::playSystemSound(nMedalWindow::SOUND_CURSOR);
        }
        return;
    }
    if (nAreaService::isTrigger(nMedalWindow::BACK)) {
        setState(STATE_CLOSING);
        playAll(nTitleGUI::SEQ_LEAVE);
        if (mCount > VISIBLE_LINES) mScroll.closeAnimated();
        refreshChecks();
        nMedalWindow::playSystemSound(nMedalWindow::SOUND_BACK);
        return;
    }
    // Keys held keep the pointer off the bar.
    mScroll.mInputLocked = nAreaService::isOn(nMedalWindow::UP) || nAreaService::isOn(nMedalWindow::DOWN);
    if (mCount <= VISIBLE_LINES) return;
    bool moved = false;
    if (nAreaService::isOn(nMedalWindow::UP)) {
        if (nAreaService::isRepeat(nMedalWindow::UP)) moved = scrollUp(nMedalWindow::wasOn(nMedalWindow::UP));
    } else if (nAreaService::isOn(nMedalWindow::DOWN)) {
        if (nAreaService::isRepeat(nMedalWindow::DOWN)) moved = scrollDown(nMedalWindow::wasOn(nMedalWindow::DOWN));
    }
    if (moved) nMedalWindow::playSystemSound(nMedalWindow::SOUND_CURSOR);
}

bool uSpecialContentsMedalGUI::cProgressWindow::scrollUp(bool heldRepeat) {
    if (mTop > 0) {
        playLines(1, 4, SEQ_UP_MIDDLE);
        nMedalWindow::play(mLines[0].mpInstance, SEQ_UP_TOP);
        nMedalWindow::play(mLines[5].mpInstance, SEQ_UP_BOTTOM);
        mScroll.scrollBy(-1.0f, SCROLL_FRAMES);
        mDirection = -1;
        setState(STATE_SCROLLING);
        return true;
    }
    // Only a fresh press wraps from the top to the end.
    if (heldRepeat) return false;
    mScroll.scrollToEnd(0.0f);
    setState(STATE_SCROLLING);
    mTop = s32(mCount - VISIBLE_LINES);
    fillTexts();
    return true;
}

bool uSpecialContentsMedalGUI::cProgressWindow::scrollDown(bool heldRepeat) {
    if (u32(mTop) + VISIBLE_LINES >= mCount) {
        if (heldRepeat) return false;
        mScroll.scrollToStart(0.0f);
        mTop = 0;
        fillTexts();
        setState(STATE_SCROLLING);
        return true;
    }
    playLines(2, 5, SEQ_DOWN_MIDDLE);
    nMedalWindow::play(mLines[1].mpInstance, SEQ_DOWN_TOP);
    nMedalWindow::play(mLines[6].mpInstance, SEQ_DOWN_BOTTOM);
    mScroll.scrollBy(1.0f, SCROLL_FRAMES);
    mDirection = 1;
    setState(STATE_SCROLLING);
    return true;
}
