#pragma once
// The vertex and record layouts of the billboard generators and the
// packing of their fields: the quads' corner texels and corner offsets,
// the fixed-point size, rotation and vertex value, the blended colour and
// the level-of-detail and draw-type choices. The builders of the family
// fill their vertices through these, so every kind packs alike.
#include <cstring>

#include "core/math/KxVector.h"
#include "fx/particle/ParticleTruncate.h"

// A billboard vertex (second state word bit 22 set); the four vertices of a
// quad differ only in U, V and the corner bytes.
struct cBillboardVertex {
    f32 mPosition[3];
    u32 mColor;
    u16 mU;
    u16 mV;
    u16 mKindValue;    // the entry's kind value + 32768
    u16 mFactor;       // 8.8
    u16 mSize;         // 8.8
    u16 mRotation;     // 4096 a turn, 12 bits
    s8 mCornerX;       // 4-texel units
    s8 mCornerY;       // 4-texel units, upward positive
    u8 mVertexValue;   // 4.4
    s8 mPattern;       // pattern number - 128
};
static_assert(sizeof(cBillboardVertex) == 32);

// A size billboard vertex (second state word bit 22 clear): corners in size
// units and a 16-bit rotation.
struct cSizeBillboardVertex {
    f32 mPosition[3];
    u32 mColor;
    u16 mU;
    u16 mV;
    u16 mKindValue;
    u16 mFactor;
    s16 mRotation;  // 4096 a turn, low 16 bits
    s16 mCornerX;
    s16 mCornerY;   // upward positive
    s16 mPattern;
};
static_assert(sizeof(cSizeBillboardVertex) == 32);

// One particle of a GPU billboard list; the context expands it.
struct cGpuBillboardRecord {
    static constexpr u32 MARKER = 0x80018001u;
    f32 mPosition[3];
    u32 mColor;
    u16 mSize;
    u16 mFrame;
    u16 mFactor;
    s16 mRotation;
    u32 mMarker;  // written by the context when it takes the record
    u32 mPad;
};
static_assert(sizeof(cGpuBillboardRecord) == 32);

// The texture flips of a particle's draw flags.
constexpr u32 kBillboardFlipU = 1u << 26;
constexpr u32 kBillboardFlipV = 1u << 27;
constexpr u32 kBillboardSwap = 1u << 28;

// U and V of the four corners (top left, top right, bottom left, bottom
// right) of the texel rectangle (x0, y0, w, h) under the draw flags' flips.
struct cBillboardCornerTexels {
    u16 mU[4];
    u16 mV[4];
};
cBillboardCornerTexels billboardCornerTexels(u16 x0, u16 y0, u16 w, u16 h, u32 drawFlags);

// Corner offsets of a quad: left, right, top and bottom.
struct cBillboardCornerOffsets {
    s32 mLeft;
    s32 mRight;
    s32 mTop;
    s32 mBottom;
};
// In 4-texel units, about the rectangle's centre or about the pivot
// (px, py) in texels from its top left; the vertex keeps the low 8 bits.
cBillboardCornerOffsets billboardCornerOffsets(s32 w, s32 h, bool pivot, s32 px, s32 py);
// In size units from the scaled (sw, sh) and raw (rw, rh) size: centred on
// the raw size, or with the scaled size placing the pivot.
cBillboardCornerOffsets sizeBillboardCornerOffsets(f32 sw, f32 sh, f32 rw, f32 rh, bool pivot);

// The four vertices of a quad: `common` with each corner's texels and
// offsets; offsets past a byte (or 16 bits) keep their low bits.
void billboardFillQuad(cBillboardVertex (&out)[4], const cBillboardVertex& common, const cBillboardCornerTexels& texels,
                       const cBillboardCornerOffsets& corners);
void billboardFillQuad(cSizeBillboardVertex (&out)[4], const cSizeBillboardVertex& common,
                       const cBillboardCornerTexels& texels, const cBillboardCornerOffsets& corners);

// What one particle's quad is built from, blended to the draw instant.
struct cBillboardQuadInput {
    KxVector3 mPosition;
    u32 mColor;
    s32 mKindValue;
    s32 mFactor;
    f32 mSize;
    f32 mRotation;
    f32 mVertexValue;
    u32 mPattern;  // pattern number 0..255
    u16 mRect[4];  // the frame's x, y, width and height in texels
    u32 mDrawFlags;
};
// The four vertices of a billboard quad (corners in 4-texel units about
// the centre, or about the pivot (px, py) when `pivot`).
void billboardBuildQuad(cBillboardVertex (&out)[4], const cBillboardQuadInput& in, bool pivot, s32 px, s32 py);
// The four vertices of a size billboard quad from its scaled (sw, sh) and
// raw (rw, rh) size; mSize is not read.
void sizeBillboardBuildQuad(cSizeBillboardVertex (&out)[4], const cBillboardQuadInput& in, f32 sw, f32 sh, f32 rw,
                            f32 rh, bool pivot);

