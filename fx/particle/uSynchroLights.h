#pragma once
// The lights and light shafts that follow one particle each. Their owner
// effect's generators write them after the particles move; they apply the
// link and do their own work in the second move pass, and ask for their
// deletion once the owner is gone.
#include "fx/light/uLocalLights.h"
#include "fx/particle/cSynchroLink.h"
#include "fx/shadow/uLightShaft.h"

class uSynchroPointLight : public uPointLight {
    KX_DECLARE_CLASS(uSynchroPointLight)

public:
    // Null without memory.
    static uSynchroPointLight* create(uEffect* owner);
    void move() override {}
    // The link, then the buffer flip and the light's constants.
    void update() override;
    void setDrawState(u16 drawMode, u16 viewMask);

    cSynchroLink mLink;
};

class uSynchroSpotLight : public uSpotLight {
    KX_DECLARE_CLASS(uSynchroSpotLight)

public:
    static uSynchroSpotLight* create(uEffect* owner);
    void move() override {}
    void update() override;
    void setDrawState(u16 drawMode, u16 viewMask);

    cSynchroLink mLink;
};

class uSynchroLightShaft : public uLightShaft {
    KX_DECLARE_CLASS(uSynchroLightShaft)

public:
    static uSynchroLightShaft* create(uEffect* owner);
    // The link only; the shaft draws from its properties.
    void update() override;
    void setDrawState(u16 drawMode, u16 viewMask);

    cSynchroLink mLink;
};
