#include "sound/speaker/SoundSpeakerData.h"

#include <cmath>

namespace {

KxVector3 transformDirection(const KxVector3& v, const KxMatrix44& m) {
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0], v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2], 0.0f};
}

// Turns about the vertical axis.
KxVector3 turn(const KxVector3& v, f32 w) {
    const f32 c = std::cos(w), s = std::sin(w);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c, 0.0f};
}

// The speaker's facing axis Z' of the rotation about X, then Y, then Z.
KxVector3 facing(const f32 angle[3]) {
    const f32 sx = std::sin(angle[0]), cx = std::cos(angle[0]);
    const f32 sy = std::sin(angle[1]), cy = std::cos(angle[1]);
    const f32 sz = std::sin(angle[2]), cz = std::cos(angle[2]);
    return {cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy, 0.0f};
}

} // namespace

KxVector3 kxSoundTransformPoint(const KxVector3& p, const KxMatrix44& m) {
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2], 0.0f};
}

KxVector4 cSoundSpeakerSetData::evaluateSpeaker(const cSoundSpeakerSetData* set, u32 i, const KxMatrix44& listener,
                                                const KxMatrix44& emitter, const KxVector3& listenerPosition) {
    if (set == nullptr || i >= set->mSpeakerNum || set->mpSpeakers == nullptr) return {0.0f, 0.0f, 0.0f, 1.0f};
    const cSoundSpeakerData& speaker = set->mpSpeakers[i];
    const KxVector3 p{speaker.mPosition[0], speaker.mPosition[1], speaker.mPosition[2], 0.0f};
    const KxVector3 axis = facing(speaker.mAngle);
    const KxVector3 offset{emitter.m[3][0] - listenerPosition.x, emitter.m[3][1] - listenerPosition.y,
                           emitter.m[3][2] - listenerPosition.z, 0.0f};
    KxVector3 q{}, f{};
    switch (set->mCoordinate) {
    case FIXED_TO_LISTENER:
        q = p;
        f = {std::sin(speaker.mAngle[1]), 0.0f, std::cos(speaker.mAngle[1]), 0.0f};
        break;
    case FIXED_IN_WORLD:
        q = kxSoundTransformPoint(p, listener);
        f = transformDirection(axis, listener);
        break;
    case ATTACHED_TO_EMITTER: {
        const KxMatrix44 both = emitter * listener;
        q = kxSoundTransformPoint(p, both);
        f = transformDirection(axis, both);
        break;
    }
    case AROUND_EMITTER: {
        const f32 w = std::atan2(-offset.x, -offset.z);
        q = turn(p, w) + offset;
        f = turn(axis, w);
        break;
    }
    default: break;
    }
    f32 gain = 1.0f;
    const f32 lengthSquared = q.dot(q);
    if (speaker.mpCurve != nullptr && lengthSquared >= 0x1p-23f) {
        gain = speaker.mpCurve->evaluateDb(-(f.dot(q) / std::sqrt(lengthSquared)));
    }
    KxVector3 position{};
    switch (set->mCoordinate) {
    case FIXED_TO_LISTENER: position = {-p.x, p.y, -p.z, 0.0f}; break;
    case FIXED_IN_WORLD: position = p; break;
    case ATTACHED_TO_EMITTER: position = kxSoundTransformPoint(p, emitter); break;
    case AROUND_EMITTER: position = turn(p, std::atan2(offset.x, offset.z)) + offset; break;
    default: break;
    }
    return {position.x, position.y, position.z, gain};
}
