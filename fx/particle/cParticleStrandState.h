#pragma once
// cParticleStrandState: a strand of N points hanging from an anchor, pulled
// by one or two forces and held at a rest distance from each predecessor.
// Its 224-byte record holds 128 bytes shared by all forms and 96 bytes by
// form: the single strands (particle paths, the generator's own strand)
// keep their previous anchor there and then N velocities and one or two
// position arrays; a cloth keeps its geometry there and M strand blocks
// after the record. Positions are relative to the anchor: the first point
// is (0, 0, 0) between steps.
#include <cstddef>
#include <cstring>

#include "core/math/KxVector.h"
#include "platform/types.h"

// The strand parameter block of an effect-list entry (144 bytes, file
// format, read in place). The kernels read only its first word.
struct cParticleStrandParams {
    static constexpr u32 FLAG_PUSH = 1u << 4;
    static constexpr u32 BYTES = 144;
    u8 mBytes[BYTES];

    static u32 flagsOf(const cParticleStrandParams* params) {
        u32 flags = 0;
        if (params != nullptr) std::memcpy(&flags, params->mBytes, sizeof(flags));
        return flags;
    }
    static u32 warmUpSteps(const cParticleStrandParams* params) { return flagsOf(params) >> 16; }
    static bool pushes(const cParticleStrandParams* params) { return (flagsOf(params) & FLAG_PUSH) != 0; }
};

struct alignas(16) cParticleStrandState {
    // Strand flag bits.
    static constexpr u32 TWO_DIRECTIONS = 1u << 0;
    static constexpr u32 LENGTH_RATE = 1u << 1;
    static constexpr u32 LENGTH_CURVE = 1u << 2;
    static constexpr u32 FORCE_A_CURVE = 1u << 3;
    static constexpr u32 FORCE_B_CURVE = 1u << 4;
    static constexpr u32 BIAS_CURVE = 1u << 5;
    static constexpr u32 ELASTIC = 1u << 9;
    // Forms (bits 12-15).
    static constexpr u32 FORM_PATH = 0;
    static constexpr u32 FORM_GENERATOR = 1;
    static constexpr u32 FORM_CLOTH = 2;
    // Curve time slots.
    static constexpr u32 TIME_LENGTH = 0;
    static constexpr u32 TIME_FORCE_A = 1;
    static constexpr u32 TIME_FORCE_B = 2;
    static constexpr u32 TIME_BIAS = 3;

    f32 mLength;
    f32 mLengthRate;
    f32 mCurrentLength;
    f32 mForce;
    f32 mKeep;
    f32 mStiffness;
    f32 mBias;
    u32 mStrandFlags;
    u16 mCurveTimes[4];
    f32 mPushStrength;
    f32 mPushFalloff;
    f32 mForceARandom[3];
    f32 mForceBRandom[3];
    f32 mBiasRandom;
    f32 mInitialLength;
    // Force A's unit direction in world space, then in the generator's space.
    KxVector3 mForceA;
    KxVector3 mForceALocal;
    KxVector3 mForceB;
    // Single strands only; a cloth keeps its geometry here.
    KxVector3 mPreviousAnchor;

    u32 getForm() const { return mStrandFlags >> 12 & 0xFu; }
    u32 getPointCount() const { return mStrandFlags >> 16 & 0xFFu; }
    u32 getKeepRamp() const { return mStrandFlags >> 24; }
    // Bytes of a single strand of n points with `buffers` position arrays.
    static u32 recordBytes(u32 n, u32 buffers) { return u32(sizeof(cParticleStrandState)) + 16 * n * (1 + buffers); }
    KxVector3* velocities() { return reinterpret_cast<KxVector3*>(this + 1); }
    // Position array 1 (`buffer` 0) or 2 (1).
    KxVector3* points(u32 buffer) { return velocities() + getPointCount() * (1 + buffer); }
};
static_assert(sizeof(cParticleStrandState) == 144 && offsetof(cParticleStrandState, mPreviousAnchor) == 128 &&
              offsetof(cParticleStrandState, mInitialLength) == 76 && offsetof(cParticleStrandState, mForceA) == 80);

// The cloth geometry, where a single strand keeps its previous anchor.
// Strand s starts `mStrandStride` x s bytes past STRANDS_AT from the
// record: n velocities, n positions, then the strand's anchor.
struct cParticleStrandTable {
    static constexpr u32 AT = 128;
    static constexpr u32 STRANDS_AT = 224;
    f32 mInvStrandSpan;
    f32 mBow;
    f32 mArchStep;
    u8 mStrandCount;
    u8 mFlutter;
    u16 mStrandStride;
    f32 mArchWidth;

    static cParticleStrandTable& of(cParticleStrandState& state) {
        return *reinterpret_cast<cParticleStrandTable*>(reinterpret_cast<u8*>(&state) + AT);
    }
    // Bytes of a cloth of m strands of n points, record included.
    static u32 clothBytes(u32 m, u32 n) { return STRANDS_AT + m * (32 * n + 16); }
    // True when every strand lies within the record's `recordBytes`.
    static bool fits(cParticleStrandState& state, u32 recordBytes);
    // Strand s's velocities; null when the stride cannot hold n of them and n
    // points. Inline: every cloth step walks its strands through it.
    static KxVector3* strandVelocities(cParticleStrandState& state, u32 s) {
        const cParticleStrandTable& table = of(state);
        const u32 n = state.getPointCount();
        if (s >= table.mStrandCount || table.mStrandStride < 32u * n + 16u) return nullptr;
        return reinterpret_cast<KxVector3*>(reinterpret_cast<u8*>(&state) + STRANDS_AT +
                                            u32(table.mStrandStride) * s);
    }
    static KxVector3* strandPoints(cParticleStrandState& state, u32 s) {
        KxVector3* v = strandVelocities(state, s);
        return v != nullptr ? v + state.getPointCount() : nullptr;
    }
    // Strand s's anchor (world space), after its positions.
    static KxVector3* strandAnchor(cParticleStrandState& state, u32 s) {
        KxVector3* p = strandPoints(state, s);
        return p != nullptr ? p + state.getPointCount() : nullptr;
    }
};
static_assert(sizeof(cParticleStrandTable) == 20);

