#include "game/gui/front/uGameIconGUIs.h"

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/GameGUILayouts.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "app/main/sMain.h"

KX_DEFINE_CLASS(uBackBtnGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uSaveIconGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uTutorialButtonIconGUI, uAppGUI, 0);

uBackBtnGUI::uBackBtnGUI() : uAppGUI(nGameGUILayout::BACK_BUTTON) {}
// Hidden from the start: a mark not yet set up is not drawn.
uSaveIconGUI::uSaveIconGUI() : uAppGUI(nGameGUILayout::SAVE_ICON) {
    setPriority(PRIORITY_MAX);
    setShown(false);
}
uTutorialButtonIconGUI::uTutorialButtonIconGUI() : uAppGUI(nGameGUILayout::TUTORIAL_ICON) {}

void uSaveIconGUI::init() {
    uAppGUI::init();
    mpNull = findInstance("Null");
    cGUIInstance* icon = findInstance("i_save");
    mpIcon = icon != nullptr && icon->isKindOf(&cGUIInstAnimation::DTI) ? icon : nullptr;
    setShown(false);
    mElapsed = 0.0f;
    mMinTime = 0.0f;
    setRoutine(HIDDEN);
}

void uSaveIconGUI::move() {
    uAppGUI::move();
    if (getRoutine() != HIDING) return;
    if (mElapsed >= mMinTime) {
        setShown(false);
        setRoutine(HIDDEN);
        mElapsed = 0.0f;
        mMinTime = 0.0f;
        return;
    }
    const sMain* main = sMain::getInstance();
    mElapsed += main != nullptr && main->mFps > 0.0f ? main->mDeltaTime / main->mFps : 1.0f / 30.0f;
}

void uSaveIconGUI::show() {
    if (getRoutine() != HIDDEN) return;
    if (findFlow(FLOW_MARK) != nullptr) {
        setPlay(true);
        startSequence(FLOW_MARK);
    }
    setShown(true);
    setRoutine(SHOWN);
}

void uSaveIconGUI::hideAfter(f32 seconds) {
    mMinTime = seconds;
    mElapsed = 0.0f;
    setRoutine(HIDING);
}
