#include "game/gui/story/uGuilty2DemoGUI.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uGuilty2DemoGUI, uDemoGUI, 0);

void uGuilty2DemoGUI::start() {
    mPlaying = true;
    mBusyLeft = mBusyFrames;
    ++mStarts;
}

void uGuilty2DemoGUI::move() {
    uDemoGUI::move();
    if (mBusyLeft > 0) --mBusyLeft;
}
