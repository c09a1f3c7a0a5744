#include "game/gui/front/uStartupGUIs.h"

#include "app/main/sMain.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/area/AreaServices.h"
#include "game/app/sAppPad.h"

KX_DEFINE_CLASS(uTitleStartupGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uJuxlogoGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uVersionGUI, uAppGUI, 0);

namespace {

using nAreaService::isFading;

void fadeToBlack(f32 frames) {
    if (uMasterFader* fader = nAreaService::masterFader()) fader->start(0.0f, 1.0f, frames, nAreaService::OPAQUE_BLACK);
}

bool anyButtonTriggered() {
    const sAppPad::cPad* pad = sAppPad::getReader();
    return pad != nullptr && pad->isAnyTrigger(false, false);
}

// The main system's frame in seconds; one nominal frame without it.
f32 frameSeconds() {
    const sMain* main = sMain::getInstance();
    if (main == nullptr || !(main->mFps > 0.0f)) return 1.0f / 60.0f;
    return main->mDeltaTime / main->mFps;
}

}  // namespace

// ---- uTitleStartupGUI ----

uTitleStartupGUI::uTitleStartupGUI() : uAppGUI(LAYOUT) {}

void uTitleStartupGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    list.add(KxProperty::field(this, "mTime", KX_PROP_TYPE_F32, &mTime));
}

void uTitleStartupGUI::init() {
    uAppGUI::init();
    setShown(false);
    setPlay(false);
    setRoutine(SET_UP);
}

void uTitleStartupGUI::start() {
    startSequence(START_FLOW);
    setShown(true);
    setRoutine(STARTED);
}

void uTitleStartupGUI::move() {
    uAppGUI::move();
    switch (getRoutine()) {
    case STARTED:
        if (!isFading()) {
            setRoutine(SHOWING);
            mTime = 0.0f;
        }
        break;
    case SHOWING:
        if (anyButtonTriggered()) {
            fadeToBlack(0.0f);
            setShown(false);
            setRoutine(FINISHED);
        } else if (mTime >= SHOW_SECONDS) {
            fadeToBlack(FADE_FRAMES);
            setRoutine(FADING);
        } else {
            mTime += frameSeconds();
        }
        break;
    case FADING:
        if (!isFading()) {
            setShown(false);
            setRoutine(FINISHED);
        }
        break;
    default:
        break;
    }
}

// ---- uJuxlogoGUI ----

uJuxlogoGUI::uJuxlogoGUI() : uAppGUI(LAYOUT) {}

void uJuxlogoGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    list.add(KxProperty::field(this, "mTime", KX_PROP_TYPE_F32, &mTime));
    list.add(KxProperty::field(this, "mDuration", KX_PROP_TYPE_F32, &mDuration));
}

void uJuxlogoGUI::init() {
    uAppGUI::init();
    mpInst3 = uGUI::findInstance(3);
    mpInst2 = uGUI::findInstance(2);
    setShown(false);
    setRoutine(SET_UP);
}

void uJuxlogoGUI::start(f32 frames) {
    mDuration = frames;
    mTime = 0.0f;
    setRoutine(RUNNING);
}

void uJuxlogoGUI::move() {
    uAppGUI::move();
    if ((mRno & 0xFFu) != RUNNING) return;
    mTime += mDeltaTime;
    if (mTime > mDuration) setRoutine(SET_UP);
}
