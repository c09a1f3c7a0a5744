#include "game/gui/front/uSysMsgGUI.h"

#include <cstdio>
#include <cstring>

#include "game/gui/framework/cSysMsgTagNode.h"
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

}  // namespace

uSysMsgGUI::uSysMsgGUI() : uAppGUI(LAYOUT) {}

uSysMsgGUI::~uSysMsgGUI() { releaseMessages(); }

void uSysMsgGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    list.add(KxProperty::field(this, "mFlag", KX_PROP_TYPE_U32, &mFlag));
    list.add(KxProperty::field(this, "mCursor", KX_PROP_TYPE_S32, &mCursor));
}

void uSysMsgGUI::init() {
    uAppGUI::init();
    // Over the other GUIs, and in the overlay view over the master fader's
    // quad, whose screen-pass priority is the lowest of its scene target.
    setPriority(DRAW_PRIORITY);
    loadMessages();
    setShown(false);
}

void uSysMsgGUI::loadMessages() {
    releaseMessages();
    sResource* manager = sResource::getInstance();
    if (manager == nullptr) return;
    char path[PATH_SIZE];
    sAppResource::substituteLanguage(path, MESSAGES, sAppResource::LANGUAGE_TEXT);
    cResource* messages = manager->getResource(&rGUIMessage::DTI, path, sResource::OPTION_SYNC);
    if (messages != nullptr && !messages->isKindOf(&rGUIMessage::DTI)) {
        manager->release(messages);
        messages = nullptr;
    }
    mpMessages = messages;
}

void uSysMsgGUI::releaseMessages() {
    cResource* messages = mpMessages;
    mpMessages = nullptr;
    if (messages != nullptr && sResource::getInstance() != nullptr) sResource::getInstance()->release(messages);
}

void uSysMsgGUI::takeText() {
    const rGUIMessage* messages = static_cast<const rGUIMessage*>(mpMessages);
    // getMessage answers the empty text past the table; negative numbers
    // show it too.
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

void uSysMsgGUI::reloadTexts() {
    loadMessages();
    if (!isBusy()) return;
    takeText();
    showAnswers(true);
}

void uSysMsgGUI::open(s32 message, s32 answerMode, s32 windowSize, bool, bool) {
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
    const rGUIMessage* messages = static_cast<const rGUIMessage*>(mpMessages);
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
    mFlag &= ~(FLAG_OPEN | FLAG_LOADING | FLAG_SAVING | (1u << 4));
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
    mFlag |= FLAG_DECIDED;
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
    if (triggered(BUTTON_LEFT)) mCursor = ANSWER_FIRST;
    else if (triggered(BUTTON_RIGHT)) mCursor = ANSWER_SECOND;
    else if (triggered(BUTTON_DECIDE)) decide(mCursor);
    else if (triggered(BUTTON_CANCEL)) {
        if (mCursor == mCancelAnswer) decide(mCancelAnswer);
        else mCursor = mCancelAnswer;
    }
    if (getRoutine() == ANSWER) showAnswers(true);
}

void uSysMsgGUI::move() {
    uAppGUI::move();
    switch (getRoutine()) {
    case OPENING:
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
        showAnswers(true);
        break;
    case ANSWER:
        updateAnswer();
        break;
    case CLOSING:
        // The decided answer stays readable until the next open.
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
