#include "game/app/sAppSystems.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "app/main/KxCallTrace.h"
#include "app/main/sApp.h"
#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sAppCamera, sCamera, 0);
KX_DEFINE_CLASS(sAppPad, sPad, 0);
KX_DEFINE_CLASS(sAppGUI, sGUI, 0);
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

void sAppCamera::update() {
    kxTraceCall("sAppCamera", "update");
    sCamera::update();
}


void sAppPad::update() {
    kxTraceCall("sAppPad", "update");
    sPad::update();
}

void sAppPad::setup() {
    kxTraceCall("sAppPad", "setup");
    mSysRepeadNxDefault = REPEAT_NEXT;
    setRepeat(0, REPEAT_START, REPEAT_NEXT);
}

void sAppGUI::update() { kxTraceCall("sAppGUI", "update"); }

void sAppGUI::beginFrame() {
    kxTraceCall("sAppGUI", "beginFrame");
    prepareFrame();
}

void sAppGUI::endFrame() {
    kxTraceCall("sAppGUI", "endFrame");
    finishFrame();
}

void sAppGUI::releaseFinished() { kxTraceCall("sAppGUI", "releaseFinished"); }

void sAppGUI::applyLanguage() {
    kxTraceCall("sAppGUI", "applyLanguage");
    const sApp* app = sApp::getInstance();
    const bool set = app != nullptr && app->mLanguage != 0;
    for (bool& flag : mLanguageFlags) flag = set;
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
void sAppSound::releaseSetBanks(s32 episodeSet) {
    kxTraceCall("sAppSound", "releaseSetBanks");
    if (episodeSet < 1 || episodeSet > 3) return;
    sResource* resources = sResource::getInstance();
    for (SetBank& slot : mSetBanks) {
        if (slot.mReleaseMarks[episodeSet - 1] != RELEASE_MARK || slot.mpBank == nullptr || resources == nullptr) {
            continue;
        }
        resources->release(slot.mpBank);
        slot = SetBank{};
    }
}

void sAppSound::resetRequestSlots() {
    kxTraceCall("sAppSound", "resetRequestSlots");
    std::fill(std::begin(mBgmRequests), std::end(mBgmRequests), REQUEST_NONE);
    std::fill(std::begin(mVoiceRequests), std::end(mVoiceRequests), REQUEST_NONE);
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
