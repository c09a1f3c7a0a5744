#pragma once
// The particle records of the billboard generators: each begins with the
// base node and keeps every value a draw blends in two slots (state bit 24
// names the current one). The node's first kind words carry the particle's
// two state words for its primitive entries.
#include <cstddef>

#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/cParticleGenerator.h"

// The particle's primitive state words, kept in the base node.
inline u32& billboardDrawFlags(cParticleNodeBase& node) { return node.mKind1[0]; }
inline u32 billboardDrawFlags(const cParticleNodeBase& node) { return node.mKind1[0]; }
inline u32& billboardGeneratorFlags(cParticleNodeBase& node) { return node.mKind1[1]; }
inline u32 billboardGeneratorFlags(const cParticleNodeBase& node) { return node.mKind1[1]; }
inline u32 billboardCurrentSlot(const cParticleNodeBase& node) {
    return (node.mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0 ? 1 : 0;
}
inline u32 billboardPreviousSlot(const cParticleNodeBase& node) {
    return (node.mFlags & cParticleNodeBase::FLAG_PREVIOUS_SLOT) != 0 ? 1 : 0;
}
inline u32 billboardPatternNumber(const cParticleNodeBase& node) { return node.mFlags >> 16 & 0xFFu; }

// Motion flags (node mMode) of the billboard kinds.
enum : u32 {
    BILLBOARD_MODE_SPIN = 1u << 0,
    BILLBOARD_MODE_WIDTH_RATE = 1u << 1,
    BILLBOARD_MODE_HEIGHT_RATE = 1u << 2,
    BILLBOARD_MODE_VALUE_RATE = 1u << 3,
    BILLBOARD_MODE_COLOR_CURVE = 1u << 17,
    BILLBOARD_MODE_COLOR_CURVE_B = 1u << 18,
    BILLBOARD_MODE_ROTATION_CURVE = 1u << 24,
    BILLBOARD_MODE_WIDTH_CURVE = 1u << 25,
    BILLBOARD_MODE_HEIGHT_CURVE = 1u << 26,
};

// Billboard and LiteBillboard.
struct alignas(16) cBillboardRecord : cParticleNodeBase {
    enum : u32 { SHAPE_SIZE, SHAPE_ROTATION, SHAPE_VALUE, SHAPE_FRAME };
    cParticlePatternState mPattern;
    f32 mShape[2][4];  // size, rotation, vertex value, pattern frame
    u32 mColor[2];     // after fade
    u32 mBaseColor;
    u16 mColorBlend;
    u16 mPad;
    f32 mPatternRandom;
    f32 mRotationSpeed;  // or the rotation curve's random input
    f32 mValueRate;
};
static_assert(sizeof(cBillboardRecord) == 208);

// BillboardStrip: a path node (its point history follows in the extra
// area), then the strip's own fields.
struct alignas(16) cBillboardStripRecord : cParticlePathNode {
    u32 mColorPairSlot[2][2];  // [slot][A, B], after fade
    u32 mBaseColor[2];         // A, B
    u16 mColorBlend[2];
    u32 mStripInfo;  // type, point count, peak, bits 24-27 gradient mode, bit 30
    cParticlePatternState mPattern;
    f32 mShape[2][4];
    f32 mPatternRandom;
    f32 mRotationSpeed;
    f32 mValueRate;
    u8 mStripSubSprites;
    u8 mPad[3];

    u32 getStripPointCount() const { return mStripInfo >> 8 & 0xFFu; }
    u32 getPeak() const { return mStripInfo >> 16 & 0xFFu; }
    u32 getGradientMode() const { return mStripInfo >> 24 & 0xFu; }
};
static_assert(sizeof(cBillboardStripRecord) == 288);

// SizeBillboard.
struct alignas(16) cSizeBillboardRecord : cParticleNodeBase {
    enum : u32 { SIZE_SCALED_W, SIZE_SCALED_H, SIZE_RAW_W, SIZE_RAW_H };
    cParticlePatternState mPattern;
    f32 mSize[2][4];
    f32 mFrame[2];
    u32 mColor[2];
    f32 mRotation[2];
    u32 mBaseColor;
    u16 mColorBlend;
    u16 mPad;
    f32 mPatternRandom;
    f32 mRotationSpeed;
    f32 mWidthRate;   // or the width curve's random input
    f32 mHeightRate;  // or the height curve's random input
};
static_assert(sizeof(cSizeBillboardRecord) == 224);

// Where a record's pattern fields lie: the state, the frame of each slot
// (`frame0`, `frame1`) and the pattern curve's random input.
template <class Record, class State, class Frame0, class Frame1, class Random>
cParticlePatternFields billboardPatternFields(State Record::*state, Frame0 frame0, Frame1 frame1, Random Record::*random) {
    static const Record probe{};
    const auto at = [](const void* field) {
        return u16(static_cast<const u8*>(field) - reinterpret_cast<const u8*>(&probe));
    };
    return cParticlePatternFields{at(&(probe.*state)), {at(frame0(probe)), at(frame1(probe))},
                                  s16(at(&(probe.*random)))};
}
