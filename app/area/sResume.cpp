#include "app/area/sResume.h"

#include <algorithm>

#include "app/main/KxCallTrace.h"
#include "app/main/sApp.h"
#include "app/main/sMain.h"
#include "core/object/KxDefineClass.h"
#include "platform/online/Online.h"
#include "platform/win/Window.h"

KX_DEFINE_CLASS(sResume, cSystem, 0);

sResume* sResume::mpInstance = nullptr;

namespace {

void setPause(bool pause) {
    if (sMain* main = sMain::getInstance()) main->mPause = pause;
}

}  // namespace

sResume::sResume() {
    nOnline::registerCallback(nOnline::kOverlayActivated, &sResume::onOverlay, this);
    mpInstance = this;
}

sResume::~sResume() {
    if (mpInstance == this) mpInstance = nullptr;
    nOnline::unregisterCallback(nOnline::kOverlayActivated, &sResume::onOverlay);
}

std::vector<sResume::Entry>* sResume::listOf(u32 kind) {
    if (kind == KIND_SUSPEND) return &mSuspendList;
    if (kind == KIND_RESUME) return &mResumeList;
    return nullptr;
}

void sResume::addCallback(void* user, Callback callback, u32 kind) {
    std::vector<Entry>* list = mpInstance != nullptr ? mpInstance->listOf(kind) : nullptr;
    if (list != nullptr) list->push_back({user, callback});
}

void sResume::removeCallback(void* user, u32 kind) {
    std::vector<Entry>* list = mpInstance != nullptr ? mpInstance->listOf(kind) : nullptr;
    if (list == nullptr) return;
    auto found = std::find_if(list->begin(), list->end(), [user](const Entry& entry) { return entry.mpUser == user; });
    if (found != list->end()) list->erase(found);
}

void sResume::run(const std::vector<Entry>& list) {
    // A callback may change the lists; walk a copy.
    const std::vector<Entry> entries = list;
    for (const Entry& entry : entries) {
        if (entry.mCallback != nullptr) entry.mCallback(entry.mpUser);
    }
}

void sResume::suspend() {
    setPause(true);
    run(mSuspendList);
}

void sResume::resume() {
    setPause(false);
    run(mResumeList);
}

void sResume::onOverlay(const void* data, u32 size, void* user) {
    sResume* self = static_cast<sResume*>(user);
    const bool opened = size != 0 && *static_cast<const u8*>(data) != 0;
    std::lock_guard<std::mutex> guard(self->mOverlayLock);
    self->mOverlayChanges.push_back(opened);
}

void sResume::update() {
    kxTraceCall("sResume", "update");
    checkWindowState();
}

void sResume::checkWindowState() {
    std::vector<bool> changes;
    {
        std::lock_guard<std::mutex> guard(mOverlayLock);
        changes.swap(mOverlayChanges);
    }
    for (const bool opened : changes) opened ? suspend() : resume();

    const nWin::Window* window = sApp::currentMainWindow();
    const bool minimized = window != nullptr && window->isMinimized();
    if (minimized && mShown) {
        mShown = false;
        run(mSuspendList);
        setPause(true);
    } else if (!minimized && !mShown) {
        mShown = true;
        setPause(false);
        run(mResumeList);
    }
}
