#include "game/gui/story/uGuilty2DemoGUI.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uGuilty2DemoGUI, uAppGUI, 0);

void uGuilty2DemoGUI::start() {
    mPlaying = true;
    mBusyLeft = mBusyFrames;
    ++mStarts;
}

void uGuilty2DemoGUI::move() {
    uAppGUI::move();
    if (mBusyLeft > 0) --mBusyLeft;
}
