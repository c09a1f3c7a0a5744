// The material's animation slots: attaching a set, evaluating the clips'
// tracks into the parameters, and the animated constant buffers at bind time.
#include <cmath>
#include <cstring>

#include "core/math/KxHermiteCurve.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/material/DrawAnimation.h"
#include "render/material/DrawMaterial.h"
#include "render/material/MaterialBytes.h"
#include "render/objects/DrawTexture.h"

namespace nDraw {

namespace {

u32 bitsOf(f32 value) {
    u32 word;
    std::memcpy(&word, &value, 4);
    return word;
}

constexpr u32 INTERP_STEP = 0x00;
constexpr u32 INTERP_CUBIC = 0x20;
constexpr u32 INTERP_LINEAR_LOOP = 0x30;
constexpr u32 INTERP_CUBIC_LOOP = 0x40;

// Keys of a track: frame first, then `components` floats at `valueOffset`.
struct KeyTrack {
    const u8* mpKeys;
    u32 mCount;
    u32 mStride;
    u32 mValueOffset;
    u32 mComponents;

    f32 frame(u32 k) const { return f32(readAt<u32>(mpKeys + u64(k) * mStride)); }
    f32 value(u32 k, u32 c) const { return readAt<f32>(mpKeys + u64(k) * mStride + mValueOffset + 4 * c); }
};

// The last key whose frame is at or before `frame` (key 0 when none).
u32 activeKey(const u8* keys, u32 count, u32 stride, u32 frame) {
    u32 active = 0;
    for (u32 k = 1; k < count && readAt<u32>(keys + u64(k) * stride) <= frame; ++k) active = k;
    return active;
}

// The value on the line through (f0, v0) and (f1, v1) at `at`.
f32 onLine(f32 f0, f32 v0, f32 f1, f32 v1, f32 at) { return v0 + (v1 - v0) * (at - f0) / (f1 - f0); }

// Evaluates every component of `track` at time `t` into `out`.
void evaluateKeys(const KeyTrack& track, u32 interpolation, f32 t, u32 duration, f32* out) {
    const u32 n = track.mCount;
    const u32 a = activeKey(track.mpKeys, n, track.mStride, u32(t));
    const bool loops = interpolation == INTERP_LINEAR_LOOP || interpolation == INTERP_CUBIC_LOOP;
    const bool cubic = interpolation == INTERP_CUBIC || interpolation == INTERP_CUBIC_LOOP;
    const f32 fa = track.frame(a);
    bool hasNext = a + 1 < n;
    u32 b = a + 1;
    f32 shiftB = 0.0f;
    if (!hasNext && loops) {
        hasNext = true;
        b = 0;
        shiftB = f32(duration);
    }
    const f32 fb = hasNext ? track.frame(b) + shiftB : fa;
    // Step, no next key, or keys of equal frames: the active key's value.
    if (interpolation == INTERP_STEP || !hasNext || fb == fa) {
        for (u32 c = 0; c < track.mComponents; ++c) out[c] = track.value(a, c);
        return;
    }
    const f32 d = fb - fa;
    const f32 u = (t - fa) / d;
    if (!cubic) {
        for (u32 c = 0; c < track.mComponents; ++c) out[c] = (1 - u) * track.value(a, c) + u * track.value(b, c);
        return;
    }
    // The previous key p and the key q two after a, with their frames.
    bool hasP = a > 0;
    u32 p = a - 1;
    f32 fp = hasP ? track.frame(p) : 0.0f;
    if (!hasP && interpolation == INTERP_CUBIC_LOOP) {
        hasP = true;
        p = n - 1;
        fp = track.frame(p) - f32(duration);
    }
    bool hasQ = a + 2 < n;
    u32 q = a + 2;
    f32 fq = hasQ ? track.frame(q) : 0.0f;
    if (!hasQ && interpolation == INTERP_CUBIC_LOOP) {
        hasQ = true;
        q = 0;
        fq = track.frame(0) + f32(duration) + shiftB;
    }
    hasP = hasP && fp != fa;
    hasQ = hasQ && fq != fb;
    for (u32 c = 0; c < track.mComponents; ++c) {
        const f32 va = track.value(a, c);
        const f32 vb = track.value(b, c);
        const f32 ma = hasP ? (vb - onLine(fp, track.value(p, c), fa, va, fa - d)) / 2 : vb - va;
        const f32 mb = hasQ ? (onLine(fb, vb, fq, track.value(q, c), fb + d) - va) / 2 : vb - va;
        const f32 s = u;
        out[c] = (2 * va - 2 * vb + ma + mb) * s * s * s + (3 * vb - 3 * va - 2 * ma - mb) * s * s + ma * s + va;
    }
}

// Phase 0-1 of a procedural wave at time `t`.
f32 wavePhase(u32 wave, u32 period, f32 t) {
    const f32 r = std::fmod(t, f32(period));
    if (wave == 0) return r / f32(period);
    if (wave == 2) return 1.0f - r / f32(period);
    const u32 h = period / 2;
    const u32 k = r > 0 ? u32(r) : 0;
    return k <= h ? f32(k) / f32(h) : 1.0f - f32(k - h) / f32(h);
}

// One 80-byte procedural component at time `t`.
f32 proceduralValue(const u8* component, f32 t) {
    const u32 control = readAt<u32>(component);
    const f32 from = readAt<f32>(component + 4);
    const f32 to = readAt<f32>(component + 8);
    const f32 shapeArgument = readAt<f32>(component + 12);
    const u32 curve = control & 0xF;
    const u32 period = control >> 8;
    // Periods below 2 have no wave: the component stays at its start.
    if (period < 2 || curve < 1 || curve > 4) return from;
    const f32 phase = wavePhase(control >> 4 & 0xF, period, t);
    f32 shape = phase;
    if (curve == 2) shape = std::pow(phase, shapeArgument);
    if (curve == 3) shape = (std::sin(phase * 6.2831853f * shapeArgument) + 1.0f) / 2.0f;
    if (curve == 4) {
        KxHermiteCurve hermite;
        std::memcpy(hermite.key, component + 16, sizeof(hermite.key));
        std::memcpy(hermite.value, component + 48, sizeof(hermite.value));
        shape = hermite.evaluate(phase);
    }
    return from + shape * (to - from);
}

// The two rows of a UV transform key (offset u, v; scale a, b; rotation r).
// The most words a descriptor names: four rows of four components.
constexpr u32 DESCRIPTOR_WORDS = 16;

// The two rows of a UV transform, then zeros for the rows and components a
// file's descriptor may name beyond them.
void uvRows(u32 kind, const f32 (&key)[5], u32 (&rows)[DESCRIPTOR_WORDS]) {
    const f32 u = key[0], v = key[1], a = key[2], b = key[3], r = key[4];
    f32 out[8] = {a, 0, 0, u, 0, b, 0, v};
    if (r != 0.0f) {
        const f32 c = std::cos(r);
        const f32 s = std::sin(r);
        if (kind == TRACK_UV_CENTRE) {
            const f32 centre[8] = {c * a, -s * b, 0, 0.5f * s - 0.5f * c + 0.5f + u,
                                   s * a, c * b,  0, 0.5f - 0.5f * c - 0.5f * s + v};
            std::memcpy(out, centre, sizeof(out));
        } else {
            const f32 about[8] = {c * a, -s * a, 0, u + a * (s * v - c * u), s * b, c * b, 0, v - b * (c * v + s * u)};
            std::memcpy(out, about, sizeof(out));
        }
    }
    for (u32 i = 0; i < DESCRIPTOR_WORDS; ++i) rows[i] = i < 8 ? bitsOf(out[i]) : 0;
}

}  // namespace

// ---- Slots ----

void Material::resetAnimationSlots() {
    for (AnimationSlot& slot : mSlots) slot = AnimationSlot{-1, 0, 0.0f};
    if (mpAnimation == nullptr) return;
    u32 next = 0;
    Animation::Clip clip;
    for (u32 c = 0; next < SLOT_COUNT && mpAnimation->getClip(c, clip); ++c) {
        if (clip.autoPlays()) mSlots[next++].mClip = s16(c);
    }
}

void Material::attachAnimation(Animation* animation) {
    if (animation != mpAnimation) {
        if (mpAnimation != nullptr) mpAnimation->release();
        if (mpCBuffers != nullptr) mpCBuffers->release();
        mpAnimation = nullptr;
        mpCBuffers = nullptr;
        if (animation != nullptr && animation->addRef()) {
            mpAnimation = animation;
            bool writesBuffers = false;
            Animation::Clip clip;
            for (u32 c = 0; animation->getClip(c, clip); ++c) writesBuffers |= clip.mIdentityCount != 0;
            if (writesBuffers) {
                mpCBuffers = allocate<CBufferSystem>();
                if (mpCBuffers != nullptr) mpCBuffers->build(animation, nullptr, 0);
            }
        }
    }
    resetAnimationSlots();
}

void Material::setAnimation(u32 slot, s16 clip) {
    if (slot >= SLOT_COUNT) return;
    mSlots[slot] = AnimationSlot{clip, 0, 0.0f};
}

s32 Material::findAnimation(const char* name) const { return mpAnimation != nullptr ? mpAnimation->find(name) : -1; }

void Material::setAnimationTime(u32 slot, f32 time) {
    if (slot < SLOT_COUNT) mSlots[slot].mTime = time;
}

// ---- Evaluation ----

void Material::updateAnimation(f32 step) {
    if (mpAnimation == nullptr) return;
    for (u32 slot = 0; slot < SLOT_COUNT; ++slot) {
        if (mSlots[slot].mClip >= 0) evaluateClip(slot, step * mAnimationSpeed);
    }
}

namespace {

// The slot time after a step: looping clips wrap into [0, duration), others
// stop at 0 or the duration; a looping clip of duration 0 stays at 0.
f32 advanceTime(f32 t, f32 step, u32 duration, bool loops) {
    t += step;
    const f32 end = f32(duration);
    if (t >= end || t < 0) {
        if (!loops) return t < 0 ? 0.0f : end;
        if (duration == 0) return 0.0f;
        t = std::fmod(t, end);
        if (t < 0) t += end;
        if (t >= end) t = 0.0f;
    }
    return t;
}

}  // namespace

void Material::evaluateClip(u32 slotIndex, f32 step) {
    AnimationSlot& slot = mSlots[slotIndex];
    Animation::Clip clip;
    if (!mpAnimation->getClip(u32(slot.mClip), clip)) return;
    const f32 t = slot.mTime;
    for (u32 i = 0; i < clip.mTrackCount; ++i) {
        const u8* track = clip.track(i);
        if (track == nullptr) continue;
        const u32 identity = readAt<u32>(track);
        const u32 flags = readAt<u32>(track + 4);
        const u32 kind = flags & 0xF;
        const u32 interpolation = flags & 0xF0;
        const u32 keys = flags >> 8;
        if (keys == 0) continue;
        const u32 descriptor = kind == TRACK_TEXTURE || kind == TRACK_STATE ? 0 : readAt<u32>(track + 8);
        const u8* first = track + (kind == TRACK_TEXTURE || kind == TRACK_STATE ? 8 : 12);
        switch (kind) {
        case TRACK_FLOAT:
        case TRACK_VECTOR:
        case TRACK_UV_CENTRE:
        case TRACK_UV_OFFSET: {
            static constexpr u32 STRIDE[8] = {8, 20, 0, 0, 0, 0, 24, 24};
            static constexpr u32 COMPONENTS[8] = {1, 4, 0, 0, 0, 0, 5, 5};
            const KeyTrack keyed{first, keys, STRIDE[kind], 4, COMPONENTS[kind]};
            f32 value[5] = {};
            evaluateKeys(keyed, interpolation, t, clip.mDuration, value);
            if (kind == TRACK_FLOAT) {
                setConstantFloat(identity, descriptor, value[0]);
            } else if (kind == TRACK_VECTOR) {
                const u32 words[4] = {bitsOf(value[0]), bitsOf(value[1]), bitsOf(value[2]), bitsOf(value[3])};
                setConstantVector(identity, descriptor, words);
            } else {
                u32 rows[DESCRIPTOR_WORDS];
                uvRows(kind, reinterpret_cast<const f32(&)[5]>(value), rows);
                setConstant(identity, descriptor, rows);
            }
            break;
        }
        case TRACK_INT:
            setConstantInt(identity, descriptor, readAt<s32>(first + 8 * u64(activeKey(first, keys, 8, u32(t))) + 4));
            break;
        case TRACK_TEXTURE: {
            const u8* key = first + 16 * u64(activeKey(first, keys, 16, u32(t)));
            setTextureParameter(identity, reinterpret_cast<Texture*>(static_cast<uintptr_t>(readAt<u64>(key + 8))));
            break;
        }
        case TRACK_STATE:
            setState(identity, readAt<u32>(first + 8 * u64(activeKey(first, keys, 8, u32(t))) + 4));
            break;
        case TRACK_PROCEDURAL: {
            f32 values[4] = {};
            for (u32 c = 0; c < keys && c < 4; ++c) values[c] = proceduralValue(first + 80 * u64(c), t);
            if ((descriptor >> 8 & 3) != 0) {
                const u32 rows[8] = {bitsOf(values[2]), 0, 0, bitsOf(values[0]), 0, bitsOf(values[3]), 0, bitsOf(values[1])};
                setConstant(identity, (descriptor & ~(3u << 8 | 3u << 10)) | 1u << 8 | 3u << 10, rows);
            } else if (keys >= 2) {
                const u32 words[4] = {bitsOf(values[0]), bitsOf(values[1]), bitsOf(values[2]), bitsOf(values[3])};
                setConstantVector(identity, descriptor, words);
            } else {
                setConstantFloat(identity, descriptor, values[0]);
            }
            break;
        }
        default: break;
        }
    }
    slot.mTime = advanceTime(t, step, clip.mDuration, clip.loops());
}

}  // namespace nDraw
