#include "game/gui/framework/uInterMissionGUI.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uInterMissionGUI, uAppGUI, 0);

void uInterMissionGUI::showText(s32 text) {
    mText = text;
    mHidden = false;
    mAnimationLeft = mAnimationFrames;
}

void uInterMissionGUI::hide() {
    mHidden = true;
    mAnimationLeft = mAnimationFrames;
}

void uInterMissionGUI::move() {
    uAppGUI::move();
    if (mAnimationLeft > 0) --mAnimationLeft;
}
