#pragma once
// Least form of the effect system: the one instance, the event random
// generator, the default screen size of 2D effects, the per-frame update
// and the constant queries that give the move lines and groups of the units
// effects create. The effect lists, details and filter groups come later.
#include "app/unit/cSystem.h"
#include "core/math/KxRandom.h"

class sEffect : public cSystem {
    KX_DECLARE_CLASS(sEffect)

public:
    static constexpr u32 EVENT_RANDOM_SEED = 0x19700709;

    sEffect();
    ~sEffect() override;
    static sEffect* getInstance() { return mpInstance; }

    void buildPropertyList(KxPropertyList& list) override;
    void update() override;
    virtual void beginFrame();

    // The constant queries, in slot order.
    virtual u32 getEffectMoveLine() { return 8; }
    virtual u32 getUnusedValue0() { return 16; }
    virtual u32 getUnusedValue1() { return 7; }
    virtual u32 getUnusedValue2() { return 15; }
    virtual u32 getModelUnitMoveLine() { return 30; }
    virtual u32 getModelUnitMoveLineLate() { return 31; }
    virtual u32 getFilterUnitMoveLine() { return 29; }
    virtual u32 getUnusedLine0() { return 30; }
    virtual u32 getUnusedLine1() { return 31; }
    virtual u32 getFilterUnitGroup() { return 16; }
    virtual u32 getLightUnitMoveLine() { return 30; }
    virtual u32 getLightUnitMoveLineLate() { return 31; }
    virtual u32 getAdhesionUnitMoveLine() { return 30; }
    virtual u32 getAdhesionUnitMoveLineLate() { return 31; }
    virtual u32 getGrassWindUnitMoveLine() { return 30; }
    virtual u32 getGrassWindUnitMoveLineLate() { return 31; }

    // The next value of the event random generator, under the lock.
    u32 nextEventRandom();

    // Width then height.
    u32 mDefaultScreenSize[2] = {1280, 720};

    // The current 2D screen offset (x, y, z) that screen GUIs follow while
    // they draw; zero unless an effect sets it.
    const f32* getScreenOffset() const { return mScreenOffset; }
    void setScreenOffset(f32 x, f32 y, f32 z) {
        mScreenOffset[0] = x;
        mScreenOffset[1] = y;
        mScreenOffset[2] = z;
    }
    f32 mScreenOffset[3] = {};

private:
    static sEffect* mpInstance;
    KxRandom mEventRandom{EVENT_RANDOM_SEED};
};
