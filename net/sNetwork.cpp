#include "net/sNetwork.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sNetwork, cSystem, 0);
KX_DEFINE_CLASS(sRemoteProcedure, cSystem, 0);

void sNetwork::update() { kxTraceCall("sNetwork", "update"); }
void sNetwork::clear() { kxTraceCall("sNetwork", "clear"); }
void sRemoteProcedure::update() { kxTraceCall("sRemoteProcedure", "update"); }
