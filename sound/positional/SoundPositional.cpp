// The positional side of the voices: the per-frame update of positions,
// listener distances and the Doppler shift, the listener setters and the
// output computation with its mono, stereo, six-channel and speaker-set mixers.
#include <algorithm>
#include <cmath>

#include "app/main/sMain.h"
#include "app/unit/uCoord.h"
#include "sound/curve/rSoundCurveSet.h"
#include "sound/curve/rSoundDirectionalSet.h"
#include "sound/native/NativeSystem.h"
#include "sound/positional/SoundSpeakerPanner.h"
#include "sound/speaker/SoundSpeakerData.h"
#include "sound/system/SoundVoice.h"

namespace {

using Voice = sSound::Voice;

constexpr f32 kPositionalPi = 3.14159265f;
constexpr f32 kCentsPerLn = 1731.234f; // 1200 / ln 2
constexpr f32 kDegrees = 0.017453292f;
constexpr u32 LFE = 3;
// Flat gains of the inner-radius blend, by output count (each sums to 1).
constexpr f32 kFlat2[8] = {0.5f, 0.5f};
constexpr f32 kFlat6[8] = {1.0f / 6, 1.0f / 6, 1.0f / 6, 0.0f, 0.25f, 0.25f};
constexpr f32 kFlat8[8] = {1.0f / 9, 1.0f / 9, 1.0f / 9, 0.0f, 1.0f / 6, 1.0f / 6, 1.0f / 6, 1.0f / 6};

KxVector3 toVector(const f32* p) { return KxVector3{p[0], p[1], p[2], 0.0f}; }

KxVector3 listenerPosition(const sSound& s, u32 n) { return toVector(s.mListeningMatrix[n].m[3]); }

f32 distance(const KxVector3& a, const KxVector3& b) { return (a - b).length(); }

template <class Act> void forEachListener(u32 mask, Act&& act) {
    for (u32 j = 0; j < sSound::LISTENERS; ++j) {
        if ((mask >> j & 1) != 0) act(j);
    }
}

u32 listenerCount(u32 mask) {
    u32 count = 0;
    forEachListener(mask, [&](u32) { ++count; });
    return count;
}

// The rotation of quaternion (x, y, z, w) with `position` as translation.
KxMatrix44 orientationMatrix(const f32* q, const f32* position) {
    const f32 x = q[0], y = q[1], z = q[2], w = q[3];
    KxMatrix44 m = KxMatrix44::identity();
    m.m[0][0] = 1 - 2 * (y * y + z * z), m.m[0][1] = 2 * (x * y + z * w), m.m[0][2] = 2 * (x * z - y * w);
    m.m[1][0] = 2 * (x * y - z * w), m.m[1][1] = 1 - 2 * (x * x + z * z), m.m[1][2] = 2 * (y * z + x * w);
    m.m[2][0] = 2 * (x * z + y * w), m.m[2][1] = 2 * (y * z - x * w), m.m[2][2] = 1 - 2 * (x * x + y * y);
    m.m[3][0] = position[0], m.m[3][1] = position[1], m.m[3][2] = position[2];
    return m;
}

// The followed object's joint matrix, or null.
const KxMatrix44* followedMatrix(const Voice& v) {
    if (v.mpFollowed == nullptr || !v.mpFollowed->isKindOf(&uCoord::DTI)) return nullptr;
    return static_cast<uCoord*>(v.mpFollowed)->getWorldMatrix(v.mJoint);
}

// The game frames per second divided by the frame delta.
f32 frameRate() {
    const sMain* main = sMain::getInstance();
    if (main == nullptr || main->mDeltaTime <= 0.0f) return 30.0f;
    return main->mFps / main->mDeltaTime;
}

// The direction of a pan code (64 ahead, 0 left, 128 right, 192 behind)
// turned by the pan offset, within -pi..pi.
f32 panCodeAngle(s32 pan, s8 offset) {
    const s8 moved = static_cast<s8>(static_cast<u8>((pan - 64) & 0xFF));
    f32 a = -static_cast<f32>(moved) * kPositionalPi / 128.0f - static_cast<f32>(offset) * kPositionalPi / 128.0f;
    if (a > kPositionalPi) a -= 2 * kPositionalPi;
    if (a < -kPositionalPi) a += 2 * kPositionalPi;
    return a;
}

// What every mixer reads.
struct Mix {
    sSound& s;
    Voice& v;
    u32 mask;
    u32 outputs;
    f32 dry, reverb, lfe;
    const rSoundCurveSet* curves;
    const rSoundDirectionalSet* directional;

