#include "fx/particle/uSynchroGrassWinds.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uSynchroGrassWindDirection, uGrassWindDirection, KxDTI::HIDDEN);
KX_DEFINE_CLASS(uSynchroGrassWindPoint, uGrassWindPoint, KxDTI::HIDDEN);
KX_DEFINE_CLASS(uSynchroGrassWindLine, uGrassWindLine, KxDTI::HIDDEN);

uSynchroGrassWindDirection* uSynchroGrassWindDirection::create(uEffect* owner) {
    return synchroCreate<uSynchroGrassWindDirection>(owner);
}

void uSynchroGrassWindDirection::update() {
    if (synchroOwnerLives(*this, mLink)) uGrassWindDirection::move();
}

uSynchroGrassWindPoint* uSynchroGrassWindPoint::create(uEffect* owner) {
    return synchroCreate<uSynchroGrassWindPoint>(owner);
}

void uSynchroGrassWindPoint::update() {
    if (!synchroOwnerLives(*this, mLink)) return;
    uGrassWindPoint::move();
    uGrassWindPoint::update();
}

uSynchroGrassWindLine* uSynchroGrassWindLine::create(uEffect* owner) { return synchroCreate<uSynchroGrassWindLine>(owner); }

void uSynchroGrassWindLine::update() {
    if (!synchroOwnerLives(*this, mLink)) return;
    uGrassWindLine::move();
    uGrassWindLine::update();
}
