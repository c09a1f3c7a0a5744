#pragma once
// Least form of the tone-map control, which writes its four parameters into
// the tone-map block.
#include "fx/filter/uFilter.h"
#include "render/scene/SceneUnits.h"

class uToneMapControl : public uFilter, public cSceneToneMap {
    KX_DECLARE_CLASS(uToneMapControl)

public:
    static constexpr u32 TONE_MAP_BLOCK_SLOT = 385;
    uToneMapControl();
    ~uToneMapControl() override;
    void buildPropertyList(KxPropertyList& list) override;
    void getSceneOrder(s32& kind, s32& order) override;
    // The block from its defaults with floats 0-3 the key, white point,
    // exposure and gamma.
    void apply(cDraw& context) override;

    f32 mKey = 0.5f;
    f32 mWhitePoint = 2.0f;
    f32 mExposure = 1.0f;
    f32 mGamma = 1.0f;
};
