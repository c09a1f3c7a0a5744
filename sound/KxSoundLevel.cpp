#include "sound/KxSoundLevel.h"

#include <cmath>

const f32 kxSoundFullLevelDb = kxLevelToDecibels(1.0f);

f32 kxLevelToDecibels(f32 level) {
    if (level == 0.0f) {
        return KX_SOUND_SILENCE_DB;
    }
    return 20.0f * std::log10(level);
}

f32 kxDecibelsToLevel(f32 db) { return db <= KX_SOUND_SILENCE_DB ? 0.0f : std::pow(10.0f, db / 20.0f); }
