#include "game/app/sAppVibration.h"

#include "app/main/KxCallTrace.h"
#include "app/resource/sResource.h"
#include "app/vibration/rVibration.h"
#include "app/vibration/sVibration.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sAppVibration, KxObject, 0);

sAppVibration* sAppVibration::mpInstance = nullptr;

sAppVibration::sAppVibration() {
    if (mpInstance != nullptr) return;
    mpInstance = this;
    reload();
}

sAppVibration::~sAppVibration() {
    releaseParam();
    if (mpInstance == this) mpInstance = nullptr;
}

void sAppVibration::releaseParam() {
    if (mpParam == nullptr) return;
    if (sResource* manager = sResource::getInstance()) manager->release(mpParam);
    mpParam = nullptr;
}

void sAppVibration::reload() {
    sResource* manager = sResource::getInstance();
    if (manager == nullptr) return;
    cResource* resource = manager->getResource(&rVibration::DTI, PARAM_PATH, sResource::OPTION_SYNC);
    releaseParam();
    mpParam = static_cast<rVibration*>(resource);
}

void sAppVibration::request(s32 pattern) {
    if (mEnable == 0) return;
    mLastPattern = pattern;
    ++mRequestCount;
    sVibration* vibration = sVibration::getInstance();
    if (mpParam == nullptr || vibration == nullptr || pattern < 0) return;
    vibration->stopAll();
    vibration->request(u32(pattern), 1, vibration->getDefaultCameraMask() << 16 | vibration->getDefaultPadMask(), mpParam);
}

void sAppVibration::clearState() { kxTraceCall("sAppVibration", "clear"); }
void sAppVibration::step() { kxTraceCall("sAppVibration", "step"); }
void sAppVibration::buildDebugMenu(KxPropertyList&) { kxTraceCall("sAppVibration", "buildDebugMenu"); }
