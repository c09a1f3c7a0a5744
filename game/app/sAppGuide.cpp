#include "game/app/sAppGuide.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sAppGuide, cSystem, 0);

sAppGuide* sAppGuide::mpInstance = nullptr;

sAppGuide::sAppGuide() {
    if (mpInstance == nullptr) {
        mpInstance = this;
        mThreaded = true;
    }
}

sAppGuide::~sAppGuide() {
    if (mpInstance == this) mpInstance = nullptr;
}

void sAppGuide::update() {
    kxTraceCall("sAppGuide", "update");
    step();
}
