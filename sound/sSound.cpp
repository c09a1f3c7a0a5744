#include "sound/sSound.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sSound, cSystem, 0);

void sSound::update() { kxTraceCall("sAppSound", "update"); }
