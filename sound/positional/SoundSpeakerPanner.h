#pragma once
// sSound::SpeakerPanner: turns a direction heard by one of the four listeners
// into power gains for 2, 4, 6 or 8 outputs by two-dimensional vector base
// amplitude panning between the two speakers around the direction. Angles are
// measured from the listener's +z toward +x: positive angles are on the left.
#include "core/math/KxMatrix44.h"
#include "platform/os/CriticalSection.h"
#include "sound/system/sSound.h"

// The inverse of `m` by cofactors; the identity when it cannot be inverted.
KxMatrix44 kxSoundInverse(const KxMatrix44& m);
// A mix level made safe for the audio layer: not finite becomes 0, above 2 becomes 2.
f32 kxSoundSafeLevel(f32 value);

class sSound::SpeakerPanner {
public:
    // Speakers in the order of their vectors and angles.
    enum Speaker : u32 { FRONT_LEFT, FRONT_RIGHT, CENTER, SURROUND_LEFT, SURROUND_RIGHT, BACK_LEFT, BACK_RIGHT, SPEAKERS };
    static constexpr f32 DISTANCE = 100.0f;

    SpeakerPanner();

    // Stores listener n's matrix and its inverse when it differs from the stored one.
    void setListener(u32 n, const KxMatrix44& matrix);
    // Gains for a world point heard by listener n; false when `gains` is null or n > 3.
    bool panPosition(u32 n, const KxVector3& point, u32 outputs, f32* angle, f32* gains, f32 offsetAngle);
    // Gains for a point in world axes relative to listener n's position.
    bool panRelative(u32 n, const KxVector3& point, u32 outputs, f32* angle, f32* gains, f32 offsetAngle);
    // Gains for the direction at `angle`.
    bool panAngle(u32 outputs, f32 angle, f32* gains);

    void setAngle(Speaker speaker, f32 radians);
    void setFrontLeftAngle(f32 radians) { setAngle(FRONT_LEFT, radians); }
    void setFrontRightAngle(f32 radians) { setAngle(FRONT_RIGHT, radians); }
    void setSurroundLeftAngle(f32 radians) { setAngle(SURROUND_LEFT, radians); }
    void setSurroundRightAngle(f32 radians) { setAngle(SURROUND_RIGHT, radians); }
    void setBackLeftAngle(f32 radians) { setAngle(BACK_LEFT, radians); }
    void setBackRightAngle(f32 radians) { setAngle(BACK_RIGHT, radians); }
    f32 getAngle(Speaker speaker) const { return mAngle[speaker]; }
    const KxMatrix44& getListener(u32 n) const { return mListener[n]; }
    const KxMatrix44& getInverse(u32 n) const { return mInverse[n]; }

private:
    // Pans a vector in the listener's frame; the lock is held.
    void panLocal(KxVector3 v, u32 outputs, f32* angle, f32* gains, f32 offsetAngle) const;
    void panPair(const KxVector3& u, u32 first, u32 second, u32 firstOut, u32 secondOut, f32* gains) const;
    void pan2(KxVector3 u, f32 theta, f32* gains) const;
    void pan68(const KxVector3& u, f32 theta, u32 outputs, f32* gains) const;
    void rebuildVectors();

    KxMatrix44 mListener[LISTENERS];
    KxMatrix44 mInverse[LISTENERS];
    KxVector4 mSpeaker[SPEAKERS];
    nOs::CriticalSection mLock;
    f32 mDistance = DISTANCE;
    f32 mAngle[SPEAKERS];
};
