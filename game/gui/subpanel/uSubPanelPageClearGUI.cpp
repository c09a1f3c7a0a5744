#include "game/gui/subpanel/uSubPanelPageClearGUI.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"

// Abstract in the class tree, yet the controller's set-up creates it
// through its class record.
KX_DEFINE_CLASS(uSubPanelPageClearGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);

namespace {

using PageClear = uSubPanelPageClearGUI;

constexpr u32 kPageClearTabletSequence = 1000013;
constexpr u32 kPageClearScreenPass = 2;
constexpr u32 kPageClearScreenDepth = 1;
constexpr u32 kPageClearMessageWindow = 0;
constexpr u32 kPageClearSecondWindow = 37;

cGUIInstNull* pageClearNullPart(uAppGUI& gui, const char* name) {
    cGUIInstance* part = name != nullptr ? gui.findInstance(name) : nullptr;
    return kxCast<cGUIInstNull>(part);
}

bool pageClearFinished(cGUIInstAnimation* part) { return part == nullptr || part->isFinished(); }

u32 sequenceOfPart(const cGUIInstAnimation* part) { return part != nullptr ? part->getSequenceId() : 0; }

void setPartFrame(cGUIInstAnimation* part, f32 frame) {
    if (part != nullptr) part->setFrame(frame, true);
}

void screenDrawPart(cGUIInstNull* part) {
    if (part == nullptr) return;
    part->setDrawPass(kPageClearScreenPass);
    part->setDepthState(kPageClearScreenDepth);
}

bool pageClearWindowShown(const sAppGUI* gui, u32 id) {
    cUnit* unit = gui != nullptr ? gui->peekGUI(id) : nullptr;
    return unit != nullptr && unit->isKindOf(&uMsgWndGUI::DTI) && static_cast<uMsgWndGUI*>(unit)->isShown();
}

}  // namespace

uSubPanelPageClearGUI::uSubPanelPageClearGUI(uSubPanelCtrlGUI* owner) : uSubPanelBaseGUI(owner, KIND_LAYOUTS[0].mpPath) {
    setMove(true);
    setDraw(true);
    setStep(0);
    mRoutineNo = 2;
}

void uSubPanelPageClearGUI::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mResType", KX_PROP_TYPE_S32, &mResType));
    list.add(KxProperty::field(this, "mState", KX_PROP_TYPE_S32, &mState));
    list.add(KxProperty::field(this, "mAutoPageTime", KX_PROP_TYPE_F32, &mAutoPageTime));
    list.add(KxProperty::field(this, "mPageClearHoldTime", KX_PROP_TYPE_F32, &mPageClearHoldTime));
    list.add(KxProperty::field(this, "mpInstNull", KX_PROP_TYPE_CLASSREF, &mpInstNull));
    list.add(KxProperty::field(this, "mpInstIcon", KX_PROP_TYPE_CLASSREF, &mpInstIcon));
    list.add(KxProperty::field(this, "mpInstBase", KX_PROP_TYPE_CLASSREF, &mpInstBase));
    list.add(KxProperty::field(this, "mTouch", KX_PROP_TYPE_CLASS, &mTouch));
    list.add(KxProperty::event<&uSubPanelPageClearGUI::onDefaultSequence>(
        this, "\x90\xDD\x92\xE8\x81"
              "FSESEQUENCE_DEFAULT"));
    list.add(KxProperty::event<&uSubPanelPageClearGUI::onTabletSequence>(
        this, "\x90\xDD\x92\xE8\x81"
              "FSESEQUENCE_TABLET_DEFAULT"));
    list.add(KxProperty::event<&uSubPanelPageClearGUI::onScreenDraw>(
        this, "\x83X\x83N\x83\x8A\x81[\x83\x93\x95`\x89\xE6\x82\xC9\x90\xD8\x82\xE8\x91\xD6\x82\xA6"));
    list.add(KxProperty::event<&uSubPanelPageClearGUI::onOverlayPriority>(this, "Priority : PRI_OVERLAY_MSG_PAGE_ICON"));
    uSubPanelBaseGUI::buildPropertyList(list);
}

void uSubPanelPageClearGUI::onDefaultSequence() {
    setInstanceSequence(mpInstIcon, SEQ_NORMAL);
    setInstanceSequence(mpInstBase, SEQ_NORMAL);
}

void uSubPanelPageClearGUI::onTabletSequence() {
    setInstanceSequence(mpInstIcon, kPageClearTabletSequence);
    setInstanceSequence(mpInstBase, kPageClearTabletSequence);
}

// ---- Layouts ----

void uSubPanelPageClearGUI::init() {
    uSubPanelBaseGUI::init();
    setShown(false);
    mResType = 0;
    bindParts(KIND_LAYOUTS[0]);
    setMove(true);
    setDraw(true);
    mFromWait = false;
    mState = INITIAL_STATE;
    mRoutineNo = 2;
    setStep(0);
}

