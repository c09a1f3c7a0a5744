#pragma once
// A placed unit whose joint n lies at (100 n, 0, 0), unturned: a parent
// that shows which joint a unit asked for.
#include "app/unit/uCoord.h"

class tTranslatingCarrier : public uCoord {
public:
    const KxMatrix44* getWorldMatrix(s32 joint) override {
        mJoint = KxMatrix44::identity();
        mJoint.m[3][0] = 100.0f * f32(joint);
        return &mJoint;
    }
    KxMatrix44 mJoint;
};