    f32 curve(s32 number, f32 (rSoundCurveSet::*evaluate)(u32, f32) const, f32 d) const {
        if (number < 0 || curves == nullptr) return 1.0f;
        return (curves->*evaluate)(static_cast<u32>(number), d);
    }
    f32 volumeAt(f32 d) const { return curve(v.mVolumeCurve, &rSoundCurveSet::evaluateVolume, d); }
    f32 reverbAt(f32 d) const { return curve(v.mReverbCurve, &rSoundCurveSet::evaluateReverb, d); }
    f32 lfeAt(f32 d) const { return curve(v.mLfeCurve, &rSoundCurveSet::evaluateLfe, d); }
    f32 directionAt(f32 angle) const {
        if (v.mDirectionalCurve < 0 || directional == nullptr) return 1.0f;
        return directional->evaluate(static_cast<u32>(v.mDirectionalCurve), std::fabs(angle) / kPositionalPi);
    }
    f32 panOffsetAngle() const { return static_cast<f32>(v.mPanOffset) * -kPositionalPi / 128.0f; }

    // Inner-radius blend toward the flat gains, then the centre split and,
    // with constant-power panning, the square roots of the power gains.
    void shape(f32* gains, f32 d) const {
        const f32* flat = outputs == 2 ? kFlat2 : outputs == 6 ? kFlat6 : outputs == 8 ? kFlat8 : nullptr;
        if (v.mInnerRadius != 0.0f && d < v.mInnerRadius && flat != nullptr) {
            const f32 t = d / v.mInnerRadius;
            for (u32 o = 0; o < outputs; ++o) gains[o] = (1.0f - t) * flat[o] + t * gains[o];
        }
        if (outputs == 6 || outputs == 8) splitCentre(gains);
        if (s.mIsPanDepthMinus3dB) {
            for (u32 o = 0; o < outputs; ++o) gains[o] = std::sqrt(gains[o]);
        }
    }
    void splitCentre(f32* gains) const {
        const f32 c = gains[2];
        const f32 k = c * static_cast<f32>(std::min(v.mCenterPercent, 100u)) / 100.0f;
        f32 tl = 0.5f, tr = 0.5f;
        if (s.mIsPanDepthMinus3dB) {
            f32 l = gains[0] + c / 2, r = gains[1] + c / 2;
            if (l + r > 0.0f) {
                const f32 sum = l + r;
                l /= sum, r /= sum;
            }
            auto side = [](f32 x) { return x > 0.25f ? (x - 0.25f) * (x - 0.25f) * 4.0f + 0.25f : std::sqrt(4.0f * x) * 0.25f; };
            if (l >= r) tr = side(r), tl = 1.0f - tr;
            else tl = side(l), tr = 1.0f - tl;
        }
        gains[2] = k;
        gains[0] += (c - k) * tl;
        gains[1] += (c - k) * tr;
    }
    // Several listeners are no louder than the loudest: row `row` (all but
    // the LFE) times the largest listener sum over their total.
    void normalise(u32 row, u32 count, f32 largest, f32 total) const {
        if (count <= 1 || total <= 0.0f) return;
        for (u32 o = 0; o < 8; ++o) {
            if (o != LFE) v.mMatrix[row][o] *= largest / total;
        }
    }
};

void mixMonoPositional(const Mix& m) {
    Voice& v = m.v;
    const KxVector3 position = toVector(v.mPosition);
    f32 largest = 0.0f, total = 0.0f;
    const u32 count = listenerCount(m.mask);
    forEachListener(m.mask, [&](u32 j) {
        f32* gains = v.mPositional.mPanGain[j];
        f32 angle = 0.0f;
        if (v.mPan == -1) {
            m.s.getSpeakerPanner().panPosition(j, position, m.outputs, &angle, gains, m.panOffsetAngle());
        } else {
            angle = panCodeAngle(v.mPan, v.mPanOffset);
            m.s.getSpeakerPanner().panAngle(m.outputs, angle, gains);
        }
        const f32 d = distance(position, listenerPosition(m.s, j));
        m.shape(gains, d);
        const f32 direction = m.directionAt(angle);
        const f32 common = direction * v.mListenerGain[j][0] * v.mChannelGain[0] * v.mDryGain;
        const f32 level = m.volumeAt(d) * m.dry * common;
        f32 sum = 0.0f;
        for (u32 o = 0; o < m.outputs; ++o) {
            if (o == LFE) continue;
            v.mMatrix[0][o] += gains[o] * level;
            sum += gains[o] * level;
        }
        v.mMatrix[0][LFE] += m.lfeAt(d) * m.lfe * common;
        v.mReverbSends[0] =
            std::max(v.mReverbSends[0], m.reverbAt(d) * m.reverb * direction * v.mListenerGain[j][0] * v.mReverbGain);
        largest = std::max(largest, sum), total += sum;
    });
    m.normalise(0, count, largest, total);
}

void mixMonoFixed(const Mix& m) {
    Voice& v = m.v;
    f32* gains = v.mPositional.mPanGain[0];
    // A fixed voice without a pan code sounds straight ahead.
    const f32 angle = panCodeAngle(v.mPan < 0 ? 64 : v.mPan, v.mPanOffset);
    m.s.getSpeakerPanner().panAngle(m.outputs, angle, gains);
    if (m.outputs == 6 || m.outputs == 8) m.splitCentre(gains);
    if (m.s.mIsPanDepthMinus3dB) {
        for (u32 o = 0; o < m.outputs; ++o) gains[o] = std::sqrt(gains[o]);
    }
    const f32 direction = m.directionAt(angle);
    f32 g = 1.0f;
    forEachListener(m.mask, [&](u32 j) { g *= v.mListenerGain[j][0]; });
    v.mReverbSends[0] = direction * m.reverb * g * v.mReverbGain;
    const f32 common = direction * g * v.mChannelGain[0] * v.mDryGain;
    for (u32 o = 0; o < m.outputs; ++o) {
        if (o != LFE) v.mMatrix[0][o] = gains[o] * m.dry * common;
    }
    v.mMatrix[0][LFE] = m.lfe * common;
}

void mixStereo(const Mix& m) {
    Voice& v = m.v;
    if (v.mPositionalMode == 0) {
        v.mMatrix[0][0] = m.dry * v.mDryGain * v.mChannelGain[0];
        v.mMatrix[0][1] = m.dry * v.mDryGain * v.mChannelGain[1];
        if (m.s.mIsStereoLFE) v.mMatrix[0][LFE] = m.lfe * v.mDryGain * v.mChannelGain[3];
        v.mReverbSends[0] = m.reverb * v.mReverbGain;
        return;
    }
    const KxVector3 position = toVector(v.mPosition);
    f32 largest = 0.0f, total = 0.0f;
    forEachListener(m.mask, [&](u32 j) {
        const f32 d = distance(position, listenerPosition(m.s, j));
        const f32 level = m.volumeAt(d) * m.dry * v.mDryGain;
        v.mMatrix[0][0] += level * v.mChannelGain[0];
        v.mMatrix[0][1] += level * v.mChannelGain[1];
        if (m.s.mIsStereoLFE) v.mMatrix[0][LFE] += m.lfeAt(d) * m.lfe * v.mDryGain * v.mChannelGain[3];
        v.mReverbSends[0] = std::max(v.mReverbSends[0], m.reverbAt(d) * m.reverb * v.mReverbGain);
        const f32 sum = level * (v.mChannelGain[0] + v.mChannelGain[1]);
        largest = std::max(largest, sum), total += sum;
    });
    m.normalise(0, listenerCount(m.mask), largest, total);
}

void mixSixChannel(const Mix& m) {
    Voice& v = m.v;
    const bool diffuse = m.outputs == 8 && m.s.mIs51SourceDiffuse;
    const f32 e[4] = {diffuse ? m.s.mSurroundLeftGain : 1.0f, diffuse ? m.s.mSurroundRightGain : 1.0f,
                      diffuse ? m.s.mEnhanceLeftGain : 1.0f, diffuse ? m.s.mEnhanceRightGain : 1.0f};
    const bool positional = v.mPositionalMode != 0;
    const KxVector3 position = toVector(v.mPosition);
    f32 largest = 0.0f, total = 0.0f;
    auto add = [&](f32 d) {
        const f32 r = (positional ? m.volumeAt(d) : 1.0f) * m.dry * v.mDryGain;
        f32 sum = 0.0f;
        for (u32 i = 0; i < 8; ++i) {
            if (i == LFE) continue;
            const f32 value = r * v.mChannelGain[i] * (i >= 4 ? e[i - 4] : 1.0f);
            v.mMatrix[0][i] += value;
            sum += value;
        }
        v.mMatrix[0][LFE] += v.mDryGain * (positional ? m.lfeAt(d) : 1.0f) * m.lfe * v.mChannelGain[3];
        v.mReverbSends[0] = std::max(v.mReverbSends[0], (positional ? m.reverbAt(d) : 1.0f) * m.reverb * v.mReverbGain);
        largest = std::max(largest, sum), total += sum;
    };
    if (!positional) {
        add(0.0f);
        return;
    }
    forEachListener(m.mask, [&](u32 j) { add(distance(position, listenerPosition(m.s, j))); });
    m.normalise(0, listenerCount(m.mask), largest, total);
}

void mixSpeakerSet(const Mix& m) {
    Voice& v = m.v;
    const auto* set = static_cast<const cSoundSpeakerSetData*>(v.mpSpeakerSet);
    const u32 channels = std::min(v.mChannels, 8u);
    const u32 count = listenerCount(m.mask);
    for (u32 i = 0; i < channels; ++i) {
        f32 largest = 0.0f, total = 0.0f;
        forEachListener(m.mask, [&](u32 j) {
            f32* gains = v.mPositional.mChannelPanGain[i][j];
            const KxVector3 at = toVector(v.mPositional.mChannelPosition[j][i]);
            const KxVector3 around = listenerPosition(m.s, j) + at;
            f32 angle = 0.0f;
            sSound::SpeakerPanner& panner = m.s.getSpeakerPanner();
            switch (set->mCoordinate) {
            case cSoundSpeakerSetData::FIXED_IN_WORLD:
            case cSoundSpeakerSetData::ATTACHED_TO_EMITTER:
                panner.panPosition(j, at, m.outputs, &angle, gains, m.panOffsetAngle());
                break;
            case cSoundSpeakerSetData::AROUND_EMITTER:
                panner.panPosition(j, around, m.outputs, &angle, gains, m.panOffsetAngle());
                break;
            default: panner.panRelative(j, around, m.outputs, &angle, gains, m.panOffsetAngle()); break;
            }
            const f32 d = v.mDistance[j][i];
            m.shape(gains, d);
            const f32 direction = m.directionAt(angle) * v.mPositional.mSpeakerGain[j][i];
            const f32 common = v.mChannelGain[i] * direction * v.mListenerGain[j][i] * v.mDryGain;
            const f32 level = m.volumeAt(d) * m.dry * common;
            f32 sum = 0.0f;
            for (u32 o = 0; o < m.outputs; ++o) {
                if (o == LFE) continue;
                v.mMatrix[i][o] += level * gains[o];
                sum += level * gains[o];
            }
            v.mMatrix[i][LFE] += m.lfeAt(d) * m.lfe * common;
            v.mReverbSends[i] = std::max(v.mReverbSends[i], m.reverbAt(d) * m.reverb * direction *
                                                                v.mListenerGain[j][i] * v.mReverbGain);
            largest = std::max(largest, sum), total += sum;
        });
        m.normalise(i, count, largest, total);
    }
}

} // namespace

