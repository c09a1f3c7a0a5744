#pragma once
// sCollision: the collision manager. Its query parameters, sCollision::Param,
// are in physics/collision/sCollisionParam.h. Least form: it keeps the counts
// it is made with and marks the frame's start and end of its query sets.
#include "app/unit/cSystem.h"

class sCollision : public cSystem {
    KX_DECLARE_CLASS(sCollision)

public:
    class Param;

    sCollision() = default;
    // The two query counts are taken from the parameter record.
    sCollision(u32 flags, const Param& param);

    void update() override;
    void beginFrame();
    virtual void endFrame();

    u32 mFlags = 0;
    u32 mQueryCounts[2] = {};
};
