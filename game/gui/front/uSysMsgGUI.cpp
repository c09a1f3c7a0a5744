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
#include "game/gui/framework/uLoadingIconGUI.h"
#include "game/resource/sAppResource.h"
#include "gui/message/cGUIMessageAnalyzer.h"
#include "gui/message/rGUIMessage.h"

KX_DEFINE_CLASS(uSysMsgGUI, uAppGUI, 0);

namespace {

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
    // The skip questions' mode shows the demo-skip file's messages.
    // getMessage answers the empty text past the table; negative numbers
    // show it too.
    const rGUIMessage* messages = static_cast<const rGUIMessage*>(mMode == MODE_DEMO_SKIP ? mpGUIMsgDemoSkip : mpGUIMsgSL);
    mText = messages != nullptr && mMessageNo >= 0 ? messages->getMessage(u32(mMessageNo)) : "";
}

bool uSysMsgGUI::runTextTags() {
    sAppGUI* gui = sAppGUI::getInstance();
    if (gui == nullptr || mText.empty()) return false;
    return gui->runOwnedText(this, mText.c_str(), [](uGUI* owner, const void* payload) {
        static_cast<uSysMsgGUI*>(owner)->onTagNode(*static_cast<const cSysMsgTagNode*>(payload));
    });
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
    showMessageText(mText.c_str());
    showAnswers(true);
}

void uSysMsgGUI::open(s32 message, s32 displayMode, s32 windowSize, bool playOpenSound, s32 decideSound) {
    mMessageNo = message;
    mNumMsgNo = mChpMsgNo = mSceMsgNo = -1;
    // A size or mode from a caller's table that the dialog does not have
    // opens as the plain message in the middle window.
    const s32 size = windowSize >= 0 && windowSize < SIZE_NUM ? windowSize : SIZE_DEFAULT;
    // Another message in the window shown: it stays, without its sound.
    const bool sameWindow = (mFlag & FLAG_OPEN) != 0 && size == mWindowSizeShown;
    mPlayOpenSound = playOpenSound && !sameWindow;
    mDecideSound = decideSound;
    mFlag &= ~(FLAG_LOADING | FLAG_SAVING | FLAG_DECIDED);
    mWindowSize = mWindowSizeShown = size;
    mMode = displayMode >= 0 && displayMode < MODE_NUM ? displayMode : MODE_DEFAULT;
    // The cursor stays: it is set when the answers are presented.
    mAnswerKind = KIND_NONE;
    takeText();
    setRoutine(OPENING);
    // The dialog stands alone: no loading icon beside it.
    if (sAppGUI* gui = sAppGUI::getInstance())
        if (auto* icon = kxCast<uLoadingIconGUI>(gui->peekLoadingIconGUI())) icon->hide(false);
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
        setRoutine(CLOSING_ON_REQUEST);
        return;
    }
    if (mpInstNull != nullptr && mpInstBack != nullptr) {
        mpInstBack->setSequenceId(nTitleGUI::SEQ_LEAVE);
        setWindowSequence(nTitleGUI::SEQ_HIDDEN);
        showWindowGroup(false);
        hideSizeText();
    }
    // The window goes at once whatever the layout holds, so that a caller
    // waiting for it never waits on objects the layout lacks: so do its
    // buttons and the slot preview. The routine ends too: a question left
    // in its answer routine would take the player's presses on a window no
    // longer shown.
    hideButtons();
    hidePreview();
    mFlag &= ~(FLAG_OPEN | FLAG_LOADING | FLAG_SAVING | FLAG_BACK);
    mWindowSize = 1;
    mWindowSizeShown = 5;
    showMessageText("");
    showAnswers(false);
    setShown(false);
    mFlag &= ~(FLAG_PAGE_CLEAR | FLAG_DECIDED | FLAG_CLOSE_AFTER);
    setRoutine(IDLE);
}

void uSysMsgGUI::onTagNode(const cSysMsgTagNode& node) {
    const std::string text(node.text, strnlen(node.text, sizeof(node.text)));
    mTagNodes.push_back({node.code, text});
    onTextTag(node.code, text.c_str());
}

void uSysMsgGUI::onTextTag(u32 code, const char* arguments) {
    cGUIInstAnimation* const* indicators = mpIndicators[mWindowSize];
    if (code == tagCode("CLS")) {
        mFlag |= FLAG_CLOSE_AFTER;
    } else if (code == tagCode("PRGI") || code == tagCode("PRGD")) {
        if (cGUIInstAnimation* loading = indicators[IND_LOADING])
            loading->setSequenceId(code == tagCode("PRGI") ? SEQ_LOADING : SEQ_LOADING_ALT);
        mFlag |= FLAG_LOADING;
    } else if (code == tagCode("PRGS")) {
        cGUIInstAnimation* saving = mMode == 3 && indicators[IND_SAVING_UP] != nullptr ? indicators[IND_SAVING_UP] : indicators[IND_SAVING];
        if (saving != nullptr) saving->setSequenceId(SEQ_SAVING);
        mFlag |= FLAG_SAVING;
    } else if (code == tagCode("CHOI")) {
        takeChoice(arguments);
    }
}

// "kind cursor cancel" from a message file: a missing number reads as 0, 0
// and 1; a kind the dialog does not have asks nothing, and a cursor or cancel
// answer other than the two answers falls back to them, so that no tag
// points a button index outside the twelve.
void uSysMsgGUI::takeChoice(const char* arguments) {
    s32 kind = KIND_NONE, cursor = ANSWER_FIRST, cancel = ANSWER_SECOND;
    std::sscanf(arguments != nullptr ? arguments : "", "%d %d %d", &kind, &cursor, &cancel);
    mAnswerKind = kind >= KIND_NONE && kind <= KIND_YES_NO_ALT ? kind : KIND_NONE;
    mDefaultCursor = cursor == ANSWER_SECOND ? ANSWER_SECOND : ANSWER_FIRST;
    mCancelAnswer = cancel == ANSWER_FIRST ? ANSWER_FIRST : ANSWER_SECOND;
}
