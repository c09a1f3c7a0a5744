// uCourtRecordGUI: the detail view's hand-over (routines 8-11): the screen
// fades out, the detail view takes it with the displays that would overlap
// it hidden, runs each frame, and closing undoes it all, back to the list,
// closed on the blood-sample tab, or closing the record under set nQK's
// game flag (1, 73).
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/framework/uObjectionGUI.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/investigation/u3DEvidenceThrustCtrl.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/gui/subpanel/cSubPanelButton.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/trial/uTestimonyGUI.h"
#include "game/scenario/sScenario.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/setqk/stage/uScene.h"
#include "game/setvx/stage/uAppLayout.h"
#include "game/setvx/stage/uScene.h"
#include "fx/filter/uImagePlaneFilter.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppFade.h"
#include "game/screen/sAppFilter.h"
#include "game/screen/uFader.h"

namespace {

constexpr u32 kStatusDetailUp = 5, kStatusOverlay = 24, kStatusNoGuide = 32;
constexpr s32 kDetailFlagType = 0, kDetailFlagIndex = 9;
constexpr u32 kTestimonyGUI = 3, kCutInGUI = 1, kSpotlightGUI = 40, kTogetherCaptionGUI = 42, kTopViewIconGUI = 77;
constexpr u32 kShowSequence = 2, kCloseSequence = 16;

void setScenarioStatus(u32 flag, bool on) {
    sScenario* scenario = sScenario::getCurrent();
    if (scenario == nullptr || flag >= 64) return;
    u32& word = flag < 32 ? scenario->mStatus : scenario->mStatusEx;
    const u32 bit = 1u << (flag % 32);
    word = on ? word | bit : word & ~bit;
}

void setDetailFlag(bool on) {
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->setFlag(kDetailFlagType, kDetailFlagIndex, on);
}

cUnit* peekGUI(u32 id) {
    const sAppGUI* gui = sAppGUI::getInstance();
    return gui != nullptr ? gui->peekGUI(id) : nullptr;
}

uMasterFader* masterFader() {
    const sAppFade* fade = sAppFade::getInstance();
    return fade != nullptr ? fade->getMasterFader() : nullptr;
}

void fadeMaster(f32 from, f32 to) {
    if (uMasterFader* fader = masterFader()) fader->start(from, to, uCourtRecordGUI::DETAIL_FADE_FRAMES, KxColor::BLACK);
}

// No fader counts as a finished one.
bool masterFaderDone() {
    const uMasterFader* fader = masterFader();
    return fader == nullptr || !fader->isMoving();
}

// Hides a shown GUI and answers whether it was shown.
bool hideIfShown(cUnit* gui) {
    if (gui == nullptr || !gui->isShown()) return false;
    gui->setShown(false);
    return true;
}

// The stage layout of the set's scene, when its scene is up.
template <class Scene>
void setStageCollision(bool on) {
    const sScenario* scenario = sScenario::getCurrent();
    const auto* scene = kxCast<Scene>(scenario != nullptr ? scenario->getScene() : nullptr);
    if (const auto* layout = scene != nullptr ? scene->getLayout() : nullptr) layout->setCollisionEnable(on);
}

// The stage's and the pair reasoning's collisions: the detail's picks and
// pointer must not reach them.
void setCollisions(bool on) {
    if (uPairReasoningCtrl* pair = uPairReasoningCtrl::getInstance()) pair->setCollisionEnable(on);
    if (nInvestigation::isQK()) setStageCollision<nQK::uScene>(on);
    else if (nInvestigation::isVX()) setStageCollision<nVX::uScene>(on);
}

uScrnFader* modelFader() {
    const sAppFade* fade = sAppFade::getInstance();
    return fade != nullptr ? fade->getModelFader() : nullptr;
}

// The model fader's colour, black for a fader without its filter.
KxColor modelFaderColour() {
    const uScrnFader* fader = modelFader();
    uImagePlaneFilter* filter = fader != nullptr ? fader->getFilter() : nullptr;
    return filter != nullptr ? uScrnFader::toColor8(filter->getPropertyVector4("mColor", 0)) : KxColor::BLACK;
}

void showScreenFilter(bool on) {
    const sAppFilter* filters = sAppFilter::getInstance();
    if (cUnit* filter = filters != nullptr ? filters->getDispFilter() : nullptr) filter->setShown(on);
}

bool bigCutInShowing() {
    const cUnit* cutIn = peekGUI(kCutInGUI);
    return cutIn != nullptr && cutIn->isShown();
}

}  // namespace

// ---- Requests ----

void uCourtRecordGUI::requestDetailOpen() {
    setRoutine(ROUTINE_DETAIL_OPEN);
    setStep(0);
    mDetailByPointer = 0;
}

void uCourtRecordGUI::requestDetailClose() {
    setRoutine(ROUTINE_DETAIL_CLOSE);
    setStep(0);
}

