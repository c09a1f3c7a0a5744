#include "app/main/sMain.h"

#include "app/main/sApp.h"
#include "core/object/KxDefineClass.h"
#include "platform/os/Thread.h"
#include "platform/os/Time.h"
#include "platform/win/WindowSystem.h"
#include "registry/KxCoreStartup.h"

KX_DEFINE_CLASS(sMain, cSystem, 0);
KX_DEFINE_CLASS(sSkeletonMain, sMain, 0);

sMain* sMain::mpInstance = nullptr;
sSkeletonMain* sSkeletonMain::mpInstance = nullptr;

sMain::sMain() {
    mThreaded = true;
    mpInstance = this;
}

sMain::~sMain() {
    if (mpInstance == this) mpInstance = nullptr;
    if (mReleaseCoreOnDestroy) kxCoreTeardown();
}

bool sMain::canClose() { return true; }

void sMain::requestExit() {
    mClosing.store(true);
    sApp* app = sApp::getInstance();
    if (app == nullptr || app->getWindowSystem() == nullptr || app->getMainWindow() == nullptr) return;
    app->getWindowSystem()->sendMessage(app->getMainWindow(), nWin::Msg::Destroy);
}

void sMain::update() {
    const s64 frequency = nOs::performanceFrequency();
    const s64 period = frequency / FRAME_RATE;
    const s64 now = nOs::performanceCounter();
    if (mNextFrame == 0 || now - mNextFrame > period) mNextFrame = now;
    while (nOs::performanceCounter() < mNextFrame) {
        const s64 left = (mNextFrame - nOs::performanceCounter()) * 1000 / frequency;
        nOs::sleep(left > 1 ? static_cast<u32>(left - 1) : 0);
    }
    mNextFrame += period;
}

sSkeletonMain::sSkeletonMain() { mpInstance = this; }

sSkeletonMain::~sSkeletonMain() {
    if (mpInstance == this) mpInstance = nullptr;
}
