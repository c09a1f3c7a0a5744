#pragma once
// uTangentBlurFilter: smears the frame along the directions the scene pass
// stored per pixel in the tangent buffer, scaled by a velocity factor. It
// always draws last in stage 15, whatever its pass and priority.
#include "fx/filter/uFilter.h"

class uTangentBlurFilter : public uFilter {
    KX_DECLARE_CLASS(uTangentBlurFilter)

public:
    static constexpr u32 DEFAULT_PRIORITY = 1;
    static constexpr u32 STAGE = 15;
    static constexpr u32 LAST_PRIORITY = (1u << 27) - 1;
    // The blur copy's scene-target index, the shader, block and tangent slot.
    static constexpr u32 BLUR_COPY_INDEX = 11;
    static constexpr u32 SHADER = 2974;
    static constexpr u32 SLOT_BLUR_BLOCK = 747;
    static constexpr u32 SLOT_TANGENT_BUFFER = 989;
    static constexpr u32 BLUR_TYPE_NUM = 2;

    uTangentBlurFilter() { mPriority = DEFAULT_PRIORITY; }
    void buildPropertyList(KxPropertyList& list) override;
    void draw(cDraw& draw) override;

    // The shader variant: mBlurType, types past 1 drawn as 1.
    u32 variant() const { return mBlurType < BLUR_TYPE_NUM ? mBlurType : BLUR_TYPE_NUM - 1; }

    u32 mBlurType = 1;
    f32 mVelocityScale = 1.0f;
};
