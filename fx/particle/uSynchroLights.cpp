#include "fx/particle/uSynchroLights.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uSynchroPointLight, uPointLight, KxDTI::HIDDEN);
KX_DEFINE_CLASS(uSynchroSpotLight, uSpotLight, KxDTI::HIDDEN);
KX_DEFINE_CLASS(uSynchroLightShaft, uLightShaft, KxDTI::HIDDEN);

namespace {

void setLinkDrawState(cSynchroLink& link, u16 drawMode, u16 viewMask) {
    link.mDrawMode = drawMode;
    link.mViewMask = viewMask;
}

}  // namespace

uSynchroPointLight* uSynchroPointLight::create(uEffect* owner) { return synchroCreate<uSynchroPointLight>(owner); }

void uSynchroPointLight::update() {
    if (!synchroStep(*this, mLink)) return;
    uLight::move();
    uPointLight::update();
}

void uSynchroPointLight::setDrawState(u16 drawMode, u16 viewMask) { setLinkDrawState(mLink, drawMode, viewMask); }

uSynchroSpotLight* uSynchroSpotLight::create(uEffect* owner) { return synchroCreate<uSynchroSpotLight>(owner); }

void uSynchroSpotLight::update() {
    if (!synchroStep(*this, mLink)) return;
    uLight::move();
    uSpotLight::update();
}

void uSynchroSpotLight::setDrawState(u16 drawMode, u16 viewMask) { setLinkDrawState(mLink, drawMode, viewMask); }

uSynchroLightShaft* uSynchroLightShaft::create(uEffect* owner) { return synchroCreate<uSynchroLightShaft>(owner); }

void uSynchroLightShaft::update() { synchroStep(*this, mLink); }

void uSynchroLightShaft::setDrawState(u16 drawMode, u16 viewMask) { setLinkDrawState(mLink, drawMode, viewMask); }
