#pragma once
// Least form of the shadow system: one instance, with its map count.
#include "app/unit/cSystem.h"

class cDraw;

class sShadow : public cSystem {
    KX_DECLARE_CLASS(sShadow)

public:
    sShadow() : sShadow(0) {}
    explicit sShadow(u32 mapCount);
    ~sShadow() override;
    static sShadow* getInstance() { return mpInstance; }

    void update() override;
    // The per-viewport shadow set-up of the context's viewport; none yet.
    void setupViewport(cDraw& context);

    u32 mMapCount = 0;

private:
    static sShadow* mpInstance;
};
