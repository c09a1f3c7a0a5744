#pragma once
// The particle records of the polygon family: the rotation node (two
// rotation slots, the direction's two slots in its kind words, the rotation
// speed), then the quad's own fields. Every value a draw blends lies in two
// slots; state bit 24 names the current one.
#include <cstring>

#include "fx/particle/cParticleGenerator.h"
#include "fx/particle/generators/BillboardRecords.h"

// Motion flags (node mMode) of the polygon kinds.
enum : u32 {
    POLYGON_MODE_WIDTH_RATE = 1u << 1,
    POLYGON_MODE_HEIGHT_RATE = 1u << 2,
    POLYGON_MODE_COLOR_CURVE = 1u << 17,
    POLYGON_MODE_AXIS_CURVE = 1u << 23,
    POLYGON_MODE_WIDTH_CURVE = 1u << 25,
    POLYGON_MODE_HEIGHT_CURVE = 1u << 26,
};

struct alignas(16) cPolygonRecord : cParticleRotationNode {
    static constexpr u32 SCROLL_BYTES = 32;

    cParticlePatternState mPattern;
    f32 mWidth[2];
    f32 mHeight[2];
    u32 mColor[2];  // after fade
    f32 mPatternFrame[2];
    f32 mFlipSign;  // -1 with the pattern flipped in U
    u8 mFlipV;      // the vertices' handedness
    u8 mFlipH;
    u16 mUvScrollOffset;  // of the scroll state in the record, 0: none
    u16 mAdhesionCount;
    u8 mAdhesionState;
    u8 mPad;
    u16 mColorBlend;
    u16 mPad2;
    u32 mBaseColor;
    f32 mWidthRate;   // or the width curve's random input
    f32 mHeightRate;  // or the height curve's random input
    f32 mPatternRandom;

    // The direction slots live in the rotation node's kind words.
    KxVector3 direction(u32 slot) const {
        KxVector3 d;
        std::memcpy(&d, reinterpret_cast<const u8*>(mKind4) + 16 * (slot & 1u), sizeof(d));
        return d;
    }
    void setDirection(u32 slot, const KxVector3& d) {
        std::memcpy(reinterpret_cast<u8*>(mKind4) + 16 * (slot & 1u), &d, sizeof(d));
    }
    const f32* scrollArea() const {
        return mUvScrollOffset != 0 ? reinterpret_cast<const f32*>(reinterpret_cast<const u8*>(this) + mUvScrollOffset)
                                    : nullptr;
    }
};
static_assert(sizeof(KxVector3) == 16 && sizeof(cPolygonRecord::mKind4) == 32);

// AxisPolygon: the axis in two slots and its speed (or curve random triple).
struct alignas(16) cAxisPolygonRecord : cPolygonRecord {
    KxVector3 mAxis[2];
    KxVector3 mAxisSpeed;
};