// ---- Listeners and speaker angles ----

bool sSound::setListeningMatrix(const KxMatrix44& m, u32 n) {
    if (n >= LISTENERS) return false;
    mListeningMatrix[n] = m;
    mListeningInverse[n] = kxSoundInverse(m);
    mpSpeakerPanner->setListener(n, m);
    return true;
}

bool sSound::setListenerPosition(const KxVector3& position, u32 n) {
    if (n >= LISTENERS) return false;
    KxMatrix44 m = mListeningMatrix[n];
    m.m[3][0] = position.x, m.m[3][1] = position.y, m.m[3][2] = position.z, m.m[3][3] = 1.0f;
    return setListeningMatrix(m, n);
}

void sSound::applySpeakerAngles() {
    if (mpSpeakerPanner == nullptr) return;
    SpeakerPanner& p = *mpSpeakerPanner;
    const f32* angles = mOutputChannels == 8 ? mSpeakerAngle8 : mOutputChannels == 6 ? mSpeakerAngle6 : nullptr;
    if (angles == nullptr) return;
    p.setFrontLeftAngle(angles[0] * kDegrees);
    p.setFrontRightAngle(-angles[0] * kDegrees);
    p.setSurroundLeftAngle(angles[1] * kDegrees);
    p.setSurroundRightAngle(-angles[1] * kDegrees);
    if (mOutputChannels == 8) {
        p.setBackLeftAngle(angles[2] * kDegrees);
        p.setBackRightAngle(-angles[2] * kDegrees);
    }
}

