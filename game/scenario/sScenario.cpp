#include "game/scenario/sScenario.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS_NO_CREATE(sScenario, cSystem, KxDTI::ABSTRACT);

sScenario* sScenario::mpCurrent = nullptr;

sScenario::sScenario() { mpCurrent = this; }

sScenario::~sScenario() {
    if (mpCurrent == this) mpCurrent = nullptr;
}

void sScenario::update() { kxTraceCall("sScenario", "update"); }
