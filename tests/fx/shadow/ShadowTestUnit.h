#pragma once
// A managed spot shadow of the tests: a sphere the shadow system rates, its
// node registered for its lifetime, alive and drawn in viewport 0.
#include "fx/shadow/uShadow.h"

class uTestSpotShadow : public uShadow {
public:
    explicit uTestSpotShadow(KxSphere sphere, u32 kind = KIND_SPOT) : mSphere(sphere), mKind(kind) {
        setBeFlag(BE_ALIVE);
        setDrawView(1);
        setDrawMode(1);
        mManagedType = MANAGED_SLOT;
        if (sShadow* shadows = sShadow::getInstance()) shadows->registerShadow(this);
    }
    ~uTestSpotShadow() override {
        if (sShadow* shadows = sShadow::getInstance()) shadows->unregisterShadow(this);
    }
    u32 getKind() const override { return mKind; }
    void getShadowSphere(KxSphere& sphere) const override { sphere = mSphere; }

    KxSphere mSphere;
    u32 mKind;
};