// ---- The positional update ----

u32 sSound::Voice::listenerMask() const {
    const sSound* s = sSound::getInstance();
    return mListenerMask != 0 || s == nullptr ? mListenerMask : s->getListenerMask();
}

void sSound::Voice::updatePositional() {
    sSound* s = sSound::getInstance();
    if (s == nullptr) return;
    const u32 mask = listenerMask();
    if (mpFollowed != nullptr && !mpFollowed->isAlive()) mpFollowed = nullptr;
    f32 input = 0.0f;
    if (mpSpeakerSet != nullptr) {
        const auto* set = static_cast<const cSoundSpeakerSetData*>(mpSpeakerSet);
        KxMatrix44 emitter = KxMatrix44::identity();
        if (mPositionalMode == 1) emitter = orientationMatrix(mOrientation, mPosition);
        const KxMatrix44* joint = mPositionalMode == 2 ? followedMatrix(*this) : nullptr;
        if (joint != nullptr) emitter = *joint;
        const u32 channels = std::min(mChannels, 8u);
        const bool world = set->mCoordinate == cSoundSpeakerSetData::FIXED_IN_WORLD ||
                           set->mCoordinate == cSoundSpeakerSetData::ATTACHED_TO_EMITTER;
        if ((mPositionalMode != 2 || joint != nullptr) && channels != 0) {
            u32 listeners = 0;
            forEachListener(mask, [&](u32 j) {
                const KxVector3 at = listenerPosition(*s, j);
                f32 change = 0.0f;
                for (u32 i = 0; i < channels; ++i) {
                    const KxVector4 r = cSoundSpeakerSetData::evaluateSpeaker(set, i, s->mListeningInverse[j], emitter, at);
                    f32* stored = mPositional.mChannelPosition[j][i];
                    stored[0] = r.x, stored[1] = r.y, stored[2] = r.z;
                    mPositional.mSpeakerGain[j][i] = r.w;
                    const KxVector3 p{r.x, r.y, r.z, 0.0f};
                    const f32 d = world ? distance(p, at) : p.length();
                    change += d - mDistance[j][i];
                    mDistance[j][i] = d;
                }
                input += change / static_cast<f32>(channels);
                ++listeners;
            });
            if (listeners != 0) input /= static_cast<f32>(listeners);
        }
    } else {
        if (mPositionalMode == 2) {
            if (const KxMatrix44* joint = followedMatrix(*this)) {
                const KxVector3 offset = toVector(mOffset);
                const KxVector3 p = offset.x == 0 && offset.y == 0 && offset.z == 0 ? toVector(joint->m[3])
                                                                                     : kxSoundTransformPoint(offset, *joint);
                mPosition[0] = p.x, mPosition[1] = p.y, mPosition[2] = p.z;
            }
        }
        if (mPositionalMode != 0) {
            f32 before = 0.0f, after = 0.0f;
            u32 listeners = 0;
            forEachListener(mask, [&](u32 j) {
                const f32 d = distance(toVector(mPosition), listenerPosition(*s, j));
                before += mDistance[j][0], after += d;
                mDistance[j][0] = d;
                ++listeners;
            });
            if (listeners != 0) input = (after - before) / static_cast<f32>(listeners);
        }
    }
    mDopplerShift = 0.0f;
    if (mDopplerFactor > 0.0f) {
        const f32 speed = input * frameRate();
        const f32 sonic = s->mSonicSpeed;
        const f32 e = sonic + speed;
        const f32 ratio = e < 0.1f * sonic ? sonic / (0.1f * sonic) : sonic / e;
        mDopplerShift = std::trunc(std::log(ratio) * kCentsPerLn * mDopplerFactor * s->mDopplerMasterScaler);
    }
}

