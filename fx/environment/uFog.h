#pragma once
// Least forms of the fog units: the abstract base with its fog mask, and the
// colour fog, which writes its colour and range into the fog block.
#include "app/unit/cUnit.h"
#include "core/math/KxVector.h"
#include "render/scene/SceneUnits.h"

class uFog : public cUnit, public cSceneFog {
    KX_DECLARE_CLASS(uFog)

public:
    uFog();
    ~uFog() override;
    void buildPropertyList(KxPropertyList& list) override;
    void getSceneOrder(s32& kind, s32& order) override;
    u32 getFogMask() const override { return mFogMask; }
    // Nothing in the base.
    void apply(cDraw& context) override;

    u32 mFogMask = 1;
};

class uColorFog : public uFog {
    KX_DECLARE_CLASS(uColorFog)

public:
    static constexpr u32 FOG_BLOCK_SLOT = 553;
    void buildPropertyList(KxPropertyList& list) override;
    // The fog block from its defaults: floats 0-2 the colour, 17 and 18 the
    // start and end distances, 19 the density.
    void apply(cDraw& context) override;

    KxVector4 mColor{1.0f, 1.0f, 1.0f, 1.0f};
    f32 mStart = 0.0f;
    f32 mEnd = 1000.0f;
    f32 mDensity = 1.0f;
};