void uCourtRecordGUI::toggleDetailPause() {
    setRoutine(getState() == ROUTINE_SUSPENDED ? ROUTINE_RUNNING : ROUTINE_SUSPENDED);
    setStep(0);
}

void uCourtRecordGUI::setDetailActive(bool active) {
    mDetail.mActive = active ? 1 : 0;
    if (active)
        mRno = mSavedRno;
    else
        mSavedRno = mRno;
}

bool uCourtRecordGUI::isDetailModelReady() const { return mDetail.getKind() == cDetail::KIND_MODEL && mDetail.getSpotAtCursor() >= 0; }

bool uCourtRecordGUI::isDetailDragging() const {
    const u32 kind = mDetail.getKind();
    return (kind == cDetail::KIND_MODEL || kind == cDetail::KIND_PICTURE) && mDetail.mDragging != 0;
}

// ---- The other displays ----

void uCourtRecordGUI::hideOverlays() {
    mHiddenOverlays = 0;
    if (scenarioStatus(kStatusOverlay)) {
        setScenarioStatus(kStatusOverlay, false);
        mHiddenOverlays |= HIDDEN_STATUS_24;
    }
    if (hideIfShown(kxCast<uTestimonyGUI>(peekGUI(kTestimonyGUI)))) mHiddenOverlays |= HIDDEN_CAPTION;
    u3DEvidenceThrustCtrl* thrust = u3DEvidenceThrustCtrl::getInstance();
    if (thrust != nullptr && thrust->isOpen()) {
        thrust->suspend();
        mHiddenOverlays |= HIDDEN_THRUST;
    }
    if (hideIfShown(peekGUI(kTogetherCaptionGUI))) mHiddenOverlays |= HIDDEN_TOGETHER_CAPTION;
    if (hideIfShown(peekGUI(kSpotlightGUI))) mHiddenOverlays |= HIDDEN_SPOTLIGHT;
    setCollisions(false);
    const sAppGUI* gui = sAppGUI::getInstance();
    if (gui != nullptr && gui->isOpen(kTopViewIconGUI)) {
        cUnit* icons = peekGUI(kTopViewIconGUI);
        mTopViewIconVisible = icons != nullptr && icons->isShown() ? 1 : 0;
        if (icons != nullptr) icons->setShown(false);
    }
}

// Only what the opening hid comes back: a display hidden before stays so.
void uCourtRecordGUI::restoreOverlays() {
    if ((mHiddenOverlays & HIDDEN_STATUS_24) != 0) setScenarioStatus(kStatusOverlay, true);
    if ((mHiddenOverlays & HIDDEN_CAPTION) != 0)
        if (cUnit* caption = kxCast<uTestimonyGUI>(peekGUI(kTestimonyGUI))) caption->setShown(true);
    if ((mHiddenOverlays & HIDDEN_THRUST) != 0)
        if (u3DEvidenceThrustCtrl* thrust = u3DEvidenceThrustCtrl::getInstance()) thrust->resume();
    if ((mHiddenOverlays & HIDDEN_TOGETHER_CAPTION) != 0)
        if (cUnit* caption = peekGUI(kTogetherCaptionGUI)) caption->setShown(true);
    if ((mHiddenOverlays & HIDDEN_SPOTLIGHT) != 0)
        if (cUnit* light = peekGUI(kSpotlightGUI)) light->setShown(true);
    mHiddenOverlays = 0;
    setCollisions(true);
    const sAppGUI* gui = sAppGUI::getInstance();
    if (gui != nullptr && gui->isOpen(kTopViewIconGUI))
        if (cUnit* icons = peekGUI(kTopViewIconGUI)) icons->setShown(mTopViewIconVisible != 0);
}

void uCourtRecordGUI::showSubPanelButtons(bool on) {
    const uSubPanelCtrlGUI* panel = uSubPanelCtrlGUI::getCurrent();
    uSubPanelButtonGUI* buttons = panel != nullptr ? panel->getButtonGUI() : nullptr;
    if (buttons == nullptr) return;
    for (s32 kind : {23, 1}) {
        cSubPanelButton* button = buttons->getButtonOfKind(kind);
        if (button == nullptr) continue;
        if (on && !button->isVisible()) button->mProc = cSubPanelButton::PROC_APPEAR;
        if (!on && button->isVisible()) button->mProc = cSubPanelButton::PROC_LEAVE;
    }
    if (on) return;
    for (s32 kind : {7, 24})
        if (cSubPanelButton* button = buttons->getButtonOfKind(kind); button != nullptr && button->mProc == cSubPanelButton::PROC_IDLE)
            button->mProc = cSubPanelButton::PROC_HIDDEN;
}

// ---- The states ----

