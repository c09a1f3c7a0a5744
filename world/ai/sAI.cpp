#include "world/ai/sAI.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sAI, cSystem, 0);

void sAI::update() { kxTraceCall("sAI", "update"); }
void sAI::clear() { kxTraceCall("sAI", "clear"); }
void sAI::updateTasks() { kxTraceCall("sAI", "updateTasks"); }
