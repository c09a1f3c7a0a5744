#pragma once
// Least form of the zone system.
#include "app/unit/cSystem.h"

class sZone : public cSystem {
    KX_DECLARE_CLASS(sZone)

public:
    void update() override;
    virtual void beginFrame();
};
