#include "fx/particle/generators/ModelParticleParts.h"

#include <algorithm>

#include "fx/particle/ParticleRotations.h"
#include "fx/particle/ParticleTruncate.h"

namespace {

constexpr f32 kRangeEpsilon = 1.0f / 8388608.0f;  // 2^-23
constexpr s64 kPriorityLimit = 2147418112;
// Below this fraction a backwards value still shows the part it is in.
constexpr f32 kReverseRoundUp = 0.1f;

}  // namespace

ModelPartStep modelPartStep(f32 value, f32 rate, u32 partFlags, u32 count) {
    ModelPartStep out{value, 0, false, false};
    const f32 parts = f32(count);
    if ((partFlags & MODEL_PART_REVERSE) != 0) {
        out.mValue -= rate;
        if (out.mValue < 0.0f) {
            if ((partFlags & MODEL_PART_LOOP) != 0) {
                out.mValue += parts;
            } else if ((partFlags & MODEL_PART_END) != 0) {
                out.mEnded = true;
                return out;
            } else {
                out.mStopped = true;
                out.mValue = 0.0f;
            }
        }
        const s32 whole = particleTruncate(out.mValue);
        u32 n = u32(whole);
        // Running backwards, a value just past a part boundary shows the part above.
        if (out.mValue - f32(whole) > kReverseRoundUp) n = n + 1 >= count ? 0 : n + 1;
        out.mPartNo = n;
        return out;
    }
    out.mValue += rate;
    if (out.mValue >= parts) {
        if ((partFlags & MODEL_PART_LOOP) != 0) {
            out.mValue -= parts;
        } else if ((partFlags & MODEL_PART_END) != 0) {
            out.mEnded = true;
            return out;
        } else {
            out.mStopped = true;
            out.mValue = parts - 1.0f;
        }
    }
    out.mPartNo = u32(std::max(particleTruncate(out.mValue), 0));
    return out;
}

f32 modelPartFromCurve(f32 value, f32 clamp) { return value >= 0.0f ? std::min(value, clamp) : 0.0f; }

ModelShaderRange makeModelShaderRange(u32 mode, f32 low, f32 high) {
    high = std::max(high, low);
    if (high - low < kRangeEpsilon) high = low + kRangeEpsilon;
    return {mode & 0xFu, low, high};
}

f32 modelTableCosDegrees(f32 degrees) { return particleTableCos(degrees / 360.0f); }

ModelShaderRange makeModelAngleRange(u32 mode, f32 angle0, f32 angle1) {
    return makeModelShaderRange(mode, modelTableCosDegrees(angle0), modelTableCosDegrees(angle1));
}

s32 modelPriorityBias(s32 ownerPriority, s32 offset) {
    return s32(std::clamp(s64(ownerPriority) + s64(offset), -kPriorityLimit, kPriorityLimit));
}
