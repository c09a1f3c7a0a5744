#include "fx/environment/uSkyFog.h"

#include "core/object/KxDefineClass.h"
#include "fx/environment/uSky.h"
#include "render/device/cDraw.h"

KX_DEFINE_CLASS(uSkyFog, uFog, 0);

void uSkyFog::setSky(uSky* sky) { mpSky.set(sky); }

void uSkyFog::forgetSky() { mpSky.set(nullptr); }

uSky* uSkyFog::getSky() const { return static_cast<uSky*>(mpSky.get()); }

void uSkyFog::apply(cDraw& context) {
    const uSky* sky = getSky();
    if (sky == nullptr || !sky->isAlive() || sky->getSky() == nullptr) return;
    context.setShaderObject(SLOT_COLOUR, SKY_FOG_COLOUR);
    context.setShaderObject(SLOT_COLOUR2, SKY_FOG_COLOUR2);
    context.setShaderObject(SLOT_HEIGHT, SKY_FOG_HEIGHT);
    context.setConstants(FOG_BLOCK_SLOT, sky->getFogBlock(), uSky::FOG_BLOCK_BYTES / 4);
    context.setConstants(nSkySlots::SKY_BLOCK, sky->getSkyBlock(), uSky::SKY_BLOCK_BYTES / 4);
}
