#pragma once
// Least form of the scene system (with its node capacity and the lighting
// switch the main system sets).
#include "app/unit/cSystem.h"
#include "render/camera/sOccluder.h"

class sScene : public cSystem {
    KX_DECLARE_CLASS(sScene)

public:
    sScene() = default;
    explicit sScene(u32 capacity) : mCapacity(capacity) {}

    void update() override;

    u32 mCapacity = 0;
    bool mUseBalanceSimulatedLighting = false;
};