// Fixed-point packings of the vertex fields. Inline: every quad packs each.
inline u16 billboardPackSize(f32 size) { return u16(particleTruncate(size * 256.0f)); }
// Radians to the vertex angle unit (4096 a turn). Inline: every quad packs one.
inline constexpr f32 kBillboardAngleUnit = 651.8986f;
inline u16 billboardPackRotation12(f32 radians) { return u16(particleTruncate(radians * kBillboardAngleUnit) & 0xFFF); }
inline s16 billboardPackRotation16(f32 radians) { return s16(u16(particleTruncate(radians * kBillboardAngleUnit))); }
inline u8 billboardPackVertexValue(f32 value) { return u8(particleTruncate(value * 16.0f)); }
inline s8 billboardPackPattern(u32 pattern) { return s8(u8(pattern - 128)); }
inline u16 billboardPackKindValue(s32 kindValue) { return u16(u32(kindValue) + 32768u); }

// An 8.8 value blended by k/256. Inline, as the colour blend: every drawn
// quad blends five of them.
inline s32 billboardBlendFixed(s32 p, s32 c, s32 k) { return s32(s64(p) + ((s64(c) - p) * k >> 8)); }
// The colour blended from the previous slot p to the current c by k/256,
// byte by byte, its alpha then scaled by `alphaScale`/256 (low 8 bits kept).
// Only bits 8-15 of each product survive the shift and the byte mask, and
// those depend on the low 16 bits of its factors alone: the four bytes are
// blended at once in 16-bit lanes.
inline u32 billboardBlendColor(u32 p, u32 c, s32 k, s32 alphaScale) {
    using Bytes = u8 __attribute__((vector_size(8)));
    using Lanes = u16 __attribute__((vector_size(16)));
    const u64 both = u64(p) | u64(c) << 32;
    Bytes bytes;
    std::memcpy(&bytes, &both, sizeof bytes);
    const Lanes wide = __builtin_convertvector(bytes, Lanes);
    const Lanes from = __builtin_shufflevector(wide, wide, 0, 1, 2, 3, 0, 1, 2, 3);
    const Lanes to = __builtin_shufflevector(wide, wide, 4, 5, 6, 7, 4, 5, 6, 7);
    const Lanes blended = from + ((to - from) * u16(k) >> 8);
    u64 out;
    std::memcpy(&out, &blended, sizeof out);  // lanes 0-3, a byte each in their low halves
    const u32 rgb = u32(out & 0xFFu) | u32(out >> 8 & 0xFF00u) | u32(out >> 16 & 0xFF0000u);
    const u32 alpha = u32((out >> 48 & 0xFFu) * u32(alphaScale) >> 8) & 0xFFu;
    return rgb | alpha << 24;
}
// True when the slot is drawn at the level of detail (0 all, 1 even slots,
// 2 slots with bit 1 clear, 3 every fourth).
inline bool billboardSlotDrawn(u32 slot, u32 level) { return (slot & level & 3u) == 0; }

// A particle's draw flags: the kind's draw flag byte in bits 5-12 and the
// pattern flags' flips (bits 8, 9, 12) as bits 26, 27, 28. The GPU submit
// takes the same from the kind block as its first state word.
// Inline: every billboard birth takes it.
inline u32 billboardDrawFlags(u32 kindByte3, u32 patternFlags) {
    return (kindByte3 & 0xFFu) << 5 | (patternFlags >> 8 & 1u) << 26 | (patternFlags >> 9 & 1u) << 27 |
           (patternFlags >> 12 & 1u) << 28;
}
// The state word (first word low) of a quad: the draw flags with the
// primitive class (4, or 20 with the owner light, bit 27 of the generator
// flags) and the batch's record index in bits 16-25; the generator flags
// with bit 22 set for cBillboardVertex, clear for cSizeBillboardVertex.
u64 billboardQuadStateWord(u32 drawFlags, u32 generatorFlags, u32 recordIndex, bool billboardLayout);
// True when the entry carries the batch's parameter record.
inline bool billboardNeedsParams(u64 stateWord) { return (stateWord >> 32 & 0xF88900A0u) != 0; }

// The draw types of the family.
enum : u32 {
    BILLBOARD_DRAW_QUADS = 0,
    BILLBOARD_DRAW_STRIPS = 9,
    BILLBOARD_DRAW_SIZE_QUADS = 10,
    BILLBOARD_DRAW_GPU = 23,
    BILLBOARD_DRAW_QUADS_FADED = 25,
    BILLBOARD_DRAW_STRIPS_FADED = 33,
    BILLBOARD_DRAW_SIZE_QUADS_FADED = 34,
    BILLBOARD_DRAW_GPU_FADED = 47,
};
// The billboard's draw type: fade on or off, GPU when bits 4-7 of the kind
// block's word 24 are non-zero.
u32 billboardDrawType(bool fade, u32 kindWord24);
