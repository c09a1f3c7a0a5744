#include "platform/audio/Reverb.h"

#include <FAPO.h>
#include <FAudioFX.h>

namespace nAudio {

void* createReverb() {
    FAPO* reverb = nullptr;
    if (FAudioCreateReverb(&reverb, 0) != 0) return nullptr;
    return reverb;
}

void releaseEffect(void* effect) {
    if (effect != nullptr) static_cast<FAPO*>(effect)->Release(effect);
}

bool applyI3DL2(void* reverb, const I3DL2& p) {
    if (reverb == nullptr) return false;
    FAudioFXReverbI3DL2Parameters i3dl2{p.wetDryMix, p.room,         p.roomHF,           p.roomRolloffFactor,
                                        p.decayTime, p.decayHFRatio, p.reflections,      p.reflectionsDelay,
                                        p.reverb,    p.reverbDelay,  p.diffusion,        p.density,
                                        p.hfReference};
    FAudioFXReverbParameters native{};
    ReverbConvertI3DL2ToNative(&i3dl2, &native);
    static_cast<FAPO*>(reverb)->SetParameters(reverb, &native, sizeof(native));
    return true;
}

} // namespace nAudio
