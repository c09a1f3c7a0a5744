#pragma once
// What the alpha and colour fades of both episode sets' characters share:
// the value a fade gives at its frame, the colour fade's blend toward
// white, and their timing and colour properties. Each set's fade classes
// keep their own stepping and owners.
#include "core/math/KxVector.h"
#include "core/property/KxPropertyList.h"

namespace nCharacterFade {

// The value of a fade in (0 to 1) or out (1 to 0) at `frame` of `frameMax`
// frames: its start value through a delay, its end value without frames.
f32 fadeValue(bool fadeIn, f32 frame, f32 frameMax, f32 delay);
// `colour` at 0, white at 1, alpha 1.
KxVector4 towardWhite(const KxVector4& colour, f32 value);

// The frame, length, speed and delay of a fade.
template <class T>
void addTimingProperties(KxPropertyList& list, T* fade) {
    list.add(KxProperty::field(fade, "mFrame", KX_PROP_TYPE_F32, &fade->mFrame));
    list.add(KxProperty::field(fade, "mFrameMax", KX_PROP_TYPE_F32, &fade->mFrameMax));
    list.add(KxProperty::field(fade, "mSpeed", KX_PROP_TYPE_F32, &fade->mSpeed));
    list.add(KxProperty::field(fade, "mDelay", KX_PROP_TYPE_F32, &fade->mDelay));
}

// The colour fade's channels, then its timing.
template <class T>
void addColourProperties(KxPropertyList& list, T* fade) {
    list.add(KxProperty::field(fade, "mColor.r", KX_PROP_TYPE_F32, &fade->mColor.x));
    list.add(KxProperty::field(fade, "mColor.g", KX_PROP_TYPE_F32, &fade->mColor.y));
    list.add(KxProperty::field(fade, "mColor.b", KX_PROP_TYPE_F32, &fade->mColor.z));
    list.add(KxProperty::field(fade, "mColor.a", KX_PROP_TYPE_F32, &fade->mColor.w));
    addTimingProperties(list, fade);
}

}  // namespace nCharacterFade
