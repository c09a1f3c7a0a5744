#pragma once
// uSkyFog: the fog unit a sky keeps while its "UseFog" is on. A uFog in
// every respect but the fog it lends the scene's draws: the sky's current
// fog block and the sky-fog variants of the fog shaders, so that fogged
// geometry is tinted and dimmed by the sky's own air.
//
// The sky is held through a unit reference, which the sky's destruction
// clears (a sky embedded in a weather unit dies with it); made from data
// the unit has no sky and lends nothing.
#include "app/unit/cUnitRef.h"
#include "fx/environment/SkySlots.h"
#include "fx/environment/uFog.h"

class uSky;

class uSkyFog : public uFog {
    KX_DECLARE_CLASS(uSkyFog)

public:
    // The sky-fog variants of the colour, second colour and height slots.
    static constexpr u32 SKY_FOG_COLOUR = nSkySlots::SKY_FOG_COLOUR;
    static constexpr u32 SKY_FOG_COLOUR2 = nSkySlots::SKY_FOG_COLOUR2;
    static constexpr u32 SKY_FOG_HEIGHT = nSkySlots::SKY_FOG_HEIGHT;

    uSkyFog() = default;
    ~uSkyFog() override = default;
    // Nothing without a sky that is new or alive and has its description.
    // With one: the variants, the sky's fog block as the fog block and its
    // sky block beside it, where the fogged pixels find the sun's direction
    // (the fog block stops short of it).
    void apply(cDraw& context) override;

    void setSky(uSky* sky);
    void forgetSky();
    uSky* getSky() const;

private:
    cUnitRef mpSky;
};
