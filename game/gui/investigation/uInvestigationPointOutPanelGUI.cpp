#include "game/gui/investigation/uInvestigationPointOutPanelGUI.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjPolygon.h"

KX_DEFINE_CLASS(uInvestigationPointOutPanelGUI, uAppGUI, 0);

uInvestigationPointOutPanelGUI::uInvestigationPointOutPanelGUI() : uAppGUI(LAYOUT) {}

void uInvestigationPointOutPanelGUI::init() {
    reload(false);
    setShown(false);
    setPriority(PRIORITY);
    mpPlate = kxCast<cGUIInstAnimation>(findInstance("i_plate"));
    if (mpPlate == nullptr) return;
    // The text keeps its Japanese name in every language.
    mpText = kxCast<cGUIObjMessage>(findChild(mpPlate, "m_text_jpn"));
    if (mpText == nullptr) return;
    mpHitWindow = kxCast<cGUIObjPolygon>(findChild(mpPlate, "pg_hit_window"));
}

void uInvestigationPointOutPanelGUI::play(u32 sequence) {
    mSequence = sequence;
    mSequenceLeft = mSequenceFrames;
    mSequenceDone = sequence == SEQ_SHOWN || sequence == SEQ_HIDDEN || sequence == 0;
    if (mpPlate != nullptr && sequence != 0) setInstanceSequence(mpPlate, sequence);
    if (mpText != nullptr) mpText->setVisible(mTextVisible != 0);
}

void uInvestigationPointOutPanelGUI::open(bool instant) {
    setPlay(true);
    setShown(true);
    play(instant ? SEQ_SHOWN : SEQ_APPEAR);
}

void uInvestigationPointOutPanelGUI::close(bool instant) {
    if (instant) {
        setPlay(false);
        setShown(false);
        play(0);
        return;
    }
    play(SEQ_HIDE);
}

void uInvestigationPointOutPanelGUI::openWithSubMode(s32 mode) {
    setPlay(true);
    setShown(true);
    mSubMode = mode;
}

bool uInvestigationPointOutPanelGUI::isAnimating() const {
    if (mSequence != SEQ_APPEAR && mSequence != SEQ_HIDE) return false;
    if (mpPlate != nullptr) return !mpPlate->isFinished();
    return !mSequenceDone;
}

void uInvestigationPointOutPanelGUI::showText(s32 page) {
    if (mpText == nullptr) return;
    if (mText.empty()) {
        mpText->clearMessage();
        return;
    }
    mpText->setMessage(mText.c_str(), u32(mText.size()), page);
}

void uInvestigationPointOutPanelGUI::setText(const char* text, u32 length) {
    if (text == nullptr) {
        mText.clear();
    } else {
        mText.assign(text, strnlen(text, length));
    }
    showText(0);
}

void uInvestigationPointOutPanelGUI::setPageText(const char* text, s32 page) {
    if (text == nullptr) {
        mText.clear();
    } else {
        mText.assign(text);
    }
    showText(page);
}

void uInvestigationPointOutPanelGUI::move() {
    uAppGUI::move();
    if (!mSequenceDone && --mSequenceLeft <= 0 && mpPlate == nullptr) mSequenceDone = true;
    const bool finished = mpPlate != nullptr ? mpPlate->isFinished() : mSequenceDone;
    if (mSequence == SEQ_APPEAR && finished) {
        play(SEQ_SHOWN);
    } else if (mSequence == SEQ_HIDE && finished) {
        setPlay(false);
        setShown(false);
        play(SEQ_HIDDEN);
    }
}
