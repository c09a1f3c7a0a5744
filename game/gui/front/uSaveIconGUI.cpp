#include "game/gui/front/uSaveIconGUI.h"

#include "app/main/sMain.h"
#include "core/object/KxDefineClass.h"
#include "game/gui/framework/GameGUILayouts.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"

KX_DEFINE_CLASS(uSaveIconGUI, uAppGUI, 0);

namespace {

f32 saveIconFrameSeconds() {
    const sMain* main = sMain::getInstance();
    return main != nullptr && main->mFps > 0.0f ? main->mDeltaTime / main->mFps : 1.0f / 30.0f;
}

cGUIInstance* saveIconInstanceOf(cGUIInstance* instance, const KxDTI& kind) {
    return instance != nullptr && instance->isKindOf(&kind) ? instance : nullptr;
}

}  // namespace

// Over everything, unless the layout orders its own priorities; hidden from
// the start, so a mark not yet set up is not drawn.
uSaveIconGUI::uSaveIconGUI() : uAppGUI(nGameGUILayout::SAVE_ICON) {
    setPriority(getManual3DPriority() ? ~0u : PRIORITY_MAX);
    setShown(false);
}

void uSaveIconGUI::init() {
    reload(false);
    setDrawView(DRAW_VIEW);
    mpNull = saveIconInstanceOf(findInstance("Null"), cGUIInstNull::DTI);
    mpIcon = saveIconInstanceOf(findInstance("i_save"), cGUIInstAnimation::DTI);
    setShown(false);
    setRoutine(HIDDEN);
    mElapsed = 0.0f;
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
    mElapsed += saveIconFrameSeconds();
}

void uSaveIconGUI::show() {
    if (getRoutine() != HIDDEN) return;
    if (findFlow(FLOW_MARK) != nullptr) startSequence(FLOW_MARK);
    setShown(true);
    setRoutine(SHOWN);
}

void uSaveIconGUI::hideAfter(f32 seconds) {
    mMinTime = seconds;
    mElapsed = 0.0f;
    setRoutine(HIDING);
}