// ---- The output computation ----

void sSound::Voice::computeOutput() {
    if (mNeedsUpdate == 0) return;
    sSound* s = sSound::getInstance();
    if (s == nullptr) return;
    const NativeSystem* native = s->getNativeSystem();
    const f32 g = (native != nullptr ? native->getCategoryVolume(mCategory) : 1.0f) * mEntryVolume * mFadeLevel;
    const Mix m{*s,
                *this,
                listenerMask(),
                s->mOutputChannels,
                g * mVolume * mVolumeScale,
                g * mReverbSend * mReverbScale,
                g * mLfeLevel * mLfeScale * s->getMasterVolume(sSound::LFE),
                kxCast<rSoundCurveSet>(s->getCurveSet()),
                kxCast<rSoundDirectionalSet>(s->getDirectionalSet())};
    std::fill(&mMatrix[0][0], &mMatrix[0][0] + 64, 0.0f);
    std::fill(std::begin(mReverbSends), std::end(mReverbSends), 0.0f);
    bool rowZero = true;
    if (mpSpeakerSet != nullptr) {
        mixSpeakerSet(m);
        rowZero = false;
    } else if (mChannels == 1) {
        if (mPositionalMode != 0) mixMonoPositional(m);
        else mixMonoFixed(m);
    } else if (mChannels == 2) {
        mixStereo(m);
    } else if (mChannels == 6) {
        mixSixChannel(m);
    }
    if (mKeepUpdating == 0) mNeedsUpdate = 0;
    if (!rowZero) return;
    for (f32& value : mMatrix[0]) value = kxSoundSafeLevel(value);
    mReverbSends[0] = kxSoundSafeLevel(mReverbSends[0]);
}
