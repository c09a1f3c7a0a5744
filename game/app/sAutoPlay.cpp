#include "game/app/sAutoPlay.h"

#include "app/main/KxCallTrace.h"
#include "app/main/sMain.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sAppSystems.h"
#include "game/app/sLauncher.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/front/uAutoPlayIconGUI.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/sScenario.h"
#include "game/script/uScriptPlayer.h"

KX_DEFINE_CLASS(sAutoPlay, cSystem, 0);
KX_DEFINE_CLASS_NAMED(sAutoPlay::cAutoPlayRandom, "sAutoPlay::cAutoPlayRandom", KxObject, 0);

namespace {

constexpr u32 NO_SCENE = 255;
constexpr s32 SUB_PANEL_ID = 33;

struct FlagRef {
    u32 mType;
    s32 mIndex;
};
// The auto-clear flag of scenarios 0-4, per set.
constexpr FlagRef kAutoClearFlagsVX[sAutoPlay::SCENARIO_NUM_WITH_FLAG] = {
    {1, 118}, {2, 240}, {3, 120}, {4, 220}, {5, 308}};
constexpr FlagRef kAutoClearFlagsQK[sAutoPlay::SCENARIO_NUM_WITH_FLAG] = {
    {1, 79}, {2, 255}, {3, 255}, {4, 125}, {5, 210}};

s32 episodeSet() {
    const sLauncher* launcher = sLauncher::getInstance();
    return launcher != nullptr ? launcher->getEpisodeSet() : sLauncher::EPISODE_NONE;
}

bool isGameSet(s32 set) { return set == sLauncher::EPISODE_VX || set == sLauncher::EPISODE_QK; }

const FlagRef* autoClearFlag(u32 scenario) {
    if (scenario >= sAutoPlay::SCENARIO_NUM_WITH_FLAG) return nullptr;
    switch (episodeSet()) {
        case sLauncher::EPISODE_VX: return &kAutoClearFlagsVX[scenario];
        case sLauncher::EPISODE_QK: return &kAutoClearFlagsQK[scenario];
        default: return nullptr;
    }
}

f32 fallBy(f32 value, f32 delta) { return value - delta < -1.0f ? -1.0f : value - delta; }

uAutoPlayIconGUI* icon() {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekAutoPlayIconGUI() : nullptr;
    return kxCast<uAutoPlayIconGUI>(unit);
}

void setAutoMode(u8 mode) {
    if (sOption* option = sOption::getInstance()) option->mAutoMode = mode;
}

void clearForced() {
    if (sAppPad::cPad* pad = sAppPad::getReader()) pad->clearForced();
}

// The running script player of the QK manager; the VX manager has none yet.
void clearTextSkip() {
    sScenario* manager = sScenario::getCurrent();
    if (manager == nullptr || !manager->isKindOf(&nQK::sScenario::DTI)) return;
    if (nQK::uScriptPlayer* player = static_cast<nQK::sScenario*>(manager)->getRunningScriptPlayer())
        player->setSkip(false);
}

}  // namespace

sAutoPlay* sAutoPlay::mpInstance = nullptr;

sAutoPlay::sAutoPlay() {
    if (mpInstance == nullptr) mpInstance = this;
}

sAutoPlay::~sAutoPlay() {
    if (mpInstance == this) mpInstance = nullptr;
}

f32 sAutoPlay::frameTime() {
    const sMain* main = sMain::getInstance();
    return main != nullptr && main->mFps > 0.0f ? main->mDeltaTime / main->mFps : 1.0f / 30.0f;
}

// ---- Primitives ----

void sAutoPlay::pressButton(u32 button, bool rearm) {
    if (sAppPad::cPad* pad = sAppPad::getReader()) pad->pressButton(button, mHoldTime);
    if (rearm) mWait = mStepWait;
}

bool sAutoPlay::pressButtonWhenReady(u32 button) {
    if (mPageTimer >= 0.0f) {
        mPageTimer = fallBy(mPageTimer, frameTime());
        return false;
    }
    pressButton(button, false);
    return true;
}

void sAutoPlay::countDownWait() { mWait = fallBy(mWait, frameTime()); }

void sAutoPlay::resetScene() {
    mTargetReady = mPresentReady = mListDirKnown = mEvidenceFinal = mEvidenceCheckPending = 0;
    mListForward = mLeaveScene = 0;
    mInvestDone = mTalkDone = mMoveDone = mPresentDone = 0;
    mInvestNeed = mTalkNeed = mMoveNeed = mPresentNeed = 0;
    mAction = 0;
    mEvidenceId = mStatementLabel = mChoiceTarget = mDestination = 0;
    mLastPlace = 0;
    mRowIndex = 0;
    mTargetX = mTargetY = 0.0f;
    mEvidenceRow = mNoEvidenceRow;
    mWait = mStepWait;
}

void sAutoPlay::resetOnStop() {
    mWait = mStepWait;
    mPresentReady = mListDirKnown = 0;
    mEvidenceId = 0;
}

// ---- Modes ----

