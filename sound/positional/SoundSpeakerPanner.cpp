#include "sound/positional/SoundSpeakerPanner.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sound/speaker/SoundSpeakerData.h"

namespace {

constexpr f32 kPannerPi = 3.14159265f;
constexpr f32 kDefaultAngles[7] = {0.5235988f, -0.5235988f, 0.0f, 1.9198623f, -1.9198623f, 2.6179938f, -2.6179938f};
constexpr f32 kNormaliseEpsilon = 1.1920929e-7f;

// The 3 x 3 minor of m without row r and column c.
f32 minor(const KxMatrix44& m, u32 r, u32 c) {
    f32 v[9];
    u32 k = 0;
    for (u32 i = 0; i < 4; ++i) {
        if (i == r) continue;
        for (u32 j = 0; j < 4; ++j) {
            if (j != c) v[k++] = m.m[i][j];
        }
    }
    return v[0] * (v[4] * v[8] - v[5] * v[7]) - v[1] * (v[3] * v[8] - v[5] * v[6]) + v[2] * (v[3] * v[7] - v[4] * v[6]);
}

// The output a speaker feeds for a layout of 4, 6 or 8 outputs.
u32 outputOf(u32 speaker, u32 outputs) {
    using P = sSound::SpeakerPanner;
    switch (speaker) {
    case P::FRONT_LEFT: return 0;
    case P::FRONT_RIGHT: return 1;
    case P::CENTER: return 2;
    case P::SURROUND_LEFT: return outputs == 4 ? 2 : 4;
    case P::SURROUND_RIGHT: return outputs == 4 ? 3 : 5;
    case P::BACK_LEFT: return 6;
    default: return 7;
    }
}

} // namespace

KxMatrix44 kxSoundInverse(const KxMatrix44& m) {
    f32 det = 0.0f;
    for (u32 j = 0; j < 4; ++j) det += ((j & 1) != 0 ? -1.0f : 1.0f) * m.m[0][j] * minor(m, 0, j);
    if (det == 0.0f) return KxMatrix44::identity();
    KxMatrix44 inverse;
    for (u32 i = 0; i < 4; ++i) {
        for (u32 j = 0; j < 4; ++j) inverse.m[j][i] = (((i + j) & 1) != 0 ? -1.0f : 1.0f) * minor(m, i, j) / det;
    }
    return inverse;
}

f32 kxSoundSafeLevel(f32 value) {
    if (value == 0.0f) return value;
    if (!std::isfinite(value)) return 0.0f;
    return std::min(value, 2.0f);
}

sSound::SpeakerPanner::SpeakerPanner() {
    for (u32 i = 0; i < LISTENERS; ++i) mListener[i] = mInverse[i] = KxMatrix44::identity();
    std::copy(std::begin(kDefaultAngles), std::end(kDefaultAngles), mAngle);
    rebuildVectors();
}

void sSound::SpeakerPanner::rebuildVectors() {
    for (u32 i = 0; i < SPEAKERS; ++i) {
        mSpeaker[i] = KxVector4{std::sin(mAngle[i]) * mDistance, 0.0f, std::cos(mAngle[i]) * mDistance, 0.0f};
    }
}

void sSound::SpeakerPanner::setAngle(Speaker speaker, f32 radians) {
    if (speaker >= SPEAKERS) return;
    mLock.enter();
    if (mAngle[speaker] != radians) {
        mAngle[speaker] = radians;
        rebuildVectors();
    }
    mLock.leave();
}

void sSound::SpeakerPanner::setListener(u32 n, const KxMatrix44& matrix) {
    if (n >= LISTENERS) return;
    mLock.enter();
    if (std::memcmp(&mListener[n], &matrix, sizeof(matrix)) != 0) {
        mListener[n] = matrix;
        mInverse[n] = kxSoundInverse(matrix);
    }
    mLock.leave();
}

bool sSound::SpeakerPanner::panPosition(u32 n, const KxVector3& p, u32 outputs, f32* angle, f32* gains,
                                        f32 offsetAngle) {
    if (gains == nullptr || n >= LISTENERS) return false;
    mLock.enter();
    panLocal(kxSoundTransformPoint(p, mInverse[n]), outputs, angle, gains, offsetAngle);
    mLock.leave();
    return true;
}

bool sSound::SpeakerPanner::panRelative(u32 n, const KxVector3& p, u32 outputs, f32* angle, f32* gains,
                                        f32 offsetAngle) {
    if (gains == nullptr || n >= LISTENERS) return false;
    mLock.enter();
    const f32(&at)[4] = mListener[n].m[3];
    panLocal(KxVector3{p.x - at[0], p.y - at[1], p.z - at[2], 0.0f}, outputs, angle, gains, offsetAngle);
    mLock.leave();
    return true;
}

