#pragma once
// Least forms of the scene system (with its node capacity and the lighting
// switch the main system sets) and of the occlusion system (one instance).
#include "app/unit/cSystem.h"

class sScene : public cSystem {
    KX_DECLARE_CLASS(sScene)

public:
    sScene() = default;
    explicit sScene(u32 capacity) : mCapacity(capacity) {}

    void update() override;

    u32 mCapacity = 0;
    bool mUseBalanceSimulatedLighting = false;
};

class sOccluder : public cSystem {
    KX_DECLARE_CLASS(sOccluder)

public:
    sOccluder();
    ~sOccluder() override;
    static sOccluder* getInstance() { return mpInstance; }

private:
    static sOccluder* mpInstance;
};
