#include "game/app/sAppSystems.h"

#include <cstring>
#include <initializer_list>

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sLauncher.h"

KX_DEFINE_CLASS(sAppGuide, cSystem, 0);
KX_DEFINE_CLASS(sOption, cSystem, 0);
KX_DEFINE_CLASS(sAchievement, cSystem, 0);
KX_DEFINE_CLASS(sAppVibration, KxObject, 0);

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
    // "オプションが開いているか", "特別付録にいるか", "オートモード", "奥の手設定" and
    // "テキスト設定" in Shift-JIS.
    list.add(KxProperty::field(this, "\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93\x82\xaa\x8a\x4a\x82\xa2\x82\xc4\x82\xa2\x82\xe9\x82\xa9",
                               KX_PROP_TYPE_BOOL, &mOptionOpen));
    list.add(KxProperty::field(this, "\x93\xc1\x95\xca\x95\x74\x98\x5e\x82\xc9\x82\xa2\x82\xe9\x82\xa9", KX_PROP_TYPE_BOOL,
                               &mInSpecialContents));
    list.add(KxProperty::field(this, "\x83\x49\x81\x5b\x83\x67\x83\x82\x81\x5b\x83\x68", KX_PROP_TYPE_U8, &mAutoMode));
    list.add(KxProperty::field(this, "\x89\x9c\x82\xcc\x8e\xe8\x90\xdd\x92\xe8", KX_PROP_TYPE_BOOL, &mAssist));
    list.add(KxProperty::field(this, "\x83\x65\x83\x4c\x83\x58\x83\x67\x90\xdd\x92\xe8", KX_PROP_TYPE_U8, &mTextSetting));
}

void sAchievement::update() { kxTraceCall("sAchievement", "update"); }
void sAchievement::setup() { kxTraceCall("sAchievement", "setup"); }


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
