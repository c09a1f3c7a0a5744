#include "game/app/area/sAppArea.h"

#include <cmath>
#include <cstring>

#include "app/area/cArea.h"
#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"
#include "game/app/area/AreaServices.h"
#include "game/app/area/cJumpRequest.h"
#include "game/app/cAppMainLink.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sLauncher.h"
#include "game/camera/sAppCamera.h"
#include "game/scenario/sScenario.h"
#include "game/screen/sAppFade.h"
#include "game/screen/sAppFilter.h"
#include "game/sound/sAppSound.h"
#include "game/table/sAppTable.h"
#include "registry/KxClassRegistry.h"

KX_DEFINE_CLASS(sAppArea, sArea, 0);

namespace {

using nAreaService::liveSet;
using nAreaService::masterFader;

constexpr u32 kDialogGUI = 20;
constexpr const char* kScenarioArea = "aScenario";
constexpr const char* kPreJumpArea = "aScenarioPreJump";

// Leaving a story for the launcher ends auto-play.
void stopAutoPlay() {
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->mActive = false;
}

bool isStorySet(s32 set) { return set == sLauncher::EPISODE_VX || set == sLauncher::EPISODE_QK; }

// The current table set when it is of class T.
template <class T>
T* tableSetOf() {
    const cAppMainLink* main = cAppMainLink::getInstance();
    sAppTable* tables = main != nullptr ? main->getAppTable() : nullptr;
    return kxCast<T>(tables);
}

}  // namespace

// ---- Look-ups ----

s32 sAppArea::framesToMs(f32 frames) {
    const f32 ms = frames * FRAME_MS;
    // Only values that fit are converted; anything else fades at once.
    if (!std::isfinite(ms) || ms < 0.0f || ms >= 2147483648.0f) return 0;
    return static_cast<s32>(ms);
}

KxDTI* sAppArea::findSetArea(const char* name, s32 episodeSet) {
    const KxClassSet set = episodeSet == sLauncher::EPISODE_VX   ? KxClassSet::VX
                           : episodeSet == sLauncher::EPISODE_QK ? KxClassSet::QK
                                                                 : KxClassSet::None;
    if (set == KxClassSet::None) return nullptr;
    for (u32 entry = 0; entry < kxClassTableCount; ++entry) {
        if (kxClassTable[entry].mSet == set && std::strcmp(kxClassTable[entry].mpName, name) == 0)
            return &kxClassTreeRecord(entry);
    }
    return nullptr;
}

KxDTI* sAppArea::findArea(const char* name) { return cArea::DTI.findByName(name); }

cJumpRequest* sAppArea::getJumpRequest() {
    sAppSaveData* save = sAppSaveData::getInstance();
    return save != nullptr ? &save->getJumpRequest() : nullptr;
}

cArea* sAppArea::getTopArea() const {
    const s32 count = getAreaPt();
    return count > 0 ? getArea(static_cast<u32>(count - 1)) : nullptr;
}

// ---- The frame ----

void sAppArea::update() {
    kxTraceCall("sAppArea", "update");
    sArea::update();
    stepJump();
}

void sAppArea::jumpWithFade(KxDTI* record, f32 fadeOutFrames, f32 fadeInFrames) {
    mpJumpArea = record;
    mFadeOutFrame = fadeOutFrames;
    mFadeInFrame = fadeInFrames > 0.0f ? fadeInFrames : fadeOutFrames;
    mJumpState = JUMP_FADE_OUT;
    if (sAppSound* sound = sAppSound::getInstance()) sound->stopLoopingSe();
}

