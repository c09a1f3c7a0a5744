#pragma once
// The compiled speaker records of request files: a set of up to six virtual
// speakers, each with a position, orientation angles and a directional dB
// curve, evaluated per listener and source channel by the positional mix.
#include "core/math/KxMatrix44.h"
#include "sound/curve/SoundCurveData.h"

// A point transformed by a row-vector matrix (translation in row 3).
KxVector3 kxSoundTransformPoint(const KxVector3& p, const KxMatrix44& m);

struct cSoundSpeakerData {
    f32 mPosition[3];
    f32 mAngle[3]; // about X, Y and Z, radians
    union {
        u64 mCurveRef; // as stored: an index, -1 none
        const cSoundDirectionalCurveData* mpCurve;
    };
};
static_assert(sizeof(cSoundSpeakerData) == 32);

struct cSoundSpeakerSetData {
    // Coordinate modes.
    static constexpr u32 FIXED_TO_LISTENER = 0;
    static constexpr u32 FIXED_IN_WORLD = 1;
    static constexpr u32 ATTACHED_TO_EMITTER = 2;
    static constexpr u32 AROUND_EMITTER = 3;

    u32 mCoordinate;
    u32 mSpeakerNum;
    union {
        u64 mSpeakersRef; // as stored: the first speaker's index, -1 none
        const cSoundSpeakerData* mpSpeakers;
    };

    // Position (x, y, z) and gain of speaker i; (0, 0, 0, 1) for a null set or
    // an index beyond it. `listener` maps world to listener space.
    static KxVector4 evaluateSpeaker(const cSoundSpeakerSetData* set, u32 i, const KxMatrix44& listener,
                                     const KxMatrix44& emitter, const KxVector3& listenerPosition);
};
static_assert(sizeof(cSoundSpeakerSetData) == 16);
