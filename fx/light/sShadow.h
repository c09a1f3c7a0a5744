#pragma once
// Least form of the shadow system: one instance, with its map count.
#include "app/unit/cSystem.h"

class sShadow : public cSystem {
    KX_DECLARE_CLASS(sShadow)

public:
    sShadow() : sShadow(0) {}
    explicit sShadow(u32 mapCount);
    ~sShadow() override;
    static sShadow* getInstance() { return mpInstance; }

    void update() override;

    u32 mMapCount = 0;

private:
    static sShadow* mpInstance;
};
