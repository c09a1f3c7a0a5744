#pragma once
// uFishEyeFilter: bends the frame as through a wide-angle lens by one
// curvature value (the package's lens law keeps the frame at 0).
#include "fx/filter/uFilter.h"

class uFishEyeFilter : public uFilter {
    KX_DECLARE_CLASS(uFishEyeFilter)

public:
    static constexpr u32 DEFAULT_PRIORITY = 4160;
    static constexpr u32 WORK_FISH_EYE = 2147;
    static constexpr u32 SLOT_LENS_BLOCK = 717;

    uFishEyeFilter() { mPriority = DEFAULT_PRIORITY; }
    void buildPropertyList(KxPropertyList& list) override;
    void draw(cDraw& draw) override;

    f32 mCurvature = 0.5f;
};
