#include "fx/particle/generators/ModelParticleParts.h"

#include <algorithm>
#include <cmath>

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

KxVector4 modelRowsQuaternion(const f32 (&r)[3][3]) {
    const f32 trace = r[0][0] + r[1][1] + r[2][2];
    f32 q[4];  // x, y, z, w
    if (trace > 0.0f) {
        const f32 s = std::sqrt(trace + 1.0f), f = 0.5f / s;
        q[3] = s * 0.5f;
        q[0] = (r[1][2] - r[2][1]) * f;
        q[1] = (r[2][0] - r[0][2]) * f;
        q[2] = (r[0][1] - r[1][0]) * f;
    } else {
        u32 i = 0;
        if (r[1][1] > r[0][0]) i = 1;
        if (r[2][2] > r[i][i]) i = 2;
        const u32 j = (i + 1) % 3, k = (j + 1) % 3;
        const f32 s = std::sqrt(r[i][i] - r[j][j] - r[k][k] + 1.0f), f = 0.5f / s;
        q[i] = s * 0.5f;
        q[3] = (r[j][k] - r[k][j]) * f;
        q[j] = (r[i][j] + r[j][i]) * f;
        q[k] = (r[i][k] + r[k][i]) * f;
    }
    return {q[0], q[1], q[2], q[3]};
}
