#include "world/zone/sZone.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sZone, cSystem, 0);

void sZone::update() { kxTraceCall("sZone", "update"); }
void sZone::beginFrame() { kxTraceCall("sZone", "beginFrame"); }
