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
}
