#pragma once
// Least form of the effect system: the frame's start resets its per-frame
// lists, of which there are none yet.
#include "app/unit/cSystem.h"

class sEffect : public cSystem {
    KX_DECLARE_CLASS(sEffect)

public:
    void update() override;
    virtual void beginFrame();
};
