#include "game/setqk/unit/uAppTVNoiseFilter.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uAppTVNoiseFilter, uTVNoiseFilter, 0);

uAppTVNoiseFilter::uAppTVNoiseFilter() {
    mEnableBlankScan = true;
    mNoisePower = 0.129f;
    mNoisePowerCroma = 0.02f;
    mScaleCrCb = 0.441f;
    mBlankSpeed = 47.776f;
    mBlankAlpha = 20;
    mBlankSize = 36.0f;
    // Viewport 2 shares the scene's main and post targets with viewport 0,
    // whose branch comes last and copies the main target over the post
    // target: the noise is laid into the main target, after the scene's
    // own draws of that stage, so that the copy carries it to the screen.
    mPass = MAIN_TARGET_PASS;
    mPriority = MAIN_TARGET_PRIORITY;
}
