// uSysMsgGUI: the routines of a message's life (opening, typing, answer,
// after the answer, the two closings, end) and the tail every frame runs.
#include "game/gui/front/uSysMsgGUI.h"

#include "app/main/sMain.h"
#include "game/app/sAppPad.h"
#include "game/app/sOption.h"
#include "game/gui/framework/cGUIObjSysMsg.h"
#include "game/gui/front/TitleGUIParts.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uFader.h"
#include "game/sound/sAppSound.h"
#include "gui/instance/cGUIInstAnimation.h"

namespace {

bool triggered(u32 button) {
    const sAppPad::cPad* pad = sAppPad::getReader();
    return pad != nullptr && pad->isTrigger(button);
}

f32 frameDelta() {
    const sMain* main = sMain::getInstance();
    return main != nullptr ? main->mDeltaTime : 1.0f;
}

// An instance that is absent or out of sight (itself or a parent hidden)
// has nothing left to play.
bool playedOut(cGUIInstance* instance) {
    for (const cGUIInstance* shown = instance; shown != nullptr; shown = shown->getParent())
        if (!shown->getVisible()) return true;
    return instance == nullptr || instance->isFinished();
}

}  // namespace

void uSysMsgGUI::move() {
    uAppGUI::move();
    switch (getRoutine()) {
    case OPENING: updateOpening(); break;
    case CLOSING: updateClosing(); break;
    case TYPING: updateTyping(); break;
    case ANSWER: updateAnswer(); break;
    case ANSWERED: updateAnswered(); break;
    case CLOSING_ON_REQUEST: updateClosingOnRequest(); break;
    case END:
        mFlag &= FLAG_OPEN;
        setRoutine(IDLE);
        break;
    default: break;
    }
    updateTail();
}

bool uSysMsgGUI::isSettled() {
    if (!playedOut(windowOf(mWindowSize)) || !playedOut(mpInstBack)) return false;
    for (s32 position = 0; position < POS_NUM; ++position)
        if (!playedOut(buttonOf(position).getPanel())) return false;
    return true;
}

void uSysMsgGUI::playSound(s32 number) {
    mLastSound = number;
    if (sAppSound* sound = sAppSound::getInstance()) sound->playSystemSe(number);
}

// ---- Routine 1: opening ----

void uSysMsgGUI::updateOpening() {
    if (getStep() == 0) {
        openWindow();
        setStep(1);
        return;
    }
    if (!isSettled()) return;
    setWindowSequence(nTitleGUI::SEQ_NORMAL);
    mFlag |= FLAG_OPEN;
    showMessageText(mText.c_str());
    setRoutine(TYPING);
}

void uSysMsgGUI::openWindow() {
    setShown(true);
    showWindowGroup(true);
    // A fade that still covers the screen would hide the question: the
    // screen is uncovered at once (the demo-skip question keeps the fade).
    const sAppFade* fade = sAppFade::getInstance();
    uMasterFader* master = fade != nullptr ? fade->getMasterFader() : nullptr;
    if (master != nullptr && master->isActive() && mMode != MODE_DEMO_SKIP) master->start(1.0f, 0.0f, 0.0f, master->mColor);
    if ((mFlag & FLAG_OPEN) == 0) setWindowSequence(nTitleGUI::SEQ_ENTRANCE);
    if ((mFlag & FLAG_BACK) == 0) showBack(true);
    if (mPlayOpenSound) playSound(SOUND_OPEN);
    hidePreview();
    clearTexts();
    hideButtons();
    if (mMode == 0) showPreview();
    writeTexts();
    // Without the text that shows the message, its tags run now, and it
    // counts as typed, but for a stay that no one releases.
    mUntypedStays = messageTextIndex() >= 0 && messageText() == nullptr && runTextTags();
}

// ---- Routine 3: typing ----

void uSysMsgGUI::updateTyping() {
    const s32 index = messageTextIndex();
    // Mode 1 in the large sizes shows no text: it waits for its caller.
    if (index < 0) return;
    const cGUIObjSysMsg* text = messageText();
    // A text left without its tags (none to lay out) has nothing to type.
    u32 state = text != nullptr && text->hasText() ? text->getTypingState() : nGUI::MessageText::IDLE;
    if (text == nullptr && mUntypedStays) state = nGUI::MessageText::WAIT_STAY;
    if (state == nGUI::MessageText::IDLE) {
        setRoutine(mAnswerKind != KIND_NONE ? ANSWER : CLOSING);
    } else if (state == nGUI::MessageText::WAIT_PAGE) {
        mFlag &= ~(FLAG_LOADING | FLAG_SAVING);
        mFlag |= FLAG_PAGE_CLEAR;
        setRoutine(ANSWER);
    }
}

