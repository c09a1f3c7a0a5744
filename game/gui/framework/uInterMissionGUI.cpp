#include "game/gui/framework/uInterMissionGUI.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/AppMessageFile.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/system/sGUI.h"

KX_DEFINE_CLASS(uInterMissionGUI, uAppGUI, 0);

uInterMissionGUI::uInterMissionGUI() : uAppGUI(LAYOUT) {}

uInterMissionGUI::~uInterMissionGUI() { nAppMessageFile::release(mpMessages); }

void uInterMissionGUI::init() {
    uAppGUI::init();
    nAppMessageFile::release(mpMessages);
    mpMessages = nAppMessageFile::loadLocalised(MESSAGES);
    mpInstBase = findInstance(INSTANCE_BASE);
    mpInstTitle = findInstance(INSTANCE_TITLE);
    mpInstBack = findInstance(INSTANCE_BACK);
    const sGUI* gui = sGUI::getInstance();
    const u32 textId = gui == nullptr || gui->getLanguage(0) == 0 ? TEXT_JAPANESE : TEXT_OTHER;
    mpText = nullptr;
    if (mpInstTitle != nullptr && mpInstTitle->isKindOf(&cGUIInstAnimation::DTI)) {
        cGUIObjRoot* root = static_cast<cGUIInstAnimation*>(mpInstTitle)->getRootObject();
        cGUIObject* object = root != nullptr ? root->findById(textId) : nullptr;
        if (object != nullptr && object->isKindOf(&cGUIObjMessage::DTI)) mpText = static_cast<cGUIObjMessage*>(object);
    }
    if (mpInstBase != nullptr && mpInstBase->isKindOf(&cGUIInstNull::DTI)) static_cast<cGUIInstNull*>(mpInstBase)->setDrawPass(2);
    setPriority(DRAW_PRIORITY);
    playTitle(SEQ_HIDDEN);
    if (mpInstBack != nullptr) mpInstBack->setVisible(false);
    mRno = (mRno & ~0xFFu) | 1u;
}

void uInterMissionGUI::move() {
    uAppGUI::move();
    if (mAnimationLeft > 0) --mAnimationLeft;
}

void uInterMissionGUI::requestDelete() {
    nAppMessageFile::release(mpMessages);
    uAppGUI::requestDelete();
}

void uInterMissionGUI::playTitle(u32 sequence) {
    if (mpInstTitle != nullptr) setInstanceSequence(mpInstTitle, sequence);
}

void uInterMissionGUI::showTitle(u32 message) {
    playTitle(SEQ_TITLE);
    if (mpInstBack != nullptr) setInstanceSequence(mpInstBack, SEQ_HIDDEN);
    const char* text = mpMessages != nullptr ? mpMessages->getMessage(message) : nullptr;
    if (mpText != nullptr) {
        if (text != nullptr)
            mpText->setMessage(text, u32(std::strlen(text)), 0);
        else
            mpText->clearMessage();
    }
    mDone = false;
}

void uInterMissionGUI::setTitleShown(bool shown) { playTitle(shown ? SEQ_SHOWN : SEQ_HIDDEN); }

bool uInterMissionGUI::isShowingTitle() const {
    return mpInstTitle != nullptr && mpInstTitle->isKindOf(&cGUIInstAnimation::DTI) &&
           static_cast<cGUIInstAnimation*>(mpInstTitle)->getSequenceId() == SEQ_TITLE;
}

bool uInterMissionGUI::isTitleFinished() const { return mpInstTitle == nullptr || mpInstTitle->isFinished(); }

void uInterMissionGUI::showText(s32 text) {
    if (text == s32(MESSAGE_A))
        showTitleA();
    else if (text == s32(MESSAGE_B))
        showTitleB();
    mText = text;
    mHidden = false;
    mAnimationLeft = mAnimationFrames;
}

void uInterMissionGUI::hide() {
    setTitleShown(false);
    mHidden = true;
    mAnimationLeft = mAnimationFrames;
}
