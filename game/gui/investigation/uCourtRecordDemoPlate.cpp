#include "game/gui/investigation/uCourtRecordDemoPlate.h"

#include "core/object/KxDefineClass.h"
#include "game/app/sAppGUI.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjTexture.h"

KX_DEFINE_CLASS(uCourtRecordGUI::uDemoPlate, uAppGUI, 0);


uCourtRecordGUI::uDemoPlate::uDemoPlate() : uAppGUI(LAYOUT) {}

uCourtRecordGUI::uDemoPlate::~uDemoPlate() { mOwner.set(nullptr); }

void uCourtRecordGUI::uDemoPlate::init() {
    uAppGUI::init();
    setDrawView(1);
    setPriority(PRIORITY);
    mpPlate = kxCast<cGUIInstAnimation>(findInstance("i_plate"));
    mpPicture = kxCast<cGUIObjTexture>(findChild(mpPlate, "pg_evi"));
    mpLoupe = kxCast<cGUIObjTexture>(findChild(mpPlate, "t_loupe"));
    if (mpLoupe != nullptr) mpLoupe->setVisible(false);
    if (mpPlate != nullptr && mpPicture != nullptr) {
        mpPlate->setSequenceId(SEQ_HIDDEN);
        mpPicture->setTexture(PICTURE_ENTRY);
    }
    // The plate shows while a message is read: the windows and the
    // sub-panel are there before it.
    if (sAppGUI* gui = sAppGUI::getInstance()) {
        gui->getGUI(0);
        gui->getGUI(37);
        gui->getGUI(33);
    }
    mpName = kxCast<cGUIObjMessage>(findChild(mpPlate, "m_name"));
    mpCaption = kxCast<cGUIObjMessage>(findChild(mpPlate, captionObjectName()));
    mRno = (mRno & ~0xFFu) | 1u;
}

void uCourtRecordGUI::uDemoPlate::onObjectEvent(u32, u32, u32) {
    cUnit* owner = mOwner.get();
    if (owner != nullptr && owner->isKindOf(&uCourtRecordGUI::DTI)) static_cast<uCourtRecordGUI*>(owner)->refillPlate();
}

// Every sequence puts the picture back on its entry and hides the loupe.
void uCourtRecordGUI::uDemoPlate::play(u32 sequence) {
    mpPlate->setSequenceId(sequence);
    mpPicture->setTexture(PICTURE_ENTRY);
    if (mpLoupe != nullptr) mpLoupe->setVisible(false);
}

void uCourtRecordGUI::uDemoPlate::open() {
    if (mpPlate == nullptr) return;
    if (mpPicture != nullptr) play(SEQ_OPENING);
    nInvestigation::playSe(0, SE_OPEN, this);
}

void uCourtRecordGUI::uDemoPlate::change() {
    if (mpPlate != nullptr && mpPicture != nullptr) play(SEQ_CHANGE);
}

void uCourtRecordGUI::uDemoPlate::close() {
    if (mpPlate != nullptr && mpPicture != nullptr) play(SEQ_CLOSING);
}

bool uCourtRecordGUI::uDemoPlate::isBusy() const {
    if (mpPlate == nullptr) return false;
    const u32 sequence = mpPlate->getSequenceId();
    if (sequence == SEQ_HIDDEN || sequence == SEQ_SHOWN) return false;
    return !(sequence == SEQ_CHANGE && mpPlate->isFinished());
}

void uCourtRecordGUI::uDemoPlate::setPicture(const char* path) { putPicture(mpPicture, PICTURE_ENTRY, path); }

void uCourtRecordGUI::uDemoPlate::setTexts(const char* name, const char* caption) {
    showMessageText(mpName, name);
    showMessageText(mpCaption, caption);
}

void uCourtRecordGUI::uDemoPlate::followUp() {
    if (mpPlate == nullptr || mpPicture == nullptr || !mpPlate->isFinished()) return;
    if (mpPlate->getSequenceId() == SEQ_OPENING) play(SEQ_SHOWN);
    else if (mpPlate->getSequenceId() == SEQ_CLOSING) play(SEQ_HIDDEN);
}