bool sAutoPlay::choosesAutoPlay() {
    const sOption* option = sOption::getInstance();
    if (option != nullptr && option->mAssist == 1) return true;
    const sScenario* manager = sScenario::getCurrent();
    return episodeSet() == sLauncher::EPISODE_VX && manager != nullptr && manager->mScenarioNo == 6;
}

void sAutoPlay::start(u32 mode) {
    mActive = true;
    if (mode == 2) setAutoClear(true);
    if (uAutoPlayIconGUI* gui = icon()) gui->show();
    setAutoMode(u8(mode));
}

void sAutoPlay::toggle() {
    const bool playKind = choosesAutoPlay();
    if (!mActive) {
        if (playKind ? canStartAutoPlay() : tryStartAutoClear()) start(playKind ? 1 : 2);
        return;
    }
    // The kind that chose the mode chooses its stop guard.
    if (!(playKind ? canStopAutoPlay() : canStopAutoClear())) return;
    stop();
    resetOnStop();
}

void sAutoPlay::stop() {
    clearForced();
    mActive = false;
    if (uAutoPlayIconGUI* gui = icon()) gui->close();
    setAutoMode(0);
}

void sAutoPlay::setAutoClear(bool on) {
    mAutoClear = on;
    const sScenario* manager = sScenario::getCurrent();
    const FlagRef* flag = manager != nullptr ? autoClearFlag(manager->mScenarioNo) : nullptr;
    sAppFlag* flags = sAppFlag::getInstance();
    if (flag != nullptr && flags != nullptr) flags->setFlag(flag->mType, flag->mIndex, on);
}

bool sAutoPlay::isAutoCleared(u32 scenario) const {
    if (scenario >= SCENARIO_NUM_WITH_FLAG) return mAutoClear;
    const FlagRef* flag = autoClearFlag(scenario);
    const sAppFlag* flags = sAppFlag::getInstance();
    return flag != nullptr && flags != nullptr && flags->getFlag(flag->mType, flag->mIndex);
}

// ---- The frame ----

void sAutoPlay::update() {
    kxTraceCall("sAutoPlay", "update");
    const s32 set = episodeSet();
    if (!isGameSet(set)) {
        mActive = false;
        mAutoClear = false;
        mLastScene = NO_SCENE;
    } else {
        if (mActive) {
            clearTextSkip();
            const sOption* option = sOption::getInstance();
            if (mAutoClear && option != nullptr && option->mAssist == 0) setAutoClear(true);
        }
        followScene();
        stepWait();
    }
    mPageTimer = fallBy(mPageTimer, frameTime());
    if (!isGameSet(set)) return;
    stepStuckTimer();
    if (set == sLauncher::EPISODE_QK) stepSceneOverride();
}

void sAutoPlay::followScene() {
    const sScenario* manager = sScenario::getCurrent();
    if (manager == nullptr || manager->mSceneNo == mLastScene) return;
    // The QK set waits while every number is still 0.
    if (episodeSet() == sLauncher::EPISODE_QK && manager->mScenarioNo == 0 && manager->mChapterNo == 0 &&
        manager->mSceneNo == 0)
        return;
    resetScene();
    mLastScene = manager->mSceneNo;
    mSceneChanged = 1;
}

// The answer steps wait while the court record's evidence detail animates.
void sAutoPlay::stepWait() {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekCourtRecordGUI() : nullptr;
    if (unit == nullptr || !unit->isKindOf(&uCourtRecordGUI::DTI)) return;
    const uCourtRecordGUI::cDetail& detail = static_cast<uCourtRecordGUI*>(unit)->mDetail;
    if (detail.isAnimating()) {
        mWait = mStepWait;
    } else if (detail.isTimerElapsed()) {
        countDownWait();
    } else {
        mWait = mStepWait;
    }
}

// Auto clear gives up after mStuckTimeout seconds in sub-panel state 14 or 24.
void sAutoPlay::stepStuckTimer() {
    const sOption* option = sOption::getInstance();
    const sAppGUI* gui = sAppGUI::getInstance();
    if (option == nullptr || option->mAutoMode != 2 || gui == nullptr || !gui->isOpen(SUB_PANEL_ID)) return;
    cUnit* unit = gui->peekSubPanelCtrlGUI();
    if (unit == nullptr || !unit->isKindOf(&uSubPanelCtrlGUI::DTI)) return;
    const s32 state = static_cast<uSubPanelCtrlGUI*>(unit)->mState;
    if (state != 24 && state != 14) {
        mStuckTimer = mStuckTimeout;
        return;
    }
    mStuckTimer = fallBy(mStuckTimer, frameTime());
    if (mStuckTimer < 0.0f) stop();
}

// QK scenario 4, chapter 500, scene 80 hands the input back while status-B
// bit 11 is set: the mode drops to 0 but pages still advance.
void sAutoPlay::stepSceneOverride() {
    const sScenario* manager = sScenario::getCurrent();
    if (manager == nullptr || manager->mScenarioNo != 4 || manager->mChapterNo != 500 || manager->mSceneNo != 80 ||
        !manager->isStatusB11())
        return;
    clearForced();
    if (uAutoPlayIconGUI* gui = icon()) gui->close();
    setAutoMode(0);
}
