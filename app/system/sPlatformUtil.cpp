#include "app/system/sPlatformUtil.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sPlatformUtil, cSystem, 0);

sPlatformUtil* sPlatformUtil::mpInstance = nullptr;

sPlatformUtil::sPlatformUtil() { mpInstance = this; }

sPlatformUtil::~sPlatformUtil() {
    if (mpInstance == this) mpInstance = nullptr;
}

void sPlatformUtil::update() { kxTraceCall("sPlatformUtil", "update"); }
