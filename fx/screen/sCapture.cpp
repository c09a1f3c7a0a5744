#include "fx/screen/sCapture.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sCapture, cSystem, 0);

void sCapture::update() { kxTraceCall("sCapture", "update"); }
