#pragma once
// Least forms of the light units: the base, the infinite (directional) light
// with its direction "mDir", and the hemisphere light. They light nothing
// yet; the scene's lighting comes with the lights subsystem.
#include "app/unit/cUnit.h"
#include "core/math/KxVector.h"

class uLight : public cUnit {
    KX_DECLARE_CLASS(uLight)
};

class uInfiniteLight : public uLight {
    KX_DECLARE_CLASS(uInfiniteLight)

public:
    void buildPropertyList(KxPropertyList& list) override;

    KxVector4 mDir{0.0f, -1.0f, 0.0f, 0.0f};
};

class uHemiSphereLight : public uLight {
    KX_DECLARE_CLASS(uHemiSphereLight)
};