// The edge frame a cloth's anchor line is laid on, relative to the
// particle position: the edge start and end and the bulge vector.
struct cParticleClothFrame {
    KxVector3 mStart;
    KxVector3 mEnd;
    KxVector3 mBulge;
};

// The weights of force A and force B at point j of n by the bias b: b 0
// force A alone, 1 force B alone, 0.5 linear from A at the anchor to B at
// the tip.
void particleStrandBlendWeights(u32 j, u32 n, f32 bias, f32& a, f32& b);

// The set-ups lay point j + 1 at point j plus dA wA + dB wB (the unit
// directions times the rest length, weighted at j; dA alone for the
// one-force forms), zero the velocities and run the warm-up steps of
// `params` (flag bits 16-31) with the forces mForce x direction. `slot`
// places a single strand in its second position array.
void particleStrandSetupBlend(cParticleStrandState& state, const cParticleStrandParams* params, u32 slot, f32 rest,
                              const KxVector3& dirA, const KxVector3& dirB, const KxVector4& wind);
void particleStrandSetup(cParticleStrandState& state, const cParticleStrandParams* params, u32 slot, f32 rest,
                         const KxVector3& dirA, const KxVector4& wind);
// Every strand of a cloth, each warm-up step running over the strands in
// increasing index.
void particleClothSetupBlend(cParticleStrandState& state, const cParticleStrandParams* params, f32 rest,
                             const KxVector3& dirA, const KxVector3& dirB, const KxVector4& wind);
void particleClothSetup(cParticleStrandState& state, const cParticleStrandParams* params, f32 rest,
                        const KxVector3& dirA, const KxVector4& wind);

// One step of a single strand: every point after the first takes its
// forces and kept velocity, is pulled toward the rest distance from its
// predecessor and then set to exactly that distance; mCurrentLength sums
// the segments. The keep factor ramps in over the keep-ramp count. The
// push forms move the positions (not the velocities) by the wind, weakened
// toward the anchor by mPushFalloff.
void particleStrandStepBlend(cParticleStrandState& state, KxVector3* points, KxVector3* velocities,
                             const KxVector3& forceA, const KxVector3& forceB, f32 rest);
void particleStrandStepBlendPush(cParticleStrandState& state, KxVector3* points, KxVector3* velocities,
                                 const KxVector3& forceA, const KxVector3& forceB, f32 rest, const KxVector4& wind);
void particleStrandStep(cParticleStrandState& state, KxVector3* points, KxVector3* velocities,
                        const KxVector3& forceA, f32 rest);
void particleStrandStepPush(cParticleStrandState& state, KxVector3* points, KxVector3* velocities,
                            const KxVector3& forceA, f32 rest, const KxVector4& wind);
// One step of strand i of a cloth: no keep ramp, and while the cloth
// flutters the positions take the wind bowed across the strands,
// wind x (1 - sin(pi i / (M - 1)) x mBow).
void particleClothStrandStepBlend(cParticleStrandState& state, KxVector3* points, KxVector3* velocities,
                                  const KxVector3& forceA, const KxVector3& forceB, f32 rest, const KxVector4& wind,
                                  u32 strand);
void particleClothStrandStepBlendPush(cParticleStrandState& state, KxVector3* points, KxVector3* velocities,
                                      const KxVector3& forceA, const KxVector3& forceB, f32 rest,
                                      const KxVector4& wind, u32 strand);
void particleClothStrandStep(cParticleStrandState& state, KxVector3* points, KxVector3* velocities,
                             const KxVector3& forceA, f32 rest, const KxVector4& wind, u32 strand);
void particleClothStrandStepPush(cParticleStrandState& state, KxVector3* points, KxVector3* velocities,
                                 const KxVector3& forceA, f32 rest, const KxVector4& wind, u32 strand);

// Every strand of a cloth by its kernel (force B null: the one-force
// kernels; `push`: the push kernels), with the results of the strands
// stepped one after the other in increasing index.
void particleClothStepStrands(cParticleStrandState& state, const KxVector3& forceA, const KxVector3* forceB, f32 rest,
                              const KxVector4& wind, bool push);

// Strand i's anchor: (1 - k) P0 + k P1 + |sin(i mArchStep)| G + position
// with k = i mInvStrandSpan.
KxVector3 particleClothAnchor(cParticleStrandState& state, u32 strand, const KxVector3& position,
                              const cParticleClothFrame& frame);
void particleClothPlaceAnchors(cParticleStrandState& state, const KxVector3& position,
                               const cParticleClothFrame& frame);
// Each strand's first point takes its anchor's displacement; with `jump`
// the anchors are placed first, so the displacement is zero.
void particleClothMoveAnchors(cParticleStrandState& state, const KxVector3& position,
                              const cParticleClothFrame& frame, bool jump);
// A rigid move: the anchors only.
void particleClothShiftAnchors(cParticleStrandState& state, const KxVector3& offset);
