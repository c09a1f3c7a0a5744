#include "game/scenario/sScenario.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS_NO_CREATE(sScenario, cSystem, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(nVX::sScenario, ::sScenario, 0);
KX_DEFINE_CLASS(nQK::sScenario, ::sScenario, 0);

void sScenario::update() { kxTraceCall("sScenario", "update"); }
void sScenario::clear() { kxTraceCall("sScenario", "clear"); }
void sScenario::buildDebugMenu(KxPropertyList&) { kxTraceCall("sScenario", "buildDebugMenu"); }
void sScenario::initState() { kxTraceCall("sScenario", "initState"); }
