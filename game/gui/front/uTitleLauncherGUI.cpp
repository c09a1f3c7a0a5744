#include "game/gui/front/uTitleLauncherGUI.h"

#include <cstdio>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sLauncher.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/object/cGUIObjRoot.h"

KX_DEFINE_CLASS(uTitleLauncherGUI, uAppGUI, 0);

namespace {

using namespace nTitleGUI;

constexpr u32 kLogoHiddenObject = 17;
constexpr u32 kDrawPriority = 10;

bool skipTitle() {
    const sLauncher* launcher = sLauncher::getInstance();
    return launcher != nullptr && launcher->mOpenMenuDirectly != 0;
}

}  // namespace

uTitleLauncherGUI::uTitleLauncherGUI() : uAppGUI(LAYOUT) {}

void uTitleLauncherGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    list.add(KxProperty::field(this, "mCursor", KX_PROP_TYPE_S32, &mCursor));
    list.add(KxProperty::field(this, "mSaveState", KX_PROP_TYPE_S32, &mSaveState));
}

void uTitleLauncherGUI::init() {
    uAppGUI::init();
    refreshSaveState();
    mMessages.load(MESSAGES);
    for (s32 i = 0; i < PANEL_NUM; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "i_menu_panel%d", i);
        mPanels[i].mpInstance = findInstance(name);
        setSequence(*this, mPanels[i].mpInstance, SEQ_HIDDEN);
        mPanels[i].mpLabel = findChild(mPanels[i].mpInstance, "m_menu");
        showText(mPanels[i].mpLabel, mMessages.text(i));
    }
    mpLogo = findInstance("i_titlelogo");
    const cGUIInstAnimation* logo = kxCast<cGUIInstAnimation>(mpLogo);
    cGUIObjRoot* logoRoot = logo != nullptr ? logo->getRootObject() : nullptr;
    mpLogoHidden = logoRoot != nullptr ? logoRoot->findById(kLogoHiddenObject) : nullptr;
    if (mpLogoHidden != nullptr) mpLogoHidden->setVisible(false);
    mpText = findInstance("i_text");
    setSequence(*this, mpText, SEQ_HIDDEN);
    mpTextObject = findChild(mpText, "m_text");
    prepareTexts();
    showText(mpTextObject, getHelp(0));
    const sLauncher* launcher = sLauncher::getInstance();
    // The remembered cursor comes from the system file: beyond the panels it
    // starts on the first.
    mCursor = launcher != nullptr && launcher->mLastMenuItem < PANEL_NUM ? launcher->mLastMenuItem : 0;
    playSequence(*this, getPanel(mCursor), SEQ_CURSOR);
    setSequence(*this, mpText, SEQ_ENTRANCE);
    setShown(false);
    setPlay(false);
    setPriority(kDrawPriority);
    mRno = 1;
}

void uTitleLauncherGUI::move() {
    uAppGUI::move();
    if (mpLogoHidden != nullptr && mpLogoHidden->getVisible()) mpLogoHidden->setVisible(false);
}

void uTitleLauncherGUI::refreshSaveState() {
    const sAppSaveData* save = sAppSaveData::getInstance();
    mSaveState = SAVE_STATE_NONE;
    for (u32 slot = 0; save != nullptr && slot < sAppSaveData::SLOT_NUM; ++slot) {
        if (!save->isSlotUsed(slot)) continue;
        if (slot < sAppSaveData::SLOT_NUM - 1) {
            mSaveState = SAVE_STATE_GAME;
        } else if (mSaveState == SAVE_STATE_NONE) {
            mSaveState = SAVE_STATE_AUTO_ONLY;
        }
    }
}

// With a saved game panel i shows message i; without one the three panels
// show the new-game, extras and options messages.
void uTitleLauncherGUI::prepareTexts() {
    for (s32 i = 0; i < PANEL_NUM; ++i) {
        s32 label = i;
        if (mSaveState == SAVE_STATE_NONE) label = i == 0 ? 1 : i <= 2 ? i + 2 : -1;
        mPanels[i].mLabel = label;
        mPanels[i].mHelp = label >= 0 ? label + DESCRIPTION_OFFSET : -1;
    }
}

const char* uTitleLauncherGUI::getLabel(s32 index) const {
    return index >= 0 && index < PANEL_NUM ? mMessages.text(mPanels[index].mLabel) : "";
}

const char* uTitleLauncherGUI::getHelp(s32 index) const {
    return index >= 0 && index < PANEL_NUM ? mMessages.text(mPanels[index].mHelp) : "";
}

void uTitleLauncherGUI::showLabels() {
    for (s32 i = 0; i < PANEL_NUM; ++i) showText(mPanels[i].mpLabel, getLabel(i));
}

void uTitleLauncherGUI::showHelp() { showText(mpTextObject, getHelp(mCursor)); }

