#include "fx/effect/sEffect.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sEffect, cSystem, 0);

void sEffect::update() { kxTraceCall("sAppEffect", "update"); }
void sEffect::beginFrame() { kxTraceCall("sAppEffect", "beginFrame"); }