// One state a frame. The change filed in the change state is carried out by
// the next frame's base step, in the frame the fade-in starts: the screen is
// black throughout.
void sAppArea::stepJump() {
    uMasterFader* fader = masterFader();
    switch (mJumpState) {
    case JUMP_FADE_OUT: {
        if (fader != nullptr && !fader->isActive()) {
            fader->start(0.0f, 1.0f, mFadeOutFrame, nAreaService::OPAQUE_BLACK);
            const sAppCamera* camera = sAppCamera::getInstance();
            if (camera != nullptr && camera->mScreenLayout == uMasterFader::SCREEN_MODE) fader->setLowPriority(true);
        }
        if (sAppSound* sound = sAppSound::getInstance()) sound->fadeOutStreams(framesToMs(mFadeOutFrame), -1);
        mJumpState = JUMP_WAIT;
        break;
    }
    case JUMP_WAIT:
        if (fader == nullptr || !fader->isMoving()) mJumpState = JUMP_CHANGE;
        break;
    case JUMP_CHANGE:
        // The base operations: none of this manager's preparation.
        if (mpJumpArea != nullptr) {
            sArea::requestChange(mpJumpArea);
        } else {
            sArea::reload();
        }
        liftScenarioPause();
        mJumpState = JUMP_FADE_IN;
        break;
    case JUMP_FADE_IN:
        if (fader != nullptr) fader->start(1.0f, 0.0f, mFadeInFrame, fader->mColor);
        mJumpState = JUMP_IDLE;
        break;
    default:
        break;
    }
}

// ---- Changes ----

void sAppArea::reopenDialogFor(KxDTI* record, s32 episodeSet) {
    if (record == nullptr || !isStorySet(episodeSet) || std::strcmp(record->getName(), kScenarioArea) != 0) return;
    if (sAppGUI* gui = sAppGUI::getInstance()) {
        gui->close(kDialogGUI);
        gui->open(kDialogGUI);
    }
}

void sAppArea::liftScenarioPause() {
    if (sScenario* scenario = sScenario::getCurrent()) scenario->setPause(false);
}

void sAppArea::requestChange(KxDTI* record) {
    kxTraceCall("sAppArea", "requestChange");
    requestChangeForSet(record, liveSet());
}

void sAppArea::requestChangeForSet(KxDTI* record, s32 episodeSet) {
    if (sAppFilter* filter = sAppFilter::getInstance()) filter->reset();
    reopenDialogFor(record, episodeSet);
    liftScenarioPause();
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->clearSavedFlags();
    // A jump by script number keeps the page-end snapshot it is taken from.
    const cJumpRequest* request = getJumpRequest();
    if (request == nullptr || !request->isKind(cJumpRequest::KIND_SCRIPT)) {
        if (sAppSaveData* save = sAppSaveData::getInstance()) save->clearSnapshot();
    }
    sArea::requestChange(record);
}

void sAppArea::reload() {
    if (cArea* top = getTopArea()) reopenDialogFor(top->getDTI(), liveSet());
    liftScenarioPause();
    if (sAppSaveData* save = sAppSaveData::getInstance()) save->clearSnapshot();
    sArea::reload();
}

// ---- Scenario requests ----

void sAppArea::startScenario(u8 scenario, s32 chapter, s32 episodeSet, u16 scene) {
    cJumpRequest* request = getJumpRequest();
    if (request == nullptr) return;
    request->file(cJumpRequest::KIND_START);
    request->mScenarioNo = scenario;
    request->mChapterNo = chapter;
    request->mSceneNo = scene;
    request->mScriptNo = -1;
    if (isStorySet(episodeSet)) requestChangeForSet(findSetArea(kPreJumpArea, episodeSet), episodeSet);
}

void sAppArea::continueGame() {
    cJumpRequest* request = getJumpRequest();
    if (request == nullptr) return;
    request->file(cJumpRequest::KIND_CONTINUE);
    if (isStorySet(request->mEpisodeSet))
        jumpWithFade(findSetArea(kPreJumpArea, request->mEpisodeSet), JUMP_FRAMES, -1.0f);
}

void sAppArea::jumpToScenario(u8 scenario, s32 chapter, u16 scene, s32 script) {
    cJumpRequest* request = getJumpRequest();
    if (request == nullptr) return;
    request->file(cJumpRequest::KIND_JUMP);
    request->mScenarioNo = scenario;
    request->mChapterNo = chapter;
    request->mSceneNo = scene;
    request->mScriptNo = script;
    const s32 set = liveSet();
    if (isStorySet(set)) requestChange(findSetArea(kPreJumpArea, set));
}