// ---- Routine 4: the answer ----

void uSysMsgGUI::updateAnswer() {
    if (getStep() == 0) {
        presentAnswers();
        mTouch.clear();
        mInputDelay = 0.0f;
        setStep(1);
        showAnswers(true);
        return;
    }
    // The first moments after the answers appear take no input, so that a
    // press meant for what came before does not answer.
    if (mInputDelay < INPUT_DELAY) {
        mInputDelay += frameDelta();
        return;
    }
    if (takePadInput()) {
        showAnswers(getRoutine() == ANSWER);
        return;
    }
    takePointerInput();
    showAnswers(getRoutine() == ANSWER);
}

void uSysMsgGUI::presentAnswers() {
    if ((mFlag & FLAG_PAGE_CLEAR) != 0) {
        buttonOf(POS_CENTRE).prepare(LABEL_SINGLE, true);
        mCursor = ANSWER_SINGLE;
        return;
    }
    switch (mAnswerKind) {
    case KIND_SINGLE:
        buttonOf(POS_CENTRE).prepare(LABEL_SINGLE, true);
        mDefaultCursor = mCursor = ANSWER_SINGLE;
        break;
    case KIND_YES_NO:
    case KIND_YES_NO_ALT: {
        const s32* labels = mAnswerKind == KIND_YES_NO_ALT ? LABELS_KIND3 : LABELS_KIND2;
        for (s32 position = POS_LEFT; position <= POS_RIGHT; ++position)
            buttonOf(position).prepare(labels[position], position == mDefaultCursor);
        mCursor = mDefaultCursor;
        break;
    }
    default:
        mCursor = mDefaultCursor;
        break;
    }
}

// One pad action a frame; true when one took place.
bool uSysMsgGUI::takePadInput() {
    if ((mFlag & FLAG_PAGE_CLEAR) != 0) {
        if (!triggered(BUTTON_DECIDE)) return false;
        decide(ANSWER_SINGLE);
    } else if (mAnswerKind == KIND_SINGLE) {
        if (!triggered(BUTTON_DECIDE) && !triggered(BUTTON_CANCEL)) return false;
        decide(ANSWER_SINGLE);
    } else if (mAnswerKind >= KIND_YES_NO) {
        const s32 cursor = mCursor;
        if (!takeTwoAnswerInput()) return false;
        if (cursor >= 0 && cursor < s32(cTouchCtrl::ITEM_NUM)) mTouch.clearBit(u32(cursor));
    } else {
        return false;
    }
    mTouch.clearHeld();
    return true;
}

// Cancel first moves the cursor to the cancel answer, so that a second
// press is needed to take it. Buttons still appearing or closing take none.
bool uSysMsgGUI::takeTwoAnswerInput() {
    if (!buttonsResting()) return false;
    if (triggered(BUTTON_LEFT)) {
        if (mCursor != ANSWER_FIRST) moveCursor(ANSWER_FIRST);
    } else if (triggered(BUTTON_RIGHT)) {
        if (mCursor != ANSWER_SECOND) moveCursor(ANSWER_SECOND);
    } else if (triggered(BUTTON_DECIDE)) {
        decide(mCursor);
    } else if (triggered(BUTTON_CANCEL)) {
        if (mCursor == mCancelAnswer) decide(mCancelAnswer);
        else moveCursor(mCancelAnswer);
    } else {
        return false;
    }
    return true;
}

// A press held on the cursor's button and released there decides it; a
// press on another button moves the cursor there first.
void uSysMsgGUI::takePointerInput() {
    const bool onCursor = mCursor >= 0 && mCursor < POS_NUM;
    if (onCursor && mTouch.isClicked(u32(mCursor))) {
        decide(mCursor);
        return;
    }
    if (!mTouch.updateHeld()) {
        if (onCursor) buttonOf(mCursor).setLook(cButton::LOOK_FOCUSED);
        return;
    }
    for (s32 position = 0; position < POS_NUM; ++position) {
        cButton& button = buttonOf(position);
        const bool on = button.isPointerOn();
        if (on && position == mCursor) {
            mTouch.setBit(u32(position));
            button.setLook(cButton::LOOK_PRESSED);
        } else if (on) {
            moveCursor(position);
            mTouch.clearHeld();
        } else if (position == mCursor) {
            button.setLook(cButton::LOOK_FOCUSED);
            mTouch.clearBit(u32(position));
            mTouch.clearHeld();
        }
    }
}

void uSysMsgGUI::moveCursor(s32 answer) {
    if (mCursor >= 0 && mCursor < POS_NUM) buttonOf(mCursor).setFocus(false);
    if (answer < 0 || answer >= POS_NUM) return;
    if (answer != mCursor) playSound(SOUND_CURSOR);
    buttonOf(answer).setFocus(true);
    mCursor = answer;
}

