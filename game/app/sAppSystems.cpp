#include "game/app/sAppSystems.h"

#include <cstring>
#include <initializer_list>

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sLauncher.h"

KX_DEFINE_CLASS(sAppPad, sPad, 0);
KX_DEFINE_CLASS(sAppEffect, sEffect, 0);
KX_DEFINE_CLASS(sAppArea, sArea, 0);
KX_DEFINE_CLASS(sAppSound, sSound, 0);
KX_DEFINE_CLASS(sAppGuide, cSystem, 0);
KX_DEFINE_CLASS(sAutoSave, cSystem, 0);
KX_DEFINE_CLASS(sAppFade, cSystem, 0);
KX_DEFINE_CLASS(sAppFilter, cSystem, 0);
KX_DEFINE_CLASS(sAppLight, cSystem, 0);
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

sAppEffect* sAppEffect::mpInstance = nullptr;

sAppEffect::sAppEffect() {
    if (mpInstance == nullptr) mpInstance = this;
}

sAppEffect::~sAppEffect() {
    if (mpInstance == this) mpInstance = nullptr;
}

void sAppEffect::prepareFrame() { kxTraceCall("sAppEffect", "prepareFrame"); }

void sAppArea::update() {
    kxTraceCall("sAppArea", "update");
    sArea::update();
}

void sAppArea::requestChange(KxDTI* record) {
    kxTraceCall("sAppArea", "requestChange");
    sArea::requestChange(record);
}

void sAppSound::setup() { kxTraceCall("sAppSound", "setup"); }

void sAppSound::clearBgmSlots() {
    for (cBgmRequest& slot : mBgmSlots) {
        for (u32 set = 0; set < BGM_SET_NUM; ++set) {
            slot.mType[set] = BGM_TYPE_NONE;
            slot.mState[set] = 0;
        }
        slot.mNumber = slot.mPlace = slot.mRequest = -1;
    }
}

void sAppSound::forgetPlayingBgm() {
    const sLauncher* launcher = sLauncher::getInstance();
    const s32 live = launcher != nullptr ? launcher->getEpisodeSet() : sLauncher::EPISODE_NONE;
    if (live < sLauncher::EPISODE_VX || live > sLauncher::EPISODE_COLLECTION) return;
    for (cBgmRequest& slot : mBgmSlots) {
        if (slot.mState[live - 1] != BGM_STATE_PLAYING) continue;
        for (s32& state : slot.mState) state = 0;
    }
}

namespace {

bool containsAny(const char* path, std::initializer_list<const char*> parts) {
    if (path == nullptr) return false;
    for (const char* part : parts)
        if (std::strstr(path, part) != nullptr) return true;
    return false;
}

}  // namespace

bool sAppSound::isVoiceLanguageSeBank(const char* path) {
    return containsAny(path, {"sound\\se\\vx_se_chr", "sound\\se\\qk_se_chr", "sound\\se\\qk_se_ep"});
}

bool sAppSound::isVoiceLanguageStream(const char* path) {
    return containsAny(path, {"sound\\stream\\anime", "sound\\stream\\voice", "sound\\stream\\se\\vx_se_vo",
                              "sound\\stream\\se\\qk_se_vo", "sound\\stream\\special"});
}

void sAppGuide::update() { kxTraceCall("sAppGuide", "update"); }
void sAutoSave::update() { kxTraceCall("sAutoSave", "update"); }
void sAppFade::update() { kxTraceCall("sAppFade", "update"); }
void sAppFilter::update() { kxTraceCall("sAppFilter", "update"); }

sAppFilter* sAppFilter::mpInstance = nullptr;

sAppFilter::sAppFilter() { mpInstance = this; }

sAppFilter::~sAppFilter() {
    if (mpInstance == this) mpInstance = nullptr;
}

void sAppLight::update() { kxTraceCall("sAppLight", "update"); }
void sOption::update() { kxTraceCall("sOption", "update"); }
void sAutoPlay::update() { kxTraceCall("sAutoPlay", "update"); }

void sAchievement::update() { kxTraceCall("sAchievement", "update"); }
void sAchievement::setup() { kxTraceCall("sAchievement", "setup"); }

void sInputAction::update() { kxTraceCall("sInputAction", "update"); }
void sInputAction::setup() {
    kxTraceCall("sInputAction", "setup");
    mReady = true;
}
void sInputAction::postUpdate() { kxTraceCall("sInputAction", "postUpdate"); }

void sAppVibration::clearState() { kxTraceCall("sAppVibration", "clear"); }
void sAppVibration::step() { kxTraceCall("sAppVibration", "step"); }
void sAppVibration::buildDebugMenu(KxPropertyList&) { kxTraceCall("sAppVibration", "buildDebugMenu"); }