void sAppArea::restartChapter() {
    const sScenario* scenario = sScenario::getCurrent();
    const s32 set = liveSet();
    if (scenario == nullptr || !isStorySet(set)) return;
    const s32 limit = set == sLauncher::EPISODE_VX ? 10 : 11;
    if (scenario->mScenarioNo >= static_cast<u32>(limit)) return;
    const s32 script = set == sLauncher::EPISODE_QK ? static_cast<s32>(scenario->mScriptNo) : -1;
    jumpToScenario(static_cast<u8>(scenario->mScenarioNo), scenario->mChapterNo,
                   static_cast<u16>(scenario->mSceneNo), script);
}

void sAppArea::jumpToScript(s32 number) {
    const s32 set = liveSet();
    if (set == sLauncher::EPISODE_VX) {
        nVX::sAppTable* tables = tableSetOf<nVX::sAppTable>();
        const nVX::sAppTable::cIdScenario::cList* row = tables != nullptr ? tables->mIdScenario.set(number) : nullptr;
        if (row != nullptr)
            fileScriptJump(set, row->mScenario, static_cast<s32>(row->mChapter), static_cast<s32>(row->mScene), -1);
    } else if (set == sLauncher::EPISODE_QK) {
        nQK::sAppTable* tables = tableSetOf<nQK::sAppTable>();
        const nQK::sAppTable::cIdScenario::cList* row = tables != nullptr ? tables->mIdScenario.set(number) : nullptr;
        if (row != nullptr)
            fileScriptJump(set, static_cast<s32>(row->mTableIndex), static_cast<s32>(row->mChapter),
                           static_cast<s32>(row->mScene), -1);
    }
}

void sAppArea::restartScene() {
    const sScenario* scenario = sScenario::getCurrent();
    const s32 set = liveSet();
    if (scenario == nullptr || !isStorySet(set)) return;
    const s32 script = set == sLauncher::EPISODE_QK ? static_cast<s32>(scenario->mScriptNo) : -1;
    fileScriptJump(set, scenario->mScenarioNo, scenario->mChapterNo, scenario->mSceneNo, script);
}

void sAppArea::fileScriptJump(s32 episodeSet, s32 scenario, s32 chapter, s32 scene, s32 script) {
    cJumpRequest* request = getJumpRequest();
    if (request == nullptr) return;
    request->file(cJumpRequest::KIND_SCRIPT);
    request->mScenarioNo = scenario;
    request->mChapterNo = chapter;
    request->mSceneNo = scene;
    request->mScriptNo = script;
    requestChange(findSetArea(kPreJumpArea, episodeSet));
}

// ---- Return paths ----

void sAppArea::returnToSpecialContents(bool viaSaving) {
    cJumpRequest* request = getJumpRequest();
    if (request == nullptr) return;
    request->mReturnToSpecialContents = 1;
    request->mViaSaving = viaSaving ? 1 : 0;
    requestChange(findArea("aScrnCheck"));
}

void sAppArea::quitWithSave() {
    cJumpRequest* request = getJumpRequest();
    if (request == nullptr) return;
    request->mViaSaving = 1;
    request->mReturnToLauncher = 1;
    stopAutoPlay();
    requestChange(findArea("aScrnCheck"));
}

void sAppArea::quitToLauncher() {
    cJumpRequest* request = getJumpRequest();
    if (request == nullptr) return;
    request->mReturnToLauncher = 1;
    stopAutoPlay();
    requestChange(findArea("aScrnCheck"));
}

bool sAppArea::returnToMenu() {
    cJumpRequest* request = getJumpRequest();
    if (request == nullptr) return false;
    if (request->mReturnToSpecialContents != 0) {
        requestChange(findArea("aScrnSpecialContents"));
        request->mReturnToSpecialContents = 0;
        request->mReturnToLauncher = 0;
        return true;
    }
    if (request->mReturnToLauncher != 0) {
        // The area a scenario named when it left, else the launcher screen.
        requestChange(request->mpNextArea != nullptr ? request->mpNextArea : findArea("aScrnLauncher"));
        request->mReturnToLauncher = 0;
        request->mpNextArea = nullptr;
        return true;
    }
    return false;
}