void uTitleLauncherGUI::hideSparePanels() {
    if (mSaveState != SAVE_STATE_NONE) return;
    for (s32 i = 3; i < PANEL_NUM; ++i) {
        playSequence(*this, mPanels[i].mpInstance, SEQ_HIDDEN);
        if (mPanels[i].mpInstance != nullptr) mPanels[i].mpInstance->setMouseReaction(false);
    }
}

bool uTitleLauncherGUI::isBusy() {
    const s32 flow = currentFlowId(*this);
    return flow == s32(FLOW_INTRO) || flow == 5;
}

void uTitleLauncherGUI::open(bool withIntro) {
    if (const nGUI::FlowRecord* flow = findFlow(withIntro ? FLOW_INTRO : FLOW_MENU)) {
        setPlay(true);
        gotoFlow(flow, true);
    }
    setShown(true);
    if (mpText != nullptr) mpText->setVisible(false);
    if (!skipTitle()) {
        for (Panel& panel : mPanels) setSequence(*this, panel.mpInstance, SEQ_HIDDEN);
        setSequence(*this, mpText, SEQ_LEAVE);
        return;
    }
    startSequence(FLOW_MENU);
    // An empty label leaves the panel's text as it was.
    for (s32 i = 0; i < PANEL_NUM; ++i)
        if (getLabel(i)[0] != '\0') showText(mPanels[i].mpLabel, getLabel(i));
    for (s32 i = 0; i < PANEL_NUM; ++i) {
        playSequence(*this, mPanels[i].mpInstance, i == mCursor ? SEQ_CURSOR : SEQ_NORMAL);
        if (mPanels[i].mpInstance != nullptr) mPanels[i].mpInstance->setMouseReaction(true);
    }
    hideSparePanels();
    showHelp();
}

void uTitleLauncherGUI::showMenu() {
    if (skipTitle()) {
        for (Panel& panel : mPanels) setSequence(*this, panel.mpInstance, SEQ_HIDDEN);
        setSequence(*this, mpText, SEQ_LEAVE);
    }
    startSequence(FLOW_MENU);
    setShown(true);
    for (Panel& panel : mPanels) setSequence(*this, panel.mpInstance, SEQ_ENTRANCE);
    hideSparePanels();
    showLabels();
    setSequence(*this, mpLogo, LOGO_ASIDE);
}

bool uTitleLauncherGUI::isLogoFinished() { return isFinished(mpLogo); }

void uTitleLauncherGUI::focus() {
    playSequence(*this, getPanel(mCursor), SEQ_CURSOR);
    setSequence(*this, mpText, SEQ_ENTRANCE);
}

bool uTitleLauncherGUI::selectNext() {
    if (mCursor < 0 || mCursor > lastPanel()) return false;
    playSequence(*this, getPanel(mCursor), SEQ_NORMAL);
    mCursor = mCursor == lastPanel() ? 0 : mCursor + 1;
    showHelp();
    return true;
}

bool uTitleLauncherGUI::selectPrev() {
    if (mCursor < 0) return false;
    playSequence(*this, getPanel(mCursor), SEQ_NORMAL);
    mCursor = mCursor == 0 ? lastPanel() : mCursor - 1;
    showHelp();
    return true;
}

bool uTitleLauncherGUI::isPanelShown(s32 index) {
    cGUIInstance* panel = getPanel(index);
    return panel != nullptr && sequenceOf(panel) != SEQ_HIDDEN;
}

bool uTitleLauncherGUI::isPointerOn(cGUIInstance* instance) { return isPointerOnHit(*this, instance); }

bool uTitleLauncherGUI::setCursor(s32 index) {
    if (index == mCursor) return true;
    playSequence(*this, getPanel(mCursor), SEQ_NORMAL);
    mCursor = index;
    return false;
}

bool uTitleLauncherGUI::selectAt(s32 index) {
    setCursor(index);
    showHelp();
    return true;
}

void uTitleLauncherGUI::decide() {
    playSequence(*this, getPanel(mCursor), SEQ_DECIDED);
    if (auto* logo = kxCast<cGUIInstAnimation>(mpLogo)) logo->setFrame(0.0f, true);
    setSequence(*this, mpLogo, LOGO_DECIDED);
}

bool uTitleLauncherGUI::arePanelsFinished() {
    for (const Panel& panel : mPanels)
        if (!isFinished(panel.mpInstance)) return false;
    return true;
}

void uTitleLauncherGUI::close() {
    for (Panel& panel : mPanels) setSequence(*this, panel.mpInstance, SEQ_HIDDEN);
    setSequence(*this, mpText, SEQ_LEAVE);
    jumpToNextState();
}

void uTitleLauncherGUI::setLogoSequence(u32 sequence) { setSequence(*this, mpLogo, sequence); }
void uTitleLauncherGUI::setTextSequence(u32 sequence) { setSequence(*this, mpText, sequence); }
void uTitleLauncherGUI::setTextVisible(bool on) {
    if (mpText != nullptr) mpText->setVisible(on);
}
