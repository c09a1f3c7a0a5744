#pragma once
// nPrim::PrimVertex describes one primitive vertex by named attributes, for
// data and tools; its selection word chooses which attributes it lists as
// properties. The vertices producers write are 32 bytes: position (three
// floats), colour (32 bits), then 16 bytes packed per vertex type.
//
// The default state word is what producers start their state words from.
#include "core/math/KxVector.h"
#include "core/object/KxObject.h"

namespace nPrim {

class PrimVertex : public KxObject {
    KX_DECLARE_CLASS(PrimVertex)

public:
    // Selection bits.
    static constexpr u32 SELECT_POS = 0x1;
    static constexpr u32 SELECT_COLOR = 0x2;
    static constexpr u32 SELECT_SCALE = 0x4;
    static constexpr u32 SELECT_HDR_INTENSITY = 0x8;
    static constexpr u32 SELECT_BINORMAL = 0x10;
    static constexpr u32 SELECT_TEXCOORD = 0x20;
    static constexpr u32 SELECT_NORMAL = 0x40;
    static constexpr u32 SELECT_TANGENT = 0x80;

    void buildPropertyList(KxPropertyList& list) override;

    KxVector3 mPos = {};
    u32 mColor = 0;
    f32 mScale = 1.0f;
    u32 mHdrIntensity = 256;
    u32 mBinormal = 0;
    f32 mTexCoordU = 0.0f;
    f32 mTexCoordV = 0.0f;
    KxVector3 mNormal = {};
    KxVector3 mTangent = {};
    u32 mSelection = ~0u;
};

// The default state word: 0x20 in the low half after start-up (vertex type
// 0, blend mode 1, record 0), no feature flags.
u64& defaultStateWord();

}  // namespace nPrim
