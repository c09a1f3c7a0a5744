#include "game/gui/front/uSysMsgGUI.h"

#include <cstring>

#include "game/gui/framework/cSysMsgTagNode.h"
#include "game/gui/front/TitleGUIParts.h"

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppPad.h"
#include "game/resource/sAppResource.h"
#include "gui/message/rGUIMessage.h"

KX_DEFINE_CLASS(uSysMsgGUI, uAppGUI, 0);

namespace {

bool triggered(u32 button) {
    const sAppPad::cPad* pad = sAppPad::getReader();
    return pad != nullptr && pad->isTrigger(button);
}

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
}

void uSysMsgGUI::reloadTexts() {
    loadMessages();
    if (!isBusy()) return;
    takeText();
    showAnswers(true);
}

void uSysMsgGUI::open(s32 message, s32 answerMode, s32 windowSize, bool, bool) {
    mFlag &= ~(FLAG_LOADING | FLAG_SAVING | FLAG_DECIDED);
    mWindowSize = mWindowSizeShown = windowSize;
    mMode = answerMode;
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
    setRoutine(CLOSING);
}

void uSysMsgGUI::updateAnswer() {
    switch (mMode) {
    case 1:
    case 3:
        if (triggered(BUTTON_DECIDE)) decide(ANSWER_SINGLE);
        break;
    case 4:
    case 8:
        if (triggered(BUTTON_LEFT)) mCursor = ANSWER_FIRST;
        else if (triggered(BUTTON_RIGHT)) mCursor = ANSWER_SECOND;
        else if (triggered(BUTTON_DECIDE)) decide(mCursor);
        if (getRoutine() == ANSWER) showAnswers(true);
        break;
    default:
        break;
    }
}

void uSysMsgGUI::move() {
    uAppGUI::move();
    switch (getRoutine()) {
    case OPENING:
        mFlag |= FLAG_OPEN;
        showMessageText(mText.c_str());
        setShown(true);
        if (mMode == 1 || mMode == 3) {
            mCursor = ANSWER_SINGLE;
            setRoutine(ANSWER);
        } else if (mMode == 4 || mMode == 8) {
            mCursor = ANSWER_FIRST;
            setRoutine(ANSWER);
        } else {
            setRoutine(SHOWN);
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
    mTagNodes.push_back({node.code, std::string(node.text, strnlen(node.text, sizeof(node.text)))});
}
