#include "game/gui/front/SysMsgButton.h"

#include "core/object/KxDefineClass.h"
#include "game/app/sInputAction.h"
#include "game/gui/front/TitleGUIParts.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "gui/instance/cGUIInstAnimation.h"

KX_DEFINE_CLASS_NAMED(cSysMsgButton, "uSysMsgGUI::cButton", KxObject, 0);

void cSysMsgButton::bind(uSysMsgGUI* owner, cGUIInstAnimation* panel, cGUIObject* label, s32 position) {
    mpOwner = owner;
    mpPanel = panel;
    mpLabel = label;
    mPosition = position;
    if (mpPanel != nullptr) mpPanel->setMouseReaction(true);
    play(nTitleGUI::SEQ_HIDDEN);
}

void cSysMsgButton::prepare(s32 labelMsgNo, bool focused) {
    mLabelMsgNo = labelMsgNo;
    mFlags = focused ? mFlags | FLAG_FOCUSED : mFlags & ~FLAG_FOCUSED;
    mStep = 0;
    // Without a panel there is nothing to play: the button stands at once.
    mState = mpPanel != nullptr ? APPEARING : isFocused() ? FOCUSED : SHOWN;
}

void cSysMsgButton::hide(bool animated) {
    if (animated && mpPanel != nullptr) {
        mState = CLOSING;
        mStep = 0;
        return;
    }
    play(nTitleGUI::SEQ_HIDDEN);
    mState = HIDDEN;
}

void cSysMsgButton::decide() {
    play(nTitleGUI::SEQ_DECIDED);
    mState = mpPanel != nullptr ? DECIDED : HIDDEN;
}

void cSysMsgButton::setLook(s32 look) {
    if (look >= LOOK_NORMAL && look <= LOOK_PRESSED) play(LOOK_SEQUENCES[look]);
}

void cSysMsgButton::setFocus(bool on) {
    play(on ? nTitleGUI::SEQ_CURSOR : nTitleGUI::SEQ_NORMAL);
    mFlags = on ? mFlags | FLAG_FOCUSED : mFlags & ~FLAG_FOCUSED;
    mState = SHOWN;
}

bool cSysMsgButton::isPointerOn() const {
    if (mpOwner == nullptr || mpPanel == nullptr || mpOwner->isDecided()) return false;
    const sInputAction* input = sInputAction::getInstance();
    if (input == nullptr) return false;
    const s32 hit = mpOwner->hitTest(KxVector2{input->getTouchPosX(), input->getTouchPosY()});
    return hit >= 0 && u32(hit) == mpPanel->mId;
}

void cSysMsgButton::update() {
    switch (mState) {
    case APPEARING:
        if (mStep == 0) {
            play(nTitleGUI::SEQ_ENTRANCE);
            if (mpOwner != nullptr) nTitleGUI::showText(mpLabel, mpOwner->systemMessage(mLabelMsgNo));
            mStep = 1;
        } else if (isPanelFinished()) {
            play(isFocused() ? nTitleGUI::SEQ_CURSOR : nTitleGUI::SEQ_NORMAL);
            mState = isFocused() ? FOCUSED : SHOWN;
            mStep = 0;
        }
        break;
    case CLOSING:
        if (mStep == 0) {
            play(nTitleGUI::SEQ_LEAVE);
            mStep = 1;
        } else if (isPanelFinished()) {
            mState = HIDDEN;
        }
        break;
    case DECIDED:
        if (isPanelFinished()) mState = HIDDEN;
        break;
    default:
        break;
    }
}

void cSysMsgButton::play(u32 sequence) {
    if (mpPanel != nullptr) mpPanel->setSequenceId(sequence);
}

bool cSysMsgButton::isPanelFinished() const { return mpPanel == nullptr || mpPanel->isFinished(); }
