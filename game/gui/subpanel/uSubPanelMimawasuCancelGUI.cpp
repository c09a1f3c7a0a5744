#include "game/gui/subpanel/uSubPanelMimawasuCancelGUI.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "gui/instance/cGUIInstAnimation.h"

KX_DEFINE_CLASS(uSubPanelMimawasuCancelGUI, uSubPanelBaseGUI, 0);

uSubPanelMimawasuCancelGUI::uSubPanelMimawasuCancelGUI(uSubPanelCtrlGUI* owner) : uSubPanelBaseGUI(owner, LAYOUT) {}

void uSubPanelMimawasuCancelGUI::buildPropertyList(KxPropertyList& list) { uSubPanelBaseGUI::buildPropertyList(list); }

void uSubPanelMimawasuCancelGUI::init() {
    uSubPanelBaseGUI::init();
    // Hidden until it appears, also when its layout lacks the part: the
    // shown flag goes into the saved record.
    setShown(false);
    cGUIInstance* part = findInstance("i_panel09");
    if (part == nullptr || !part->isKindOf(&cGUIInstAnimation::DTI)) return;
    mpInstPanel = static_cast<cGUIInstAnimation*>(part);
    mTouch.bind(this, mpInstPanel);
    setInstanceSequence(mpInstPanel, SEQ_OFF);
    setShown(false);
    setPriority(DRAW_PRIORITY);
    mState = 0;
}

// The holder is updated here once a frame, so that touches reach the
// multi-witness panel (the least reading never updated it).
void uSubPanelMimawasuCancelGUI::move() {
    if (mWatching) watchSequence();
    if (mpInstPanel != nullptr) mTouch.updateHit(false);
    uSubPanelBaseGUI::move();
}

void uSubPanelMimawasuCancelGUI::show() {
    if (mpInstPanel == nullptr) return;
    setInstanceSequence(mpInstPanel, SEQ_APPEAR);
    setShown(false);
    mWatching = true;
    mState = 1;
}

void uSubPanelMimawasuCancelGUI::hide() {
    if (mpInstPanel == nullptr) return;
    setInstanceSequence(mpInstPanel, SEQ_LEAVE);
    setShown(false);
    mWatching = true;
    mState = 0;
}

void uSubPanelMimawasuCancelGUI::watchSequence() {
    if (mpInstPanel == nullptr) {
        mWatching = false;
        return;
    }
    if (!mpInstPanel->isFinished()) return;
    const u32 sequence = mpInstPanel->getSequenceId();
    if (sequence == SEQ_APPEAR) {
        setInstanceSequence(mpInstPanel, SEQ_SHOWN);
    } else if (sequence == SEQ_LEAVE) {
        setInstanceSequence(mpInstPanel, SEQ_OFF);
        setShown(false);
    }
    mWatching = false;
}

void uSubPanelMimawasuCancelGUI::storeState(u8* record) const { record[0] = isShown() ? 1 : 0; }

void uSubPanelMimawasuCancelGUI::restoreState(const u8* record) {
    if (record[0] == 0) return;
    if (mpInstPanel != nullptr) setInstanceSequence(mpInstPanel, SEQ_SHOWN);
    setShown(false);
    mState = 1;
}
