#pragma once
// uLightScatteringFog: atmospheric fog. Sunlight is dimmed and scattered
// into the view by small particles (Rayleigh's law, by the inverse fourth
// power of the wavelength) and large ones (Mie's law with a directional
// phase); per channel the unit turns its settings into extinction and
// in-scatter terms once a frame, in a block of its own (725) beside the
// base's fog block.
#include "fx/environment/uFog.h"

class uLightScatteringFog : public uFog {
    KX_DECLARE_CLASS(uLightScatteringFog)

public:
    static constexpr u32 SCATTER_BLOCK_SLOT = 725;
    static constexpr u32 SCATTER_BLOCK_WORDS = 20;
    // The scattering instances of the lent fog's interface objects.
    static constexpr u32 SCATTER_COLOUR = 2185;
    static constexpr u32 SCATTER_COLOUR2 = 2186;
    // The full-screen pass's works and blends.
    static constexpr u32 WORK_FLOAT_IN = 2187;
    static constexpr u32 WORK_IN = 2188;
    static constexpr u32 WORK_OUT = 2189;
    static constexpr u32 WORK_COPY = 2190;
    static constexpr u32 BLEND_IN = 407;
    static constexpr u32 BLEND_OUT = 555;

    void buildPropertyList(KxPropertyList& list) override;
    // The base's rows, the sun direction normalised, the density and the
    // scattering block.
    void update() override;
    void draw(cDraw& draw) override;
    void apply(cDraw& context) override;
    const f32* getScatterBlock() const { return mScatterBlock; }

    KxVector3 mMeiScattering{100.0f, 100.0f, 100.0f, 0.0f};
    KxVector3 mRaylieghScattering{24.0f, 20.0f, 14.0f, 0.0f};
    KxVector3 mSunColor{15.0f, 15.0f, 15.0f, 0.0f};
    KxVector3 mSunDir{0.0f, 1.0f, 0.0f, 0.0f};
    f32 mMeiDirective = 0.0f;
    f32 mDensity = 1.0f;

private:
    alignas(16) f32 mScatterBlock[SCATTER_BLOCK_WORDS] = {};
};
