#include "fx/light/sShadow.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sShadow, cSystem, 0);

sShadow* sShadow::mpInstance = nullptr;

sShadow::sShadow(u32 mapCount) : mMapCount(mapCount) { mpInstance = this; }

sShadow::~sShadow() {
    if (mpInstance == this) mpInstance = nullptr;
}

void sShadow::update() { kxTraceCall("sShadow", "update"); }

void sShadow::setupViewport(cDraw&) {}