void uSubPanelPageClearGUI::bindParts(const cKindLayout& layout) {
    const u32 panels = layout.mTwoPanels ? 2 : 1;
    cGUIInstNull* nulls[2] = {};
    cGUIInstAnimation* icons[2] = {};
    cGUIInstAnimation* bases[2] = {};
    for (u32 i = 0; i < panels; ++i) {
        nulls[i] = pageClearNullPart(*this, layout.mpNull[i]);
        icons[i] = nSubPanel::animationPart(*this, layout.mpIcon[i]);
        bases[i] = nSubPanel::animationPart(*this, layout.mpBase[i]);
        if (nulls[i] != nullptr) {
            if (layout.mPlaceNulls) {
                nulls[i]->setPosX(0.0f);
                nulls[i]->setPosY(0.0f);
            }
            nulls[i]->setVisible(false);
        }
        // Only the bases take touches.
        if (icons[i] != nullptr) icons[i]->setMouseReaction(false);
    }
    mpInstNull = nulls[0];
    mpInstNullR = nulls[1];
    mpInstIcon = icons[0];
    mpInstIconR = icons[1];
    mpInstBase = bases[0];
    mpInstBaseR = bases[1];
    if (&layout == &KIND_LAYOUTS[0]) {
        setInstanceSequence(mpInstIcon, SEQ_OFF);
        setInstanceSequence(mpInstBase, SEQ_OFF);
    }
    mTouch.bind(this, mpInstBase);
    mTouchR.bind(this, mpInstBaseR);
}

void uSubPanelPageClearGUI::setUpKind(s32 kind) {
    const cKindLayout* layout = layoutOf(kind);
    if (layout == nullptr) {
        mTouch.bind(this, mpInstBase);
        mTouchR.bind(this, mpInstBaseR);
        return;
    }
    setShown(false);
    mResType = kind;
    loadLayout(layout->mpPath);
    bindParts(*layout);
}

void uSubPanelPageClearGUI::setResourceType(s32 kind) {
    if (kind == 4) mResTypePrev = mResType;
    setUpKind(kind);
}

void uSubPanelPageClearGUI::ensureKind(s32 kind) {
    if (mResType != kind) setUpKind(kind);
}

bool uSubPanelPageClearGUI::isTwoPanelKind() const {
    const cKindLayout* layout = layoutOf(mResType);
    return layout != nullptr && layout->mTwoPanels;
}

// ---- States ----

void uSubPanelPageClearGUI::setPanelState(s32 n) {
    mFromWait = mState == 1 && n == 4;
    setMove(true);
    setDraw(true);
    mState = n;
    if (u32(n) >= u32(STATE_NUM) || n == 14 || n == 15) return;
    switch (n) {
    case 0: mRoutineNo = 0; break;
    case 1: case 2: case 3: case 4: case 5: case 6: case 18: case 21: case 22: case 24: case 29: case 30: case 32:
    case 37: case 44: case 47: case 49: mRoutineNo = 1; break;
    default: mRoutineNo = 2; break;
    }
    setStep(0);
}

void uSubPanelPageClearGUI::goToState(s32 state, s32 routineNo) {
    setMove(true);
    setDraw(true);
    mFromWait = false;
    mState = state;
    mRoutineNo = routineNo;
    setStep(0);
}

void uSubPanelPageClearGUI::hideIdle() {
    goToState(0, 0);
    setMove(false);
    setDraw(false);
}

void uSubPanelPageClearGUI::setLeft(u32 icon, u32 base) {
    setInstanceSequence(mpInstIcon, icon);
    setInstanceSequence(mpInstBase, base);
}

void uSubPanelPageClearGUI::setRight(u32 icon, u32 base) {
    setInstanceSequence(mpInstIconR, icon);
    setInstanceSequence(mpInstBaseR, base);
}

void uSubPanelPageClearGUI::setBoth(u32 icon, u32 base) {
    setLeft(icon, base);
    setRight(icon, base);
}

u32 uSubPanelPageClearGUI::leftIconSequence() const { return sequenceOfPart(mpInstIcon); }
u32 uSubPanelPageClearGUI::rightIconSequence() const { return sequenceOfPart(mpInstIconR); }

bool uSubPanelPageClearGUI::isAnimationFinished() {
    if (!pageClearFinished(mpInstIcon) || !pageClearFinished(mpInstBase)) return false;
    switch (mResType) {
    case 1: case 2: case 4: case 6: return pageClearFinished(mpInstIconR) && pageClearFinished(mpInstBaseR);
    default: return true;
    }
}

void uSubPanelPageClearGUI::setScreenDraw() {
    for (cGUIInstNull* part : {static_cast<cGUIInstNull*>(mpInstIcon), static_cast<cGUIInstNull*>(mpInstIconR),
                               static_cast<cGUIInstNull*>(mpInstBase), static_cast<cGUIInstNull*>(mpInstBaseR), mpInstNull,
                               mpInstNullR})
        screenDrawPart(part);
}

