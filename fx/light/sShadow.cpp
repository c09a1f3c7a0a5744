#include "fx/light/sShadow.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"
#include "render/camera/sCamera.h"

KX_DEFINE_CLASS(sShadow, cSystem, 0);

sShadow* sShadow::mpInstance = nullptr;

namespace {

// The camera system sets up each viewport it draws through this.
void setupInstanceViewport(cDraw& context) {
    if (sShadow* shadows = sShadow::getInstance()) shadows->setupViewport(context);
}

}  // namespace

// The camera hook is set and cleared with the instance, so the camera
// reaches the shadow system exactly while getInstance answers it.
sShadow::sShadow(u32 mapCount) : mMapCount(mapCount) {
    mpInstance = this;
    sCamera::setViewportSetupHook(setupInstanceViewport);
}

sShadow::~sShadow() {
    if (mpInstance == this) {
        mpInstance = nullptr;
        sCamera::setViewportSetupHook(nullptr);
    }
}

void sShadow::update() { kxTraceCall("sShadow", "update"); }

void sShadow::setupViewport(cDraw&) {}