bool sSound::SpeakerPanner::panAngle(u32 outputs, f32 angle, f32* gains) {
    if (gains == nullptr) return false;
    mLock.enter();
    panLocal(KxVector3{std::sin(angle) * DISTANCE, 0.0f, std::cos(angle) * DISTANCE, 0.0f}, outputs, nullptr, gains,
             0.0f);
    mLock.leave();
    return true;
}

void sSound::SpeakerPanner::panLocal(KxVector3 v, u32 outputs, f32* angle, f32* gains, f32 a) const {
    std::fill(gains, gains + std::min(outputs, 8u), 0.0f);
    if (v.x == 0.0f && v.z == 0.0f) v = KxVector3{0.0f, 0.0f, DISTANCE, 0.0f}; // at the listener: straight ahead
    if (a != 0.0f) {
        const f32 c = std::cos(a), s = std::sin(a);
        v = KxVector3{v.x * c + v.z * s, v.y, v.z * c - v.x * s, 0.0f};
    }
    const f32 theta = std::atan2(v.x, v.z);
    if (angle != nullptr) *angle = theta;
    const f32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length >= kNormaliseEpsilon) v = KxVector3{v.x / length, v.y / length, v.z / length, 0.0f};
    switch (outputs) {
    case 2: pan2(v, theta, gains); break;
    case 4:
    case 6:
    case 8: pan68(v, theta, outputs, gains); break;
    default: break;
    }
}

void sSound::SpeakerPanner::panPair(const KxVector3& u, u32 first, u32 second, u32 firstOut, u32 secondOut,
                                    f32* gains) const {
    const KxVector4& s1 = mSpeaker[first];
    const KxVector4& s2 = mSpeaker[second];
    const f32 det = s1.x * s2.z - s1.z * s2.x;
    if (det == 0.0f) return;
    f32 g1 = (u.x * s2.z - u.z * s2.x) / det;
    f32 g2 = (u.z * s1.x - u.x * s1.z) / det;
    const f32 norm = std::sqrt(g1 * g1 + g2 * g2);
    if (norm == 0.0f) return;
    g1 /= norm, g2 /= norm;
    gains[firstOut] = g1 * g1;
    gains[secondOut] = g2 * g2;
}

void sSound::SpeakerPanner::pan2(KxVector3 u, f32 theta, f32* gains) const {
    if (std::fabs(theta) > kPannerPi / 2) { // behind: mirrored to the front
        theta = (theta > 0.0f ? kPannerPi : -kPannerPi) - theta;
        u.z = -u.z;
    }
    if (theta > mAngle[FRONT_LEFT]) {
        gains[0] = 1.0f;
    } else if (theta < mAngle[FRONT_RIGHT]) {
        gains[1] = 1.0f;
    } else {
        panPair(u, FRONT_LEFT, FRONT_RIGHT, 0, 1, gains);
    }
}

void sSound::SpeakerPanner::pan68(const KxVector3& u, f32 theta, u32 outputs, f32* gains) const {
    const f32 fl = mAngle[FRONT_LEFT], fr = mAngle[FRONT_RIGHT];
    const f32 sl = mAngle[SURROUND_LEFT], sr = mAngle[SURROUND_RIGHT];
    u32 a, b;
    if (theta > fr && theta < fl) {
        if (outputs == 4) a = FRONT_LEFT, b = FRONT_RIGHT;
        else if (theta >= 0.0f) a = FRONT_LEFT, b = CENTER;
        else a = CENTER, b = FRONT_RIGHT;
    } else if (theta >= fl && theta < sl) {
        a = SURROUND_LEFT, b = FRONT_LEFT;
    } else if (theta <= fr && theta > sr) {
        a = FRONT_RIGHT, b = SURROUND_RIGHT;
    } else if (outputs != 8) {
        a = SURROUND_RIGHT, b = SURROUND_LEFT;
    } else if (theta >= sl && theta < mAngle[BACK_LEFT]) {
        a = BACK_LEFT, b = SURROUND_LEFT;
    } else if (theta <= sr && theta > mAngle[BACK_RIGHT]) {
        a = SURROUND_RIGHT, b = BACK_RIGHT;
    } else {
        a = BACK_RIGHT, b = BACK_LEFT;
    }
    panPair(u, a, b, outputOf(a, outputs), outputOf(b, outputs), gains);
}