// ---- Per frame ----

// The state step follows the touches in the same pass, so that a panel is
// stepped once a frame wherever only the move pass runs.
void uSubPanelPageClearGUI::move() {
    uSubPanelBaseGUI::move();
    updateTouches();
    step();
}

void uSubPanelPageClearGUI::updateTouches() {
    switch (mResType) {
    case 1:
    case 2:
        mTouch.updateHit(false);
        mTouchR.updateByGesture(false);
        break;
    case 6:
        mTouch.updateHit(false);
        mTouchR.updateHit(false);
        break;
    case 0: case 3: case 4: case 5:
        mTouch.updateByGesture(false);
        mTouchR.updateByGesture(false);
        break;
    default: break;
    }
}

void uSubPanelPageClearGUI::update() {
    syncIconFrames();
    uSubPanelBaseGUI::update();
}

// A transition plays on its own: held at the scenario's frame (which set
// nVX never moves) it would never end, and the controller waits on it.
void uSubPanelPageClearGUI::syncIconFrames() {
    if (isBusy()) return;
    const f32 frame = nSubPanel::pageIconFrame();
    switch (mResType) {
    case 0:
        if (mState != 4) setPartFrame(mpInstIcon, frame);
        break;
    case 1:
    case 2:
        setPartFrame(mpInstIcon, frame);
        setPartFrame(mpInstIconR, frame);
        break;
    case 3:
        if (mState != 37) setPartFrame(mpInstIcon, frame);
        break;
    case 5:
        if (mState != 18) setPartFrame(mpInstIcon, frame);
        break;
    case 4:
        if (mpInstIcon != nullptr) setPartFrame(mpInstIconR, mpInstIcon->getFrame());
        break;
    default: break;
    }
}

void uSubPanelPageClearGUI::updateHoldTime() {
    const bool holdKind = mResType == 0 || mResType == 3 || mResType == 5;
    const sAppPad::cPad* pad = sAppPad::getReader();
    const bool padHeld = uSubPanelCtrlGUI::isInputAllowed() && pad != nullptr && pad->isOn(0);
    if (holdKind && (mTouch.isHeld() || padHeld))
        mPageClearHoldTime += mDeltaTime;
    else
        mPageClearHoldTime = 0.0f;
}

void uSubPanelPageClearGUI::step() {
    updateHoldTime();
    const uSubPanelCtrlGUI* ctrl = uSubPanelCtrlGUI::ownerOf(this);
    if (!isBusy() && ctrl != nullptr && (ctrl->isChangingState() || ctrl->isAnyPanelBusy())) return;
    setScreenDraw();
    runState();
}

// The draw slot opens the message windows it asks for; the draw pass never
// calls it while the display bit stays clear.
bool uSubPanelPageClearGUI::isDrawSkipped() {
    sAppGUI* gui = sAppGUI::getInstance();
    if (gui != nullptr) {
        gui->getMsgWndGUI();
        gui->getMsgWndGUI2();
    }
    const uSubPanelCtrlGUI* ctrl = uSubPanelCtrlGUI::ownerOf(this);
    const s32 ctrlState = ctrl != nullptr ? ctrl->mState : -1;
    if (mResType == 0 && (!pageClearWindowShown(gui, kPageClearMessageWindow) || ctrlState == 2 || ctrlState == 3 ||
                          ctrlState == 14 || ctrlState == 15))
        return true;
    if (mResType == 5 || pageClearWindowShown(gui, kPageClearSecondWindow)) return true;
    const s32 set = nSubPanel::episodeSet();
    return (set == 1 && nSubPanel::atPosition(4, 310, 0)) || (set == 2 && nSubPanel::atPosition(4, 600, 0));
}

void uSubPanelPageClearGUI::draw(cDraw& draw) {
    if (isDrawSkipped()) return;
    uSubPanelBaseGUI::draw(draw);
}

// ---- Record ----

void uSubPanelPageClearGUI::storeState(u8* record) const {
    nSubPanel::writeWord(record, 0, &mResType);
    nSubPanel::writeWord(record, 4, &mState);
    nSubPanel::writeWord(record, 8, &mAutoPageTime);
    nSubPanel::writeWord(record, 12, &mPageClearHoldTime);
    storeRoutine(record + 16);
}

void uSubPanelPageClearGUI::restoreState(const u8* record) {
    restoreRoutine(record + 16);
    s32 kind = 0;
    s32 state = 0;
    nSubPanel::readWord(record, 0, &kind);
    nSubPanel::readWord(record, 4, &state);
    setResourceType(kind);
    setPanelState(state);
    if (state == 0) {
        setMove(false);
        setDraw(false);
    }
    nSubPanel::readWord(record, 8, &mAutoPageTime);
    nSubPanel::readWord(record, 12, &mPageClearHoldTime);
}
