#include "game/app/sAppSystems.h"

#include <cstring>
#include <initializer_list>

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sLauncher.h"

KX_DEFINE_CLASS(sAppPad, sPad, 0);
KX_DEFINE_CLASS(sAppGuide, cSystem, 0);
KX_DEFINE_CLASS(sOption, cSystem, 0);
KX_DEFINE_CLASS(sAutoPlay, cSystem, 0);
KX_DEFINE_CLASS(sAchievement, cSystem, 0);
KX_DEFINE_CLASS(sInputAction, cSystem, 0);
KX_DEFINE_CLASS(sAppVibration, KxObject, 0);


void sAppPad::update() {
    kxTraceCall("sAppPad", "update");
    sPad::update();
}

void sAppPad::setup() {
    kxTraceCall("sAppPad", "setup");
    mSysRepeadNxDefault = REPEAT_NEXT;
    setRepeat(0, REPEAT_START, REPEAT_NEXT);
}

void sAppGuide::update() { kxTraceCall("sAppGuide", "update"); }

sOption* sOption::mpInstance = nullptr;

sOption::sOption() { mpInstance = this; }

sOption::~sOption() {
    if (mpInstance == this) mpInstance = nullptr;
}

void sOption::update() { kxTraceCall("sOption", "update"); }

void sOption::buildPropertyList(KxPropertyList& list) {
    cSystem::buildPropertyList(list);
    // "BGM設定" and "SE設定" in Shift-JIS.
    list.add(KxProperty::field(this, "BGM\x90\xdd\x92\xe8", KX_PROP_TYPE_U8, &mBgmSetting));
    list.add(KxProperty::field(this, "SE\x90\xdd\x92\xe8", KX_PROP_TYPE_U8, &mSeSetting));
}
void sAutoPlay::update() { kxTraceCall("sAutoPlay", "update"); }

void sAchievement::update() { kxTraceCall("sAchievement", "update"); }
void sAchievement::setup() { kxTraceCall("sAchievement", "setup"); }

void sInputAction::update() { kxTraceCall("sInputAction", "update"); }
void sInputAction::setup() {
    kxTraceCall("sInputAction", "setup");
    mReady = true;
}
void sInputAction::postUpdate() { kxTraceCall("sInputAction", "postUpdate"); }

sAppVibration* sAppVibration::mpInstance = nullptr;

sAppVibration::sAppVibration() { mpInstance = this; }

sAppVibration::~sAppVibration() {
    if (mpInstance == this) mpInstance = nullptr;
}

void sAppVibration::request(s32 pattern) {
    if (!mVibrationOn) return;
    mLastPattern = pattern;
    ++mRequestCount;
}

void sAppVibration::clearState() { kxTraceCall("sAppVibration", "clear"); }
void sAppVibration::step() { kxTraceCall("sAppVibration", "step"); }
void sAppVibration::buildDebugMenu(KxPropertyList&) { kxTraceCall("sAppVibration", "buildDebugMenu"); }
