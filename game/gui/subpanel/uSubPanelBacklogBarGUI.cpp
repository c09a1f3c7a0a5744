#include "game/gui/subpanel/uSubPanelBacklogBarGUI.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "gui/instance/cGUIInstAnimation.h"

KX_DEFINE_CLASS(uSubPanelBacklogBarGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);
KX_DEFINE_CLASS_NAMED(uSubPanelBacklogBarGUI::cBackLogScroll, "uSubPanelBacklogBarGUI::cBackLogScroll", cScrollGUI, 0);

uSubPanelBacklogBarGUI::uSubPanelBacklogBarGUI(uSubPanelCtrlGUI* owner) : uSubPanelBaseGUI(owner, LAYOUT) {}

void uSubPanelBacklogBarGUI::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mpAnimScrollBar", KX_PROP_TYPE_CLASSREF, &mpAnimScrollBar));
    list.add(KxProperty::field(this, "mScrollBarSize", KX_PROP_TYPE_F32, &mScrollBarSize));
    list.add(KxProperty::field(this, "mScrollBarPosY", KX_PROP_TYPE_F32, &mScrollBarPosY));
    list.add(KxProperty::field(this, "mScrollBarNewPosY", KX_PROP_TYPE_F32, &mScrollBarNewPosY));
    list.add(KxProperty::field(this, "mScrollBarOldPosY", KX_PROP_TYPE_F32, &mScrollBarOldPosY));
    list.add(KxProperty::field(this, "mScrollBarPosOffset", KX_PROP_TYPE_F32, &mScrollBarPosOffset));
    uSubPanelBaseGUI::buildPropertyList(list);
}

void uSubPanelBacklogBarGUI::init() {
    uSubPanelBaseGUI::init();
    cGUIInstance* scroll = findInstance("i_scroll");
    mpAnimScrollBar =
        kxCast<cGUIInstAnimation>(scroll);
    if (mpAnimScrollBar == nullptr) return;
    mScroll.bind(mpAnimScrollBar);
    mScroll.reset();
    mScroll.setDragCallbacks(this, &onDragStart, &onDragEnd, true);
    mScroll.hideBar();
    cGUIInstance* root = findInstance("Null");
    if (root != nullptr && root->isKindOf(&cGUIInstNull::DTI))
        static_cast<cGUIInstNull*>(root)->setPosition(KxVector4{1700.0f, 540.0f, 0.0f, 0.0f});
    setPriority(DRAW_PRIORITY);
}

void uSubPanelBacklogBarGUI::update() {
    uSubPanelBaseGUI::update();
    mScroll.update();
}

void uSubPanelBacklogBarGUI::showBar() {
    if (!mRangeSet) return;
    setShown(true);
    mScroll.openAnimated(mScrollBarSize);
    mpPending = &noHandler;
}

void uSubPanelBacklogBarGUI::hideBar() {
    if (!mRangeSet) return;
    mScroll.closeAnimated();
    mRangeSet = false;
    mpPending = &noHandler;
}
