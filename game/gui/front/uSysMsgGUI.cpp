#include "game/gui/front/uSysMsgGUI.h"

#include <cstdio>
#include <cstring>

#include "game/gui/framework/cGUIObjSysMsg.h"
#include "game/gui/framework/cSysMsgTagNode.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "game/gui/front/TitleGUIParts.h"

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/resource/sAppResource.h"
#include "gui/message/cGUIMessageAnalyzer.h"
#include "gui/message/rGUIMessage.h"

KX_DEFINE_CLASS(uSysMsgGUI, uAppGUI, 0);

namespace {

bool triggered(u32 button) {
    const sAppPad::cPad* pad = sAppPad::getReader();
    return pad != nullptr && pad->isTrigger(button);
}

constexpr u32 tagCode(const char* name) { return cGUIMessageAnalyzer::tagCode(name); }

// A message file of the text language, or null (also for a resource of
// another class).
cResource* fetchMessages(sResource& manager, const char* languagePath) {
    char path[uAppGUI::PATH_SIZE];
    sAppResource::substituteLanguage(path, languagePath, sAppResource::LANGUAGE_TEXT);
    cResource* messages = manager.getResource(&rGUIMessage::DTI, path, sResource::OPTION_SYNC);
    if (messages != nullptr && !messages->isKindOf(&rGUIMessage::DTI)) {
        manager.release(messages);
        messages = nullptr;
    }
    return messages;
}

void releaseMessageFile(cResource*& resource) {
    cResource* held = resource;
    resource = nullptr;
    if (held != nullptr && sResource::getInstance() != nullptr) sResource::getInstance()->release(held);
}

}  // namespace

uSysMsgGUI::uSysMsgGUI() : uAppGUI(LAYOUT) {}

uSysMsgGUI::~uSysMsgGUI() { releaseMessages(); }

void uSysMsgGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    list.add(KxProperty::field(this, "mFlag", KX_PROP_TYPE_U32, &mFlag));
    list.add(KxProperty::field(this, "mCursor", KX_PROP_TYPE_S32, &mCursor));
    list.add(KxProperty::field(this, "mMsgNo", KX_PROP_TYPE_S32, &mMessageNo));
    list.add(KxProperty::field(this, "mNumMsgNo", KX_PROP_TYPE_S32, &mNumMsgNo));
    list.add(KxProperty::field(this, "mChpMsgNo", KX_PROP_TYPE_S32, &mChpMsgNo));
    list.add(KxProperty::field(this, "mSceMsgNo", KX_PROP_TYPE_S32, &mSceMsgNo));
    list.add(KxProperty::accessor<&uSysMsgGUI::isLoading, &uSysMsgGUI::setLoading>(this, "Loading", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&uSysMsgGUI::isSaving, &uSysMsgGUI::setSaving>(this, "Saving", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&uSysMsgGUI::isPageClear, &uSysMsgGUI::setPageClear>(this, "PageClear", KX_PROP_TYPE_BOOL));
}

void uSysMsgGUI::init() {
    uAppGUI::init();
    // Over the other GUIs, and in the overlay view over the master fader's
    // quad, whose screen-pass priority is the lowest of its scene target.
    setPriority(DRAW_PRIORITY);
    loadMessages();
    bindLayout();
    setShown(false);
}

void uSysMsgGUI::loadMessages() {
    releaseMessages();
    sResource* manager = sResource::getInstance();
    if (manager == nullptr) return;
    mpGUIMsgSL = fetchMessages(*manager, MESSAGES);
    mpGUIMsgTitle = fetchMessages(*manager, TITLE_MESSAGES);
    mpGUIMsgDemoSkip = fetchMessages(*manager, DEMO_SKIP_MESSAGES);
}

void uSysMsgGUI::releaseMessages() {
    releaseMessageFile(mpGUIMsgSL);
    releaseMessageFile(mpGUIMsgTitle);
    releaseMessageFile(mpGUIMsgDemoSkip);
}

const char* uSysMsgGUI::systemMessage(s32 number) const {
    const rGUIMessage* messages = static_cast<const rGUIMessage*>(mpGUIMsgSL);
    return messages != nullptr && number >= 0 ? messages->getMessage(u32(number)) : "";
}

void uSysMsgGUI::takeText() {
    // Display mode 8 shows the demo-skip file's messages. getMessage answers
    // the empty text past the table; negative numbers show it too.
    const rGUIMessage* messages = static_cast<const rGUIMessage*>(mMode == 8 ? mpGUIMsgDemoSkip : mpGUIMsgSL);
    mText = messages != nullptr && mMessageNo >= 0 ? messages->getMessage(u32(mMessageNo)) : "";
    runTextTags();
}

void uSysMsgGUI::runTextTags() {
    mAnswerKind = KIND_BY_MODE;
    mDefaultCursor = ANSWER_FIRST;
    mCancelAnswer = ANSWER_SECOND;
    sAppGUI* gui = sAppGUI::getInstance();
    if (gui == nullptr || mText.empty()) return;
    gui->runOwnedText(this, mText.c_str(), [](uGUI* owner, const void* payload) {
        static_cast<uSysMsgGUI*>(owner)->onTagNode(*static_cast<const cSysMsgTagNode*>(payload));
    });
}

s32 uSysMsgGUI::effectiveKind() const {
    if (mAnswerKind != KIND_BY_MODE) return mAnswerKind;
    if (mMode == 1 || mMode == 3) return KIND_SINGLE;
    if (mMode == 4 || mMode == 8) return KIND_YES_NO;
    // Notices and progress of the other modes wait for their caller.
    return KIND_BY_MODE;
}

void uSysMsgGUI::reloadLanguage() {
    loadMessages();
    bindTexts();
    // The panels' place and title names are of the language too.
    if (mSlotPanelBound) {
        mSlotPanel.loadMessages();
        mSlotPanel.writeSlotNumber();
    }
    if (mAutoSlotPanelBound) mAutoSlotPanel.loadMessages();
    if (!isBusy()) return;
    takeText();
    writeTexts();
    showMessageText(mText.c_str());
    showAnswers(true);
}

void uSysMsgGUI::open(s32 message, s32 answerMode, s32 windowSize, bool playOpenSound, s32 decideSound) {
    mNumMsgNo = mChpMsgNo = mSceMsgNo = -1;
    // Another message in the window shown: it stays, without its sound.
    const bool sameWindow = (mFlag & FLAG_OPEN) != 0 && windowSize == mWindowSizeShown;
    mPlayOpenSound = playOpenSound && !sameWindow;
    mDecideSound = decideSound;
    mFlag &= ~(FLAG_LOADING | FLAG_SAVING | FLAG_DECIDED | FLAG_CLOSE_AFTER);
    // A size or mode the window does not have opens the plain message window.
    mWindowSize = mWindowSizeShown = windowSize >= 0 && windowSize < SIZE_NUM ? windowSize : SIZE_DEFAULT;
    mMode = answerMode >= 0 && answerMode < MODE_NUM ? answerMode : MODE_DEFAULT;
    mMessageNo = message;
    mCursor = ANSWER_NONE;
    takeText();
    setRoutine(OPENING);
}

// The window's text object shows the message while the dialog is open.
void uSysMsgGUI::showMessageText(const char* text) {
    nTitleGUI::showText(findChild(findInstance(WINDOW_INSTANCE), "m_text"), text);
}

void uSysMsgGUI::showAnswers(bool shown) {
    const rGUIMessage* messages = static_cast<const rGUIMessage*>(mpGUIMsgSL);
    cGUIInstance* window = findInstance(WINDOW_INSTANCE);
    for (s32 answer = 0; answer < 2; ++answer) {
        std::string& title = mAnswerTitles[answer];
        title.clear();
        if (shown && asksTwoAnswers() && messages != nullptr) {
            title = mCursor == answer ? "> " : "  ";
            title += messages->getMessage(u32(ANSWER_TITLES[answer]));
        }
        nTitleGUI::showText(findChild(window, ANSWER_LABELS[answer]), title.c_str());
    }
}

void uSysMsgGUI::close(bool now) {
    if (!now) {
        if (getRoutine() != IDLE) setRoutine(CLOSING);
        return;
    }
    if (mpInstNull != nullptr && mpInstBack != nullptr) {
        mpInstBack->setSequenceId(nTitleGUI::SEQ_LEAVE);
        setWindowSequence(nTitleGUI::SEQ_HIDDEN);
        showWindowGroup(false);
        const s32 index = mWindowSize >= 0 && mWindowSize < TEXT_NUM ? mWindowSize : TEXT_QUESTION;
        if (mpTexts[index] != nullptr) {
            mpTexts[index]->setVisible(false);
            nTitleGUI::showText(mpTexts[index], "");
        }
    }
    // The window goes at once, whatever the layout holds: so do its buttons
    // and the slot preview.
    hideButtons(false);
    hidePreview();
    mFlag &= ~(FLAG_OPEN | FLAG_LOADING | FLAG_SAVING | FLAG_BACK | FLAG_PAGE_CLEAR);
    mText.clear();
    mWindowSize = 1;
    mWindowSizeShown = 5;
    showMessageText("");
    showAnswers(false);
    setShown(false);
    setRoutine(IDLE);
}

void uSysMsgGUI::decide(s32 answer) {
    if (getRoutine() != ANSWER) return;
    if (mCursor != ANSWER_NONE && mCursor != answer && mCursor >= 0 && mCursor < POS_NUM) buttonOf(mCursor).setFocus(false);
    if (answer == ANSWER_NONE) return;
    mFlag |= FLAG_DECIDED;
    if (answer >= 0 && answer < POS_NUM) buttonOf(answer).decide();
    mCursor = answer;
    // A message that asks by its tags keeps its window after the answer
    // unless it says "CLS": the caller closes it or shows the next message
    // in it.
    const bool closes = mAnswerKind == KIND_BY_MODE || (mFlag & FLAG_CLOSE_AFTER) != 0;
    setRoutine(closes ? CLOSING : IDLE);
}

void uSysMsgGUI::updateAnswer() {
    switch (effectiveKind()) {
    case KIND_SINGLE:
        if (triggered(BUTTON_DECIDE) || triggered(BUTTON_CANCEL)) decide(ANSWER_SINGLE);
        break;
    case KIND_YES_NO:
    case KIND_YES_NO_ALT:
        updateTwoAnswers();
        break;
    default:
        break;
    }
}

// Cancel first moves the cursor to the cancel answer, so that a second
// press is needed to take it.
void uSysMsgGUI::updateTwoAnswers() {
    // A button still appearing or closing takes no input yet.
    for (s32 position = 0; position < POS_NUM; ++position)
        if (!buttonOf(position).isResting()) return;
    if (triggered(BUTTON_LEFT)) {
        if (mCursor != ANSWER_FIRST) moveCursor(ANSWER_FIRST);
    } else if (triggered(BUTTON_RIGHT)) {
        if (mCursor != ANSWER_SECOND) moveCursor(ANSWER_SECOND);
    } else if (triggered(BUTTON_DECIDE)) {
        decide(mCursor);
    } else if (triggered(BUTTON_CANCEL)) {
        if (mCursor == mCancelAnswer) decide(mCancelAnswer);
        else moveCursor(mCancelAnswer);
    }
    if (getRoutine() == ANSWER) showAnswers(true);
}

void uSysMsgGUI::move() {
    uAppGUI::move();
    switch (getRoutine()) {
    case OPENING:
        openWindow();
        mFlag |= FLAG_OPEN;
        showMessageText(mText.c_str());
        setShown(true);
        switch (effectiveKind()) {
        case KIND_SINGLE:
            mCursor = ANSWER_SINGLE;
            setRoutine(ANSWER);
            break;
        case KIND_YES_NO:
        case KIND_YES_NO_ALT:
            mCursor = mDefaultCursor;
            setRoutine(ANSWER);
            break;
        case KIND_NONE:
            // Nothing to answer: shown whole at once, it closes by itself.
            setRoutine(CLOSING);
            break;
        default:
            setRoutine(SHOWN);
            break;
        }
        presentButtons();
        showAnswers(true);
        break;
    case ANSWER:
        updateAnswer();
        break;
    case CLOSING:
        // The decided answer stays readable until the next open.
        closeWindow();
        mFlag &= ~FLAG_OPEN;
        setShown(false);
        mText.clear();
        showMessageText("");
        showAnswers(false);
        setRoutine(IDLE);
        break;
    default:
        break;
    }
    updateIndicators();
    for (cButton& button : mButtons) button.update();
    if (mSlotPanelBound) mSlotPanel.step();
    if (mAutoSlotPanelBound) mAutoSlotPanel.step();
}

// The window group of the size, its back panel and sound; the opening
// sequence plays only for a window not yet shown.
void uSysMsgGUI::openWindow() {
    const bool wasOpen = (mFlag & FLAG_OPEN) != 0;
    showWindowGroup(true);
    if (!wasOpen) setWindowSequence(nTitleGUI::SEQ_ENTRANCE);
    if ((mFlag & FLAG_BACK) == 0) showBack(true);
    hidePreview();
    clearTexts();
    hideButtons(false);
    if (mMode == 0) showPreview();
    writeTexts();
    setWindowSequence(nTitleGUI::SEQ_NORMAL);
}

void uSysMsgGUI::closeWindow() {
    if (mMode == 0) closePreview();
    setWindowSequence(nTitleGUI::SEQ_LEAVE);
    hideButtons(true);
    if ((mFlag & FLAG_BACK) != 0) showBack(false);
    showWindowGroup(false);
    clearTexts();
}

// The buttons of the answer kind, the one at the cursor focused.
void uSysMsgGUI::presentButtons() {
    if ((mFlag & FLAG_PAGE_CLEAR) != 0 || effectiveKind() == KIND_SINGLE) {
        buttonOf(POS_CENTRE).prepare(LABEL_SINGLE, true);
        return;
    }
    const s32 kind = effectiveKind();
    if (kind != KIND_YES_NO && kind != KIND_YES_NO_ALT) return;
    const s32* labels = kind == KIND_YES_NO_ALT ? LABELS_KIND3 : LABELS_KIND2;
    for (s32 position = POS_LEFT; position <= POS_RIGHT; ++position)
        buttonOf(position).prepare(labels[position], position == mCursor);
}

void uSysMsgGUI::moveCursor(s32 answer) {
    if (mCursor >= 0 && mCursor < POS_NUM) buttonOf(mCursor).setFocus(false);
    if (answer == ANSWER_NONE) return;
    if (answer >= 0 && answer < POS_NUM) buttonOf(answer).setFocus(true);
    mCursor = answer;
}

void uSysMsgGUI::hideButtons(bool animated) {
    for (s32 index = 0; index < BUTTON_NUM; ++index) {
        cButton& button = mButtons[index];
        const bool inUse = index / POS_NUM == mWindowSize && button.getState() != cButton::HIDDEN;
        if (animated && inUse) button.hide(true);
        else if (!animated) button.hide(false);
    }
}

void uSysMsgGUI::onTagNode(const cSysMsgTagNode& node) {
    const std::string text(node.text, strnlen(node.text, sizeof(node.text)));
    mTagNodes.push_back({node.code, text});
    if (node.code == tagCode("CLS")) {
        mFlag |= FLAG_CLOSE_AFTER;
    } else if (node.code == tagCode("PRGI") || node.code == tagCode("PRGD")) {
        mFlag |= FLAG_LOADING;
    } else if (node.code == tagCode("PRGS")) {
        mFlag |= FLAG_SAVING;
    } else if (node.code == tagCode("CHOI")) {
        takeChoice(text.c_str());
    }
}

// "kind cursor cancel"; a missing number keeps its default, and answers out
// of range fall back to them, so a bad tag cannot leave the cursor nowhere.
void uSysMsgGUI::takeChoice(const char* arguments) {
    s32 kind = KIND_NONE, cursor = ANSWER_FIRST, cancel = ANSWER_SECOND;
    std::sscanf(arguments, "%d %d %d", &kind, &cursor, &cancel);
    mAnswerKind = kind >= KIND_NONE && kind <= KIND_YES_NO_ALT ? kind : KIND_NONE;
    mDefaultCursor = cursor == ANSWER_SECOND ? ANSWER_SECOND : ANSWER_FIRST;
    mCancelAnswer = cancel == ANSWER_FIRST ? ANSWER_FIRST : ANSWER_SECOND;
}