void uSysMsgGUI::decide(s32 answer) {
    if (getRoutine() != ANSWER) return;
    if (mCursor >= 0 && mCursor < POS_NUM && mCursor != answer) buttonOf(mCursor).setFocus(false);
    if (answer < 0 || answer >= POS_NUM) return;
    mFlag |= FLAG_DECIDED;
    // The answer's sound while sound effects are on, and always in the
    // special contents.
    const sOption* option = sOption::getInstance();
    if (option == nullptr || option->mSeSetting == 0 || option->mInSpecialContents)
        playSound(answer == mCancelAnswer ? SOUND_CANCEL : mDecideSound);
    buttonOf(answer).decide();
    mCursor = answer;
    setRoutine(ANSWERED);
}

bool uSysMsgGUI::buttonsResting() const {
    for (s32 position = 0; position < POS_NUM; ++position)
        if (!mButtons[mWindowSize * POS_NUM + position].isResting()) return false;
    return true;
}

// ---- Routine 5: after the answer ----

void uSysMsgGUI::updateAnswered() {
    if (!isSettled()) return;
    if ((mFlag & FLAG_PAGE_CLEAR) != 0) {
        // The page is turned: the next one types in the same window.
        buttonOf(POS_CENTRE).hide(false);
        mFlag &= ~(FLAG_PAGE_CLEAR | FLAG_DECIDED);
        if (cGUIObjSysMsg* text = messageText()) text->raiseTypingFlags(nGUI::MessageText::TYPING_NEXT_PAGE);
        setRoutine(TYPING);
        return;
    }
    setRoutine((mFlag & FLAG_CLOSE_AFTER) != 0 ? CLOSING : END);
}

// ---- Routine 2: closing after the message ----

void uSysMsgGUI::updateClosing() {
    if (getStep() == 0) {
        mFlag &= ~(FLAG_LOADING | FLAG_SAVING);
        if (mMode == 0) closePreview();
        setWindowSequence(nTitleGUI::SEQ_LEAVE);
        closeButtons();
        if ((mFlag & FLAG_BACK) != 0) showBack(false);
        setStep(1);
        return;
    }
    if (!isSettled()) return;
    if (mpInstBack != nullptr) mpInstBack->setVisible(false);
    mFlag &= ~(FLAG_OPEN | FLAG_CLOSE_AFTER);
    mWindowSize = 1;
    mWindowSizeShown = 5;
    showMessageText("");
    showAnswers(false);
    setShown(false);
    setRoutine(END);
}

void uSysMsgGUI::closeButtons() {
    if ((mFlag & FLAG_PAGE_CLEAR) != 0 || mAnswerKind == KIND_SINGLE) {
        buttonOf(POS_CENTRE).hide(true);
    } else if (mAnswerKind >= KIND_YES_NO) {
        buttonOf(POS_LEFT).hide(true);
        buttonOf(POS_RIGHT).hide(true);
    }
}

// ---- Routine 6: closing on request ----

void uSysMsgGUI::updateClosingOnRequest() {
    const bool open = (mFlag & FLAG_OPEN) != 0;
    if (getStep() == 0) {
        if (mpInstBack != nullptr) mpInstBack->setSequenceId(nTitleGUI::SEQ_LEAVE);
        if (mMode == 0 && open) {
            closePreview();
            if (mAutoSlotPanelBound) mAutoSlotPanel.setVisible(false);
        }
        mFlag &= ~(FLAG_LOADING | FLAG_SAVING);
        if (open) {
            setWindowSequence(nTitleGUI::SEQ_LEAVE);
            closeButtons();
        }
        setStep(1);
        return;
    }
    if (!isSettled()) return;
    mFlag &= ~(FLAG_OPEN | FLAG_BACK);
    showWindowGroup(false);
    if (mpInstBack != nullptr) mpInstBack->setVisible(false);
    hideSizeText();
    mWindowSize = 1;
    mWindowSizeShown = 5;
    hidePreview();
    showMessageText("");
    showAnswers(false);
    setShown(false);
    setRoutine(END);
}

// ---- Every frame ----

void uSysMsgGUI::updateTail() {
    updateIndicators();
    // The wheel turns the cursor left and right while the dialog asks.
    const u32 routine = getRoutine();
    if (routine == TYPING || routine == ANSWER)
        if (sAppPad::cPad* pad = sAppPad::getReader()) pad->mWheelVertical = false;
    for (cButton& button : mButtons) button.update();
    if (mSlotPanelBound) mSlotPanel.step();
    if (mAutoSlotPanelBound) mAutoSlotPanel.step();
}

void uSysMsgGUI::hideButtons() {
    for (cButton& button : mButtons) button.hide(false);
}