void uCourtRecordGUI::stepDetailHandOver() {
    switch (getState()) {
    case ROUTINE_DETAIL_OPEN: stepDetailOpen(); break;
    case ROUTINE_RUNNING: mDetail.input(); break;
    case ROUTINE_DETAIL_CLOSE: stepDetailClose(); break;
    default: break;
    }
}

void uCourtRecordGUI::stepDetailOpen() {
    switch (getStep()) {
    case 0: {
        const uSubPanelCtrlGUI* panel = uSubPanelCtrlGUI::getCurrent();
        mDetailFromState = panel != nullptr ? panel->mState : 0;
        if (mRestoring == 0) fadeMaster(0.0f, 1.0f);
        setStep(1);
        break;
    }
    case 1:
        if (!masterFaderDone()) break;
        setScenarioStatus(kStatusDetailUp, true);
        mDetailKind = mDetail.open(0);
        if (mTab != 2) {
            advanceFlow();
            setShown(false);
        }
        setDetailFlag(true);
        if (mRestoring == 0) {
            fadeMaster(1.0f, 0.0f);
            showSubPanelButtons(false);
        }
        mRestoring = 0;
        setStep(2);
        break;
    case 2: {
        if (mDetailKind == cDetail::KIND_MODEL) mDetail.setup3D();
        // The model fader clears at once; its colour is kept for the close.
        const KxColor colour = modelFaderColour();
        mFaderColor = colour.toWord();
        if (uScrnFader* fader = modelFader()) fader->start(1.0f, 0.0f, 0.0f, colour);
        showScreenFilter(false);
        hideOverlays();
        if (mTab == 2) {
            mDetail.start();
            setStep(4);
        } else if (mDetailKind == cDetail::KIND_TEXT || mDetailKind == cDetail::KIND_PAGES) {
            mDetail.start();
            setRoutine(ROUTINE_RUNNING);
            setStep(0);
        } else {
            setStep(3);
        }
        break;
    }
    case 3:
        if (!flowReported()) break;
        if (mDetailKind == cDetail::KIND_MODEL) setShown(false);
        mDetail.start();
        setRoutine(ROUTINE_RUNNING);
        setStep(0);
        break;
    default:
        if (!masterFaderDone()) break;
        if (auto* window = kxCast<uMsgWndGUI>(peekGUI(0))) window->refreshNameTag();
        setRoutine(ROUTINE_RUNNING);
        setStep(0);
        break;
    }
}

void uCourtRecordGUI::finishDetailClose() {
    setDetailFlag(false);
    showScreenFilter(true);
    // A model fader of the default colour covers the stage again.
    if (uScrnFader* fader = modelFader(); fader != nullptr && mFaderColor == KxColor::BLACK.toWord())
        fader->start(0.0f, 1.0f, 0.0f, KxColor::BLACK);
    restoreOverlays();
    mDetail.close();
}

void uCourtRecordGUI::stepDetailClose() {
    const bool atOnce = closesAtOnce();
    switch (getStep()) {
    case 0:
        showSubPanelButtons(true);
        mAddedWhileExamining = 0;
        mDetailFrames = 0;
        if (mDetailKind == cDetail::KIND_MODEL && !atOnce) setShown(true);
        if (mDetailKind == cDetail::KIND_TEXT || mDetailKind == cDetail::KIND_PAGES) {
            setStep(mTab == 2 ? 3 : 2);
            break;
        }
        mDetail.stop();
        setStep(1);
        break;
    case 1:
        if (!mDetail.isStopped()) break;
        if (!atOnce) startSequence(kCloseSequence);
        setShown(false);
        fadeMaster(0.0f, 1.0f);
        setStep(5);
        break;
    case 2:
        if (++mDetailFrames < DETAIL_PAGES_CLOSE_FRAMES) break;
        startSequence(kCloseSequence);
        fadeMaster(0.0f, 1.0f);
        setStep(5);
        break;
    case 3:
        if (bigCutInShowing()) break;
        finishDetailClose();
        mTouch.clear();
        setShown(false);
        mCursor = 0;
        setRoutine(0);
        setStep(0);
        setScenarioStatus(kStatusDetailUp, false);
        break;
    case 5:
        if (!masterFaderDone()) break;
        finishDetailClose();
        setShown(true);
        setStep(6);
        break;
    default:
        if (!atOnce && !flowReported()) break;
        mTouch.clear();
        setRoutine(ROUTINE_BROWSE);
        setStep(0);
        if (!atOnce) fadeMaster(1.0f, 0.0f);
        setScenarioStatus(kStatusDetailUp, false);
        if (atOnce) {
            mShown = 0;
            removeOwnButtonGuide();
            setRoutine(ROUTINE_CLOSE);
        }
        if (!(scenarioStatus(kStatusNoGuide) && nInvestigation::isQK()))
            if (sAppGUI* gui = sAppGUI::getInstance()) gui->setButtonGuide(this, mButtonGuides[0]);
        break;
    }
}
